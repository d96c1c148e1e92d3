/*
 * Builds the profile of one user as a JSON array with a single object. Get() first reads the
 * user's row, then finds out which column names the clients, and at last adds one entry per client
 * through TMandant, which looks up the rights. All of it runs over the connection of this
 * resource.
 */
#include "resources/accounts/AppBenutzer.h"

#include "resources/accounts/Mandant.h"

namespace Qvz::Models::AppBenutzer {

// The version is fixed at build time by the macro ZARNIP_VERSION; without the macro the text is
// empty.
std::string TAppBenutzer::GetFileVersion() {
#ifdef ZARNIP_VERSION
  return ZARNIP_VERSION;
#else
  return {};
#endif
}

std::string TAppBenutzer::Get(int ABenutzerID, int AModus) {
  ErstelleADOKomponenten();
  TJson result = TJson::array();
  Mandant::TMandant mandant(FQuery->Connection());
  const auto spalten = ErstelleQuery();

  FQuery->SetSQL("Select ID, Anzeigename, Aktiv, Gesperrt from rvbenutzer where ID = :ID ");
  FQuery->ParamByName("ID").SetInteger(ABenutzerID);
  FQuery->Open();
  // An unknown ID is no error: the object then has an empty ID and name, and "0" for both flags.
  const bool found = !FQuery->Eof();
  TJson item = TJson::object();
  item["ID"] = found ? FQuery->FieldByName("ID").AsString() : std::string();
  item["Anzeigename"] = found ? FQuery->FieldByName("Anzeigename").AsString() : std::string();
  item["Version"] = GetFileVersion();
  item["Aktiv"] = found && FQuery->FieldByName("Aktiv").AsBoolean() ? "1" : "0";
  item["Gesperrt"] = found && FQuery->FieldByName("Gesperrt").AsBoolean() ? "1" : "0";

  // Older installations name their clients in KlinikName.
  spalten->SetSQL(
      "select 1 from INFORMATION_SCHEMA.columns where table_name = :TableName and column_name = "
      ":ColumnName");
  spalten->ParamByName("TableName").SetString("MxVarLog");
  spalten->ParamByName("ColumnName").SetString("AnzeigeName");
  spalten->Open();
  // One of two fixed column names, never a value from outside.
  const std::string nameSpalte = spalten->Eof() ? "KlinikName" : "AnzeigeName";

  // A column name cannot be bound as a parameter, so it is joined into the text.
  FQuery->SetSQL("Select MandantID, " + nameSpalte + " From mxVarLog where " + nameSpalte +
                 " <> ''");
  FQuery->Open();
  // Outside mode 2 each row becomes a numbered key: three clients give Mandant1, Mandant2 and
  // Mandant3.
  if (AModus != 2) {
    int i = 1;
    for (; !FQuery->Eof(); FQuery->Next(), ++i) {
      mandant.FID = FQuery->FieldByName("MandantID").AsInteger();
      mandant.FName = FQuery->FieldByName(nameSpalte).AsString();
      item["Mandant" + std::to_string(i)] = mandant.GetAsJason(ABenutzerID, 1);
    }
  } else {
    // Mode 2 takes the first row alone; without one, Mandant1 is still there, with ID 0 and an
    // empty name.
    const bool hasRow = !FQuery->Eof();
    mandant.FID = hasRow ? FQuery->FieldByName("MandantID").AsInteger() : 0;
    mandant.FName = hasRow ? FQuery->FieldByName(nameSpalte).AsString() : std::string();
    item["Mandant1"] = mandant.GetAsJason(ABenutzerID, 2);
  }
  result.push_back(std::move(item));
  return Json::ToText(result);
}

void TAppBenutzer::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TAppBenutzer>("Qvz.Models.AppBenutzer", "TAppBenutzer", "AppBenutzer")
          .Get("/{ABenutzerID}/{AModus}", Roles("admin"), "text/plain", &TAppBenutzer::Get,
               PathParam<int>("ABenutzerID"), PathParam<int>("AModus")));
}

}  // namespace Qvz::Models::AppBenutzer
