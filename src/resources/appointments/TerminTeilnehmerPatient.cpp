/*
 * Looks up one client by ID and returns the master data as a JSON array, the same shape a list
 * would have. The path value goes into the query as a parameter, and each row found becomes one
 * object of text values.
 */
#include "resources/appointments/TerminTeilnehmerPatient.h"

#include "base/Text.h"
#include "rest/Resource.h"

namespace Qvz::Models::TerminTeilnehmerPatient {

bool TTerminTeilnehmerPatient::ValidiereRequestObjectInhalt(const TJson&) { return true; }

std::string TTerminTeilnehmerPatient::Get(int ATeilnehmerID) {
  ErstelleADOKomponenten();
  // ID needs its table prefix because dsGruppen has a column of that name too. The left join keeps
  // a client whose group has no row in dsGruppen.
  FQuery->SetSQL(
      "Select P.ID as ID, Name, Vorname, Aufnahme, P.MNR, Gr.Wert as Gruppe, Datei From msppp P "
      "LEFT JOIN dsGruppen Gr ON Gr.ID = P.Gruppe Where P.ID = :TeilnehmerID ");
  FQuery->ParamByName("TeilnehmerID").SetInteger(ATeilnehmerID);
  FQuery->Open();
  TJson result = TJson::array();
  // An unknown ID skips the loop and gives an empty array, not an error.
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson patient = TJson::object();
    patient["TeilnehmerID"] = FQuery->FieldByName("ID").AsString();
    patient["Name"] = Trim(FQuery->FieldByName("Name").AsString());
    patient["Vorname"] = Trim(FQuery->FieldByName("Vorname").AsString());
    patient["Aufnahme"] = FQuery->FieldByName("Aufnahme").AsString();
    patient["Gruppe"] = FQuery->FieldByName("Gruppe").AsString();
    patient["Datei"] = FQuery->FieldByName("Datei").AsString();
    patient["MNR"] = FQuery->FieldByName("MNR").AsString();
    result.push_back(std::move(patient));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TTerminTeilnehmerPatient::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TTerminTeilnehmerPatient>("Qvz.Models.TerminTeilnehmerPatient",
                                      "TTerminTeilnehmerPatient", "TeilnehmerPatient")
          .Get("/{ATeilnehmerID}", Roles("admin"), "text/plain", &TTerminTeilnehmerPatient::Get,
               PathParam<int>("ATeilnehmerID")));
}

}  // namespace Qvz::Models::TerminTeilnehmerPatient
