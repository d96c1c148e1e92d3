#pragma once
// The answer types of table KatalogAntwortTypen. Their lists of optional values and labels are
// built whenever the texts are set (while loading), so that requests only read them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomAntwortTypen {

// Base types and subtypes, compared exactly.
inline constexpr const char* btAuswahlDefinierterAntworten = "Auswahl definierter Antworten";
// Contains umlauts, and std::string compares bytes, so a loaded text matches only if it uses the
// same encoding as this literal.
inline constexpr const char* btIndividuellUeberAbhaengigkeiten = "Individuell über Abhängigkeiten";
inline constexpr const char* btDatenbank = "Datenbank";
inline constexpr const char* btBedingung = "Bedingung";
inline constexpr const char* btSumme = "Summe";
// Begins with the whole of btSumme, so a prefix test would confuse the two; compare for equality.
inline constexpr const char* btSummeDerIndividualwerte = "Summe der Individualwerte";
inline constexpr const char* btZahl = "Zahl";
inline constexpr const char* btText = "Text";
inline constexpr const char* btMehrzeiligerFreitext = "Mehrzeiliger Freitext";
inline constexpr const char* utCheckBox = "CheckBox";
inline constexpr const char* utSummeAllerWerte = "Summe aller Werte";
inline constexpr const char* utSummeAllerIndividualwerte = "Summe aller Individualwerte";
inline constexpr const char* utMittelwertAllerWerte = "Mittelwert aller Werte";
inline constexpr const char* utMittelwertAllerIndividualwerte = "Mittelwert aller Individualwerte";
inline constexpr const char* utMittelwertAllerBeantwortetenWerte =
    "Mittelwert aller beantworteten Werte";
inline constexpr const char* utMittelwertAllerBeantwortetenIndividualwerte =
    "Mittelwert aller beantworteten Individualwerte";

class TAntwortTyp {
 public:
  TAntwortTyp() = default;
  // An answer type with nothing but a base type.
  explicit TAntwortTyp(std::string ABasisTyp) : fBasisTyp(std::move(ABasisTyp)) {}
  TAntwortTyp(const TAntwortTyp&) = delete;
  TAntwortTyp& operator=(const TAntwortTyp&) = delete;

  int ID() const { return fID; }
  const std::string& Bezeichnung() const { return fBezeichnung; }
  const std::string& BasisTyp() const { return fBasisTyp; }
  const std::string& Untertyp() const { return fUntertyp; }
  const std::string& Minimum() const { return fMinimum; }
  const std::string& Maximum() const { return fMaximum; }
  int AnzahlNachKommaStellen() const { return fAnzahlNachKommaStellen; }
  const std::string& SQLFeldName() const { return fSQLFeldName; }
  const std::string& DBaseFeldName() const { return fDBaseFeldName; }
  const std::string& ICDFilter() const { return fICDFilter; }
  const std::string& OptionalerWert() const { return fOptionalerWert; }
  const std::string& OptionaleBezeichnung() const { return fOptionaleBezeichnung; }
  const std::string& BedingterWert() const { return fBedingterWert; }
  const std::string& BedingteBezeichnung() const { return fBedingteBezeichnung; }
  const std::string& Formatierung() const { return fFormatierung; }

  // The optional values and labels split at "|": an empty text gives no entry, a "|" at the
  // very end no empty entry, two adjacent "|" an empty one.
  int OptionaleWerteCount() const { return static_cast<int>(fOptionaleWerte.size()); }
  // The value or label at a position from 0; empty beyond the end.
  std::string GetOptionaleWerte(int Index) const;
  // There is no separate label count: a caller looping up to OptionaleWerteCount() gets empty text
  // where the labels run out and does not see labels beyond it.
  std::string GetOptionaleBezeichnungen(int Index) const;
  // Store the text and rebuild both lists.
  void SetOptionalerWert(const std::string& AValue);
  void SetOptionaleBezeichnung(const std::string& AValue);

 private:
  // LadeListe writes the fields without the setters, so it has to call BaueOptionaleListen itself.
  friend class TCustomAntwortTypen;
  void BaueOptionaleListen();

  int fID = 0;
  std::string fBezeichnung;
  std::string fSQLFeldName;
  std::string fBedingteBezeichnung;
  std::string fICDFilter;
  std::string fBasisTyp;
  std::string fOptionaleBezeichnung;
  // Maximum and minimum are kept as text, so an empty limit can be told from 0, and readers must
  // convert them.
  std::string fMaximum;
  std::string fBedingterWert;
  std::string fOptionalerWert;
  std::string fMinimum;
  std::string fDBaseFeldName;
  int fAnzahlNachKommaStellen = 0;
  std::string fFormatierung;
  std::string fUntertyp;
  // Derived from fOptionalerWert and fOptionaleBezeichnung; call BaueOptionaleListen whenever
  // either text changes.
  std::vector<std::string> fOptionaleWerte;
  std::vector<std::string> fOptionaleBezeichnungen;
};

class TCustomAntwortTypen : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TAntwortTyp>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  // Column names for the lookups in LadeListe. They must be filled before it runs, or an empty
  // name would be looked up. ID, BasisTyp, UnterTyp and ICDFilter are fixed names there instead.
  std::string fBezeichnungFld;
  std::string fSQLFeldNameFld;
  std::string fBedingteBezeichnungFld;
  std::string fOptionaleBezeichnungFld;
  std::string fMaximumFld;
  std::string fBedingterWertFld;
  std::string fOptionalerWertFld;
  std::string fMinimumFld;
  std::string fDBaseFeldNameFld;
  std::string fAnzahlNachKommaStellenFld;
  std::string fFormatierungFld;

 private:
  CustomKDSListe::TItemDictionary<TAntwortTyp> fItems;
};

}  // namespace Qvz::Models::CustomAntwortTypen
