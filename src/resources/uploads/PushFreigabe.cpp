/*
 * Stores the value under Freigegeben in its AppFreigaben row; Aktualisiere of the base class does
 * the parsing, the update and the reply.
 */
#include "resources/uploads/PushFreigabe.h"

#include "rest/Resource.h"

namespace Qvz::Models::PushFreigabe {

std::string TPushFreigabe::Put(const std::string& AFreigabeInfo) {
  // The last argument is both the JSON key and the parameter name in the statement.
  return Aktualisiere(AFreigabeInfo,
                      "Update AppFreigaben Set Freigegeben = :Freigegeben Where ID = :ID ",
                      "Freigegeben");
}

void TPushFreigabe::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TPushFreigabe>("Qvz.Models.PushFreigabe", "TPushFreigabe", "PushFreigabe")
          .Put("", Roles("admin"), "application/json", &TPushFreigabe::Put,
               FormParam<std::string>("FreigabeInfo")));
}

}  // namespace Qvz::Models::PushFreigabe
