#pragma once
// The default answer of every export variable of the patient or of the facility catalogues,
// with wildcards in the variable names expanded.
#include <memory>
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/indexes/MeineAlternativen.h"
#include "questionnaire/catalogue/indexes/MeineAuswahlVonAntworten.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::MeineVorgabeAntworten {

class TMeineVorgabeAntworten final : public CustomKDSListe::TSimpleKDSListe {
 public:
  // A question whose catalogue is missing raises EListError; a repeater topic whose master
  // question has no selectable answers raises Exception.
  TMeineVorgabeAntworten(
      TKDSStammdaten* AOwner, bool AFuerEinrichtungen, const CustomFragen::TCustomFragen& AFragen,
      const MeineAuswahlVonAntworten::TMeineAuswahlVonAntworten& AMeineAuswahlVonAntworten,
      const MeineAlternativen::TMeineAlternativen& AMeineAlternativen);
  // Export variable -> default answer.
  const CustomKDSListe::TOrderedDictionary<std::string, std::string>& Items() const {
    return FVorgabeAntwortenDictionary;
  }
  bool FuerEinrichtungen() const { return fFuerEinrichtungen; }

  // The values of the topic's master questions, upper-cased (a to z), in order, duplicates
  // kept.
  std::vector<std::string> GetAntwortenListeZuWiederholern(int AThemaID) const;
  // A text of exactly one character gets a leading "0".
  static std::string FuelleZweistelligMit0Auf(const std::string& AText);

 private:
  void LadeListe();

  CustomKDSListe::TOrderedDictionary<std::string, std::string> FVorgabeAntwortenDictionary;
  const CustomFragen::TCustomFragen& FFragen;
  const MeineAuswahlVonAntworten::TMeineAuswahlVonAntworten& FMeineAuswahlVonAntworten;
  const MeineAlternativen::TMeineAlternativen& FMeineAlternativen;
  bool fFuerEinrichtungen;
  // Master questions of each topic, in the question list's order.
  CustomKDSListe::TIndexDictionary<int, CustomFragen::TFrage> FMasterFragenJeThema;
};

}  // namespace Qvz::Models::MeineVorgabeAntworten
