#include "resources/appointments/TerminTeilnehmer.h"

#include "base/Exceptions.h"
#include "base/Text.h"
#include "rest/Resource.h"

namespace Qvz::Models::TerminTeilnehmer {
namespace {

// The app sends this for a filter or sort column it does not want; letter case counts.
constexpr const char* LeererParameter = "emptyparam";
// The app's name for "every file".
constexpr const char* AlleDateien = "ppp";

// The columns of the select list, in their spelling in the statement.
constexpr const char* Sortierspalten[] = {"PatientID", "PatNr", "Name",  "Vorname",
                                          "Aufnahme",  "MNR",   "Datei", "Gruppe"};

// The sort column as the statement names it; throws for a name outside the select list.
std::string Sortierspalte(const std::string& ASpalte) {
  for (const char* spalte : Sortierspalten)
    if (SameText(spalte, ASpalte)) return spalte;
  throw Exception("Die Spalte \"" + ASpalte + "\" kann nicht sortiert werden.");
}

}  // namespace

bool TTerminTeilnehmer::ValidiereRequestObjectInhalt(const TJson&) { return true; }

std::string TTerminTeilnehmer::Get(int AMandantID, const std::string& ADatei,
                                   const std::string& AName, const std::string& ASpalte,
                                   bool AAufsteigend) {
  // Only a whitelisted column name reaches the statement text, checked before anything runs.
  const bool sortiert = ASpalte != LeererParameter;
  const std::string spalte = sortiert ? Sortierspalte(ASpalte) : "";

  ErstelleADOKomponenten();
  std::string sql =
      "Select P.ID as PatientID, PatNr, Name, Vorname, Aufnahme, MNR, Datei, Gr.Wert as Gruppe "
      "From msppp P LEFT JOIN dsGruppen Gr ON Gr.ID = P.Gruppe Where mnr = :MandantID and "
      "Protart <> 'l' and Protart <> 't'";
  const bool mitDatei = ADatei != AlleDateien && ADatei != LeererParameter;
  const bool mitName = AName != LeererParameter;
  if (mitDatei) sql += "\r\n and Datei = :Datei";
  if (mitName) sql += "\r\n and Name Like :Name";
  if (sortiert) sql += "\r\n Order By " + spalte + (AAufsteigend ? " Asc" : " Desc");
  FQuery->SetSQL(sql);
  FQuery->ParamByName("MandantID").SetInteger(AMandantID);
  if (mitDatei) FQuery->ParamByName("Datei").SetString(ADatei);
  if (mitName) FQuery->ParamByName("Name").SetString(AName + "%");
  FQuery->Open();

  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson patient = TJson::object();
    patient["PatientID"] = FQuery->FieldByName("PatientID").AsString();
    patient["PatNr"] = FQuery->FieldByName("PatNr").AsString();
    patient["Datei"] = FQuery->FieldByName("Datei").AsString();
    patient["Name"] = Trim(FQuery->FieldByName("Name").AsString());
    patient["Vorname"] = Trim(FQuery->FieldByName("Vorname").AsString());
    patient["MandantID"] = FQuery->FieldByName("MNR").AsString();
    patient["Gruppe"] = FQuery->FieldByName("Gruppe").AsString();
    result.push_back(std::move(patient));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TTerminTeilnehmer::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TTerminTeilnehmer>("Qvz.Models.TerminTeilnehmer", "TTerminTeilnehmer", "Teilnehmer")
          .Get("/{AMandantID}/{ADatei}/{AName}/{ASpalte}/{AAufsteigend}", Roles("admin"),
               "text/plain", &TTerminTeilnehmer::Get, PathParam<int>("AMandantID"),
               PathParam<std::string>("ADatei"), PathParam<std::string>("AName"),
               PathParam<std::string>("ASpalte"), PathParam<bool>("AAufsteigend")));
}

}  // namespace Qvz::Models::TerminTeilnehmer
