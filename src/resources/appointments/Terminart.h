#pragma once
// The appointment types a user may choose: the user's favourites.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::Terminart {

class TTerminart : public TRestRessource {
 public:
  std::string Get(int ATerminArtID, int AUserID);
  static void Register();
};

}  // namespace Qvz::Models::Terminart
