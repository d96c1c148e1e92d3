#pragma once
// The active key-figure definitions of a client.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::Kennzahlen {

class TKennzahlen : public TRestRessource {
 public:
  std::string Get(int AMandantID);
  static void Register();
};

}  // namespace Qvz::Models::Kennzahlen
