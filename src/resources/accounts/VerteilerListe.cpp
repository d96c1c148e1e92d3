/*
 * Answers a GET with the active distribution lists as a JSON array: an outer query walks the lists
 * and, for each row, a second query fetches that list's members. The list rows stay open on FQuery
 * while members are read, so the two need separate query objects.
 */
#include "resources/accounts/VerteilerListe.h"

namespace Qvz::Models::VerteilerListe {

std::string TVerteilerListe::Get(int /*AID*/) {
  ErstelleADOKomponenten();
  const auto mitglieder = ErstelleQuery();
  mitglieder->SetSQL(MitgliederSQL);
  FQuery->SetSQL("Select ID, Name, Gruppierung From rvVerteilerListen where aktiv = 1 ");
  FQuery->Open();
  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson liste = TJson::object();
    const std::string id = FQuery->FieldByName("ID").AsString();
    liste["ID"] = id;
    liste["Name"] = FQuery->FieldByName("Name").AsString();
    liste["Gruppierung"] = FQuery->FieldByName("Gruppierung").AsString();
    mitglieder->ParamByName("ID").SetString(id);
    mitglieder->Open();
    TJson benutzer = TJson::object();
    // Rows without a user are skipped but still counted.
    int position = 0;
    // The counter also advances over a NULL row, so the key numbers can have gaps: rows 7, NULL, 9
    // give BenutzerID0 = 7 and BenutzerID2 = 9.
    for (; !mitglieder->Eof(); mitglieder->Next(), ++position) {
      const auto& field = mitglieder->FieldByName("ID");
      if (!field.IsNull()) benutzer["BenutzerID" + std::to_string(position)] = field.AsString();
    }
    liste["Benutzer"] = std::move(benutzer);
    result.push_back(std::move(liste));
  }
  return Json::ToText(result);
}

void TVerteilerListe::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TVerteilerListe>("Qvz.Models.VerteilerListe", "TVerteilerListe", "VerteilerListe")
          .Get("", Roles("admin,manager"), "application/json", &TVerteilerListe::Get,
               PathParam<int>("AID")));
}

}  // namespace Qvz::Models::VerteilerListe
