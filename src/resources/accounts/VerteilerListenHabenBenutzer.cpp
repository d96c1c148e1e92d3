/*
 * Answers a GET for one distribution list with a JSON array that holds one object per row of the
 * member query it shares with TVerteilerListe.
 */
#include "resources/accounts/VerteilerListenHabenBenutzer.h"

#include "resources/accounts/VerteilerListe.h"

namespace Qvz::Models::VerteilerListenHabenBenutzer {

std::string TVerteilerListenHabenBenutzer::Get(int AID) {
  ErstelleADOKomponenten();
  FQuery->SetSQL(VerteilerListe::MitgliederSQL);
  FQuery->ParamByName("ID").SetInteger(AID);
  FQuery->Open();
  TJson result = TJson::array();
  // NULL rows are kept here, unlike in TVerteilerListe::Get: an existing list without members
  // gives one object, an unknown list ID an empty array.
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson item = TJson::object();
    item["ID"] = FQuery->FieldByName("ID").AsString();
    result.push_back(std::move(item));
  }
  return Json::ToText(result);
}

void TVerteilerListenHabenBenutzer::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TVerteilerListenHabenBenutzer>("Qvz.Models.VerteilerListenHabenBenutzer",
                                           "TVerteilerListenHabenBenutzer",
                                           "VerteilerListenHabenBenutzer")
          .Get("/{AID}", PermitAll(), "application/json", &TVerteilerListenHabenBenutzer::Get,
               PathParam<int>("AID")));
}

}  // namespace Qvz::Models::VerteilerListenHabenBenutzer
