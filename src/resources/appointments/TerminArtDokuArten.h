#pragma once
// The documentation kinds each appointment type offers.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::TerminArtDokuArten {

class TTerminArtDokuArten : public TRestRessource {
 public:
  std::string Get();
  bool ValidiereRequestObjectInhalt(const TJson& RequestObject) override;
  static void Register();
};

}  // namespace Qvz::Models::TerminArtDokuArten
