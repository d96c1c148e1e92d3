/*
 * Answers the links between appointment types and documentation kinds as one JSON array, read in a
 * single query without filter or paging.
 */
#include "resources/appointments/TerminArtDokuArten.h"

#include "base/Text.h"
#include "rest/Resource.h"

namespace Qvz::Models::TerminArtDokuArten {

// Accepts any content, since the only registered route is a Get without a request object.
bool TTerminArtDokuArten::ValidiereRequestObjectInhalt(const TJson&) { return true; }

std::string TTerminArtDokuArten::Get() {
  ErstelleADOKomponenten();
  // Distinct merges repeated links; a kind linked to two types still gives two rows.
  FQuery->SetSQL(
      "Select Distinct DA.Bezeichnung, DA.Typ, DOTA.DokuArtID, DOTA.TerminArtID from "
      "teDokuArtenAnTerminarten DOTA inner join teDokuArten DA on DOTA.DokuartID = DA.ID ");
  FQuery->Open();
  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson art = TJson::object();
    // Trimmed so that padding around the stored name does not reach the app.
    art["Bezeichnung"] = Trim(FQuery->FieldByName("Bezeichnung").AsString());
    art["Typ"] = FQuery->FieldByName("Typ").AsString();
    art["DokuArtID"] = FQuery->FieldByName("DokuArtID").AsString();
    art["TerminArtID"] = FQuery->FieldByName("TerminArtID").AsString();
    result.push_back(std::move(art));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TTerminArtDokuArten::Register() {
  using namespace Rest;
  // Declared as text/plain although the body is JSON text.
  TMARSResourceRegistry::Instance().Register(
      Route<TTerminArtDokuArten>("Qvz.Models.TerminArtDokuArten", "TTerminArtDokuArten",
                                 "TerminArtDokuArten")
          .Get("", Roles("admin"), "text/plain", &TTerminArtDokuArten::Get));
}

}  // namespace Qvz::Models::TerminArtDokuArten
