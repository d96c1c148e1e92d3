#pragma once
// The one program setting the app reads: whether a user's appointments are checked for
// collisions.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::VyqParameter {

class TVyqParameter : public TRestRessource {
 public:
  std::string Get();
  static void Register();
};

}  // namespace Qvz::Models::VyqParameter
