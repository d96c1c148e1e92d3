/*
 * Binds the general field catalogue to two tables that use the same column names. Each class has
 * its own ordered query, while a small helper writes the shared names through references to the
 * inherited name fields. Both constructors pass their arguments to the base class and then call
 * Initialisiere.
 */
#include "questionnaire/catalogue/answers/DatenbankFelder.h"

namespace Qvz::Models::DatenbankFelder {
namespace {

// Both tables bind the same names.
struct TFeldNamen {
  // Filled by position in the braces below. All the members are strings, so swapping two entries
  // still compiles but gives a field the wrong column name.
  std::string& Unterbereich;
  std::string& Bezeichnung;
  std::string& NachschlageTyp;
  std::string& NachschlageText;
  std::string& NachschlageFilter;
  std::string& WerteFeld;
  std::string& BezeichnungsFeld;
  // Can be const because it assigns to the referenced strings and leaves the references themselves
  // alone.
  void Setze() const {
    Unterbereich = "UnterBereich";
    Bezeichnung = "Bezeichnung";
    NachschlageTyp = "NachschlageTyp";
    NachschlageText = "NachschlageText";
    NachschlageFilter = "NachschlageFilter";
    WerteFeld = "WerteFeld";
    BezeichnungsFeld = "BezeichnungsFeld";
  }
};

}  // namespace

TDatenbankFelder::TDatenbankFelder(TKDSStammdaten* AOwner,
                                   std::shared_ptr<Data::TADOConnection> AConnection,
                                   std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomDatenbankfelder(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Runs in this constructor's body, when virtual calls already reach the overrides below.
  Initialisiere();
}

std::unique_ptr<TDatenbankFelder::TADOQuery> TDatenbankFelder::GetMyDataset() {
  return OeffneQuery("Select * from faDatenbankFelder order by Bereich, Unterbereich, Bezeichnung");
}

void TDatenbankFelder::DefineFeldNamen() {
  // The helper has no access to the protected name fields, so this method hands it references to
  // them.
  TFeldNamen{fUnterbereichFld,      fBezeichnungFld, fNachschlageTypFld,  fNachschlageTextFld,
             fNachschlageFilterFld, fWerteFeldFld,   fBezeichnungsFeldFld}
      .Setze();
}

TKatamneseFelder::TKatamneseFelder(TKDSStammdaten* AOwner,
                                   std::shared_ptr<Data::TADOConnection> AConnection,
                                   std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomDatenbankfelder(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  Initialisiere();
}

std::unique_ptr<TKatamneseFelder::TADOQuery> TKatamneseFelder::GetMyDataset() {
  return OeffneQuery(
      "Select * from KatamneseDatenbankFelder order by Bereich, Unterbereich, Bezeichnung");
}

void TKatamneseFelder::DefineFeldNamen() {
  TFeldNamen{fUnterbereichFld,      fBezeichnungFld, fNachschlageTypFld,  fNachschlageTextFld,
             fNachschlageFilterFld, fWerteFeldFld,   fBezeichnungsFeldFld}
      .Setze();
}

}  // namespace Qvz::Models::DatenbankFelder
