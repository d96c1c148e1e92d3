#pragma once
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::AppBenutzer {

// The profile the app loads after its login: the user, the server's version and the
// client facilities with the user's rights there.
class TAppBenutzer : public TRestRessource {
 public:
  std::string Get(int ABenutzerID, int AModus);
  // Four numbers joined by "." (major, minor, release, build).
  static std::string GetFileVersion();
  static void Register();
};

}  // namespace Qvz::Models::AppBenutzer
