#pragma once
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::VerteilerListe {

// The member query of a distribution list: one row per member, a NULL ID for a list
// without members or a member without user row.
inline constexpr const char* MitgliederSQL =
    "Select B.ID FROM rvVerteilerListen VL LEFT JOIN rvVerteilerListenHabenBenutzer VLB ON "
    "VLB.VerteilerListenID = VL.ID LEFT JOIN rvBenutzer B ON B.ID = VLB.BenutzerID Where VL.ID = "
    ":ID ";

// The active distribution lists with their members' user IDs.
class TVerteilerListe : public TRestRessource {
 public:
  std::string Get(int AID);
  static void Register();
};

}  // namespace Qvz::Models::VerteilerListe
