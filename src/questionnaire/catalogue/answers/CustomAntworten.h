#pragma once
// The answer options of table KatalogAntworten.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomAntworten {

class TAntwort {
 public:
  int ID() const { return fID; }
  // The stored value: the part before " - " of an answer text.
  const std::string& Wert() const { return fWert; }
  const std::string& Bezeichnung() const { return fBezeichnung; }
  // As stored, not trimmed.
  const std::string& BerichtswesenAntwort() const { return fBerichtswesenAntwort; }
  int AntwortPaketID() const { return fAntwortPaketID; }
  const std::string& IndividuellerWert() const { return fIndividuellerWert; }
  const std::string& IndividuelleBezeichnung() const { return fIndividuelleBezeichnung; }
  // Display order, taken from the question-answer link while the indexes are built.
  float Sortierung() const { return FSortierung; }
  void SetSortierung(float AValue) { FSortierung = AValue; }

 private:
  friend class TCustomAntworten;
  int fID = 0;
  // Beside the value: the sort passes of the answer index read both, for many answers.
  float FSortierung = 0;
  std::string fWert;
  std::string fBezeichnung;
  std::string fBerichtswesenAntwort;
  int fAntwortPaketID = 0;
  std::string fIndividuellerWert;
  std::string fIndividuelleBezeichnung;
};

class TCustomAntworten : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TAntwort>& Items() const { return fItems; }
  CustomKDSListe::TItemDictionary<TAntwort>& Items() { return fItems; }

 protected:
  void LadeListe() override;

  std::string fBezeichnungFld;
  std::string fBerichtswesenAntwortFld;
  std::string fAntwortPaketIDFld;
  std::string fIndividuellerWertFld;
  std::string fIndividuelleBezeichnungFld;

 private:
  CustomKDSListe::TItemDictionary<TAntwort> fItems;
};

}  // namespace Qvz::Models::CustomAntworten
