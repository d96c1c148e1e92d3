/*
 * Wraps the number of a right as JSON text: 1066 becomes {"RechtID":"1066"}.
 */
#include "resources/accounts/KatalogRechte.h"

namespace Qvz::Models::KatalogRechte {

TJson TRecht::GetAsJason(int ARechtID) const {
  TJson result = TJson::object();
  result["RechtID"] = std::to_string(ARechtID);
  return result;
}

}  // namespace Qvz::Models::KatalogRechte
