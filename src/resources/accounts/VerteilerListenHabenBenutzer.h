#pragma once
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::VerteilerListenHabenBenutzer {

// The members of one distribution list; answered without a token.
class TVerteilerListenHabenBenutzer : public TRestRessource {
 public:
  std::string Get(int AID);
  static void Register();
};

}  // namespace Qvz::Models::VerteilerListenHabenBenutzer
