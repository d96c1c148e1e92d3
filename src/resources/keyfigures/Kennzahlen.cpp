/*
 * Returns the active rows of cpKennzahlen for one MandantID as a JSON array. Get first asks
 * ObjektVorhanden whether the table exists, then walks the result and builds each object from the
 * column table MySpalten, with Aktiv added separately.
 */
#include "resources/keyfigures/Kennzahlen.h"

#include "resources/keyfigures/KennzahlenSQL.h"
#include "rest/Resource.h"

namespace Qvz::Models::Kennzahlen {
namespace {

// Pairs a reply key with its source column, since the two can differ: KennzahlID is read from ID.
struct TSpalte {
  const char* Schluessel;
  const char* Feld;
};

// The keys of the reply in their order, with the column each is written from.
constexpr TSpalte MySpalten[] = {
    {"KennzahlID", "ID"},
    {"Bezeichnung", "Bezeichnung"},
    {"MaximalWert", "MaximalWert"},
    {"MinimalWert", "MinimalWert"},
    {"Zeitraum", "Zeitraum"},
    {"Typ", "Typ"},
    {"ErstelltVonID", "ErstelltVonID"},
    {"ErstelltAm", "ErstelltAm"},
    {"GeaendertVonID", "GeaendertVonID"},
    {"GeaendertAm", "GeaendertAm"},
    {"Farbe", "Farbe"},
};

}  // namespace

std::string TKennzahlen::Get(int AMandantID) {
  ErstelleADOKomponenten();
  TJson result = TJson::array();
  // A database without the table gives "[]" and no error, because the select below would fail
  // there.
  if (!KennzahlenDaten::ObjektVorhanden(*FQuery, "cpKennzahlen")) return Json::ToText(result);

  FQuery->SetSQL(
      "Select ID, Bezeichnung, MaximalWert, MinimalWert, Zeitraum, Typ, ErstelltVonID, "
      "ErstelltAm, GeaendertVonID, GeaendertAm, Farbe, Aktiv From cpKennzahlen Where Aktiv = 1 "
      "And MandantID = :MandantID");
  FQuery->ParamByName("MandantID").SetInteger(AMandantID);
  FQuery->Open();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson kennzahl = TJson::object();
    // A new column needs an entry in MySpalten and a place in the select list above. All these
    // values leave as text.
    for (const auto& spalte : MySpalten)
      kennzahl[spalte.Schluessel] = FQuery->FieldByName(spalte.Feld).AsString();
    // Kept out of MySpalten because the boolean has to become "1" or "0".
    kennzahl["Aktiv"] = FQuery->FieldByName("Aktiv").AsBoolean() ? "1" : "0";
    result.push_back(std::move(kennzahl));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TKennzahlen::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TKennzahlen>("Qvz.Models.Kennzahlen", "TKennzahlen", "Kennzahlen")
          .Get("/{AMandantID}", Roles("admin"), "text/plain", &TKennzahlen::Get,
               PathParam<int>("AMandantID")));
}

}  // namespace Qvz::Models::Kennzahlen
