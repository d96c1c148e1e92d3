#pragma once
// The catalogues of database fields, tables faDatenbankFelder and KatamneseDatenbankFelder.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomDatenbankfelder {

// Kind of value of a database field, stored as its ordinal. A value outside 0 to 5 is kept
// as read.
enum class TDatenTyp : int {
  dtUnbekannt = 0,
  dtID = 1,
  dtText = 2,
  dtZahl = 3,
  dtDatum = 4,
  dtBoolean = 5
};

class TDatenbankfeld {
 public:
  int ID() const { return fID; }
  const std::string& Tabelle() const { return fTabelle; }
  const std::string& Bereich() const { return fBereich; }
  const std::string& UnterBereich() const { return fUnterBereich; }
  const std::string& FeldName() const { return fFeldName; }
  const std::string& FeldAlias() const { return fFeldAlias; }
  const std::string& Bezeichnung() const { return fBezeichnung; }
  bool IstMSSQL() const { return fIstMSSQL; }
  TDatenTyp Datentyp() const { return fDatentyp; }
  // 0 when the table has no such column.
  int KatalogID() const { return fKatalogID; }
  int ModulGruppeID() const { return fModulGruppeID; }
  const std::string& NachschlageTyp() const { return fNachschlageTyp; }
  const std::string& BezeichnungsFeld() const { return fBezeichnungsFeld; }
  const std::string& NachschlageFilter() const { return fNachschlageFilter; }
  const std::string& WerteFeld() const { return fWerteFeld; }
  const std::string& NachschlageText() const { return fNachschlageText; }
  // Bereich, UnterBereich and Bezeichnung joined by tabs.
  std::string SortierText() const { return fBereich + "\t" + fUnterBereich + "\t" + fBezeichnung; }

 private:
  friend class TCustomDatenbankfelder;
  int fID = 0;
  std::string fTabelle;
  std::string fBereich;
  std::string fUnterBereich;
  std::string fFeldName;
  std::string fFeldAlias;
  std::string fBezeichnung;
  bool fIstMSSQL = false;
  TDatenTyp fDatentyp = TDatenTyp::dtUnbekannt;
  int fKatalogID = 0;
  int fModulGruppeID = 0;
  std::string fNachschlageTyp;
  std::string fBezeichnungsFeld;
  std::string fNachschlageFilter;
  std::string fWerteFeld;
  std::string fNachschlageText;
};

// The statement orders the rows; nothing reads a sorted list of the fields, so there is none.
class TCustomDatenbankfelder : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TDatenbankfeld>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fUnterbereichFld;
  std::string fBezeichnungFld;
  std::string fNachschlageTypFld;
  std::string fNachschlageTextFld;
  std::string fNachschlageFilterFld;
  std::string fWerteFeldFld;
  std::string fBezeichnungsFeldFld;

 private:
  CustomKDSListe::TItemDictionary<TDatenbankfeld> fItems;
};

}  // namespace Qvz::Models::CustomDatenbankfelder
