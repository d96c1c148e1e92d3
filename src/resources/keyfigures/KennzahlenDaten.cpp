/*
 * Calculates the rows of a client's active key figures and returns them as one flat JSON array.
 * Get reads the definitions with FQuery and, for each, picks a statement from TKennzahlenSQL by
 * its type. A second query runs that statement, and FuegeZeilenHinzu appends its rows to the
 * common result. The rows thus follow the order of the definitions, then the order of each
 * statement.
 */
#include "resources/keyfigures/KennzahlenDaten.h"

#include "base/DateTime.h"
#include "base/Settings.h"
#include "resources/keyfigures/KennzahlenSQL.h"
#include "rest/Resource.h"

namespace Qvz::Models::KennzahlenDaten {
namespace {

// The two types whose statements take parameters of their own; the others in the range 2 to 5
// share one statement.
enum TKennzahlTyp { ktBelegung = 1, ktEntlassungen = 3 };

}  // namespace

std::string TKennzahlenDaten::Get(int AMandantID) {
  ErstelleADOKomponenten();
  TJson result = TJson::array();
  if (!ObjektVorhanden(*FQuery, "cpKennzahlenDatenView")) return Json::ToText(result);

  FQuery->SetSQL("Select ID, Typ From cpKennzahlen where Aktiv = 1 and MandantID = :MandantID");
  FQuery->ParamByName("MandantID").SetInteger(AMandantID);
  FQuery->Open();
  if (FQuery->IsEmpty()) return Json::ToText(result);

  const TKennzahlenSQL sql(FQuery->Connection()->Dialect().IsSQLite());
  const auto& betten = ServerContext()->Settings.Bettenzahl;
  // Looked up once for all definitions. The end iterator stands for a client without a configured
  // count.
  const auto bettenzahl = betten.find(AMandantID);
  // The clock is read once, so that both passes below work with the same pair of years.
  const int jahr = DecodeDateTime(Now()).Year;
  // A separate query is needed because FQuery is still in the middle of the definitions while the
  // values are read.
  auto daten = ErstelleQuery();
  for (; !FQuery->Eof(); FQuery->Next()) {
    const std::string kennzahlID = FQuery->FieldByName("ID").AsString();
    const int typ = FQuery->FieldByName("Typ").AsInteger();
    if (typ == ktBelegung) {
      // The occupancy statement filters on a single year, so it runs twice, the older year first:
      // in 2024 for 2023 and then for 2024.
      for (const int passJahr : {jahr - 1, jahr}) {
        daten->SetSQL(sql.Belegung());
        // Without a configured bed count the quota stays empty.
        if (bettenzahl != betten.end())
          daten->ParamByName("Bettenzahl").SetInteger(bettenzahl->second);
        else
          daten->ParamByName("Bettenzahl").Clear();
        // The statement names the client and the year twice, once in the subquery that counts the
        // rows and once in the outer select. Both pairs must get the same values.
        daten->ParamByName("MandantID1").SetInteger(AMandantID);
        daten->ParamByName("MandantID2").SetInteger(AMandantID);
        daten->ParamByName("Datum1").SetInteger(passJahr);
        daten->ParamByName("Datum2").SetInteger(passJahr);
        FuegeZeilenHinzu(*daten, kennzahlID, result);
      }
    } else if (typ == ktEntlassungen) {
      daten->SetSQL(sql.Entlassungen());
      daten->ParamByName("MandantID1").SetInteger(AMandantID);
      daten->ParamByName("MandantID2").SetInteger(AMandantID);
      FuegeZeilenHinzu(*daten, kennzahlID, result);
    } else if (typ >= 2 && typ <= 5) {
      daten->SetSQL(sql.Ergebnis(typ));
      daten->ParamByName("MandantID").SetInteger(AMandantID);
      FuegeZeilenHinzu(*daten, kennzahlID, result);
    }
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TKennzahlenDaten::FuegeZeilenHinzu(Data::TQvzADOQuery& ADaten, const std::string& AKennzahlID,
                                        TJson& AResult) {
  // Computed columns, for which SQLite declares no type.
  ADaten.DeclareFieldType("Quote", Data::TFieldType::ftFloat);
  // The types are declared before Open, after the statement text has been set by the caller.
  ADaten.DeclareFieldType("Datum", Data::TFieldType::ftDateTime);
  ADaten.DeclareFieldType("BerechnetAm", Data::TFieldType::ftDateTime);
  ADaten.Open();
  for (; !ADaten.Eof(); ADaten.Next()) {
    TJson wert = TJson::object();
    // These three keys carry a constant "0"; the calculated figure travels in Quote.
    wert["KennzahlDataID"] = "0";
    wert["KennzahlenID"] = AKennzahlID;
    wert["ZielWert"] = "0";
    wert["Wert"] = "0";
    wert["Quote"] = ADaten.FieldByName("Quote").AsString();
    wert["Datum"] = ADaten.FieldByName("Datum").AsString();
    wert["BerechnetAm"] = ADaten.FieldByName("BerechnetAm").AsString();
    AResult.push_back(std::move(wert));
  }
  ADaten.Close();
}

void TKennzahlenDaten::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TKennzahlenDaten>("Qvz.Models.KennzahlenDaten", "TKennzahlenDaten", "KennzahlenDaten")
          .Get("/{AMandantID}", Roles("admin"), "text/plain", &TKennzahlenDaten::Get,
               PathParam<int>("AMandantID")));
}

}  // namespace Qvz::Models::KennzahlenDaten
