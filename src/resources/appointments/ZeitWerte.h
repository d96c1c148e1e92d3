#pragma once
// The app's decoupling, locking and synchronisation times from the program settings.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::ZeitWerte {

class TZeitWerte : public TRestRessource {
 public:
  std::string Get(int AMandantID);
  static void Register();
};

}  // namespace Qvz::Models::ZeitWerte
