/*
 * Answers with one setting from the table VyqParameter, as a JSON array holding a single object.
 * Section and key are fixed in the code; the caller passes nothing.
 */
#include "resources/VyqParameter.h"

#include "rest/Resource.h"

namespace Qvz::Models::VyqParameter {

std::string TVyqParameter::Get() {
  ErstelleADOKomponenten();
  TJson result = TJson::array();
  TJson item = TJson::object();
  FQuery->SetSQL(
      "Select Wert From VyqParameter Where Sektion = :Sektion and Schluessel = :Schluessel");
  FQuery->ParamByName("Sektion").SetString("ProgrammEinstellungen");
  FQuery->ParamByName("Schluessel").SetString("KollisionsPruefungBenutzer");
  FQuery->Open();
  // Without a row the object stays empty and the reply is [{}]; with the value "1" it is
  // [{"KollisionsPruefungBenutzer":"1"}].
  if (!FQuery->IsEmpty())
    item["KollisionsPruefungBenutzer"] = FQuery->FieldByName("Wert").AsString();
  FQuery->Close();
  result.push_back(std::move(item));
  return Json::ToText(result);
}

void TVyqParameter::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TVyqParameter>("Qvz.Models.VyqParameter", "TVyqParameter", "VyqParameter")
          .Get("", Roles("admin"), "text/plain", &TVyqParameter::Get));
}

}  // namespace Qvz::Models::VyqParameter
