#pragma once
// What the report and release uploads share: one value of the request object written into
// the row named by "DatenID".
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::PushWert {

class TPushWert : public TRestRessource {
 protected:
  // ASQL updates :ID with the parameter named like the key AWertSchluessel; the reply is the
  // envelope, also when no row matched.
  std::string Aktualisiere(const std::string& AInfo, const char* ASQL, const char* AWertSchluessel);
};

}  // namespace Qvz::Models::PushWert
