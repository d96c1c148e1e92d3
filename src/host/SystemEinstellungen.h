#pragma once
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::SystemEinstellungen {

// Tells an administrator which database server and database the server works on.
class TSystemEinstellungen : public TRestRessource {
 public:
  std::string Get(int AID);
  static void Register();
};

}  // namespace Qvz::Models::SystemEinstellungen
