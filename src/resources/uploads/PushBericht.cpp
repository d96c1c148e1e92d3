/*
 * Stores the text under EingabeText in its AppBerichte row; Aktualisiere of the base class does
 * the parsing, the update and the reply.
 */
#include "resources/uploads/PushBericht.h"

#include "rest/Resource.h"

namespace Qvz::Models::PushBericht {

std::string TPushBericht::Put(const std::string& ABerichtInfo) {
  // The last argument is both the JSON key and the parameter name in the statement.
  return Aktualisiere(ABerichtInfo,
                      "Update AppBerichte Set EingabeText = :EingabeText Where ID = :ID ",
                      "EingabeText");
}

void TPushBericht::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TPushBericht>("Qvz.Models.PushBericht", "TPushBericht", "PushBericht")
          .Put("", Roles("admin"), "application/json", &TPushBericht::Put,
               FormParam<std::string>("BerichtInfo")));
}

}  // namespace Qvz::Models::PushBericht
