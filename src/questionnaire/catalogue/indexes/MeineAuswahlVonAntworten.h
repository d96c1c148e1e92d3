#pragma once
// The selectable answers of each question, in display order: by positive sort value,
// answers without one by their value text.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/answers/CustomAntworten.h"
#include "questionnaire/catalogue/questions/CustomFragenAntworten.h"

namespace Qvz::Models::MeineAuswahlVonAntworten {

class TMeineAuswahlVonAntworten final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TAntwort = CustomAntworten::TAntwort;

  // Builds the index at once; a link to a missing answer raises EListError. Writes each
  // link's sort value into its answer.
  TMeineAuswahlVonAntworten(TKDSStammdaten* AOwner,
                            const CustomFragenAntworten::TCustomFragenAntworten& AFragenAntworten,
                            CustomAntworten::TCustomAntworten& AAntworten);
  // Question ID -> its answers.
  const CustomKDSListe::TIndexDictionary<int, TAntwort>& Items() const { return fItems; }

  // Each scans the question's answers and lets the last match win; empty without one.
  // Label of the answer whose Wert equals AWert.
  std::string GetBezeichnung(int AFrageID, const std::string& AWert) const;
  // IndividuellerWert of the answer whose Wert equals the value part of AWert.
  std::string GetIndividuellerWert(int AFrageID, const std::string& AWert) const;
  // IndividuelleBezeichnung of the answer whose IndividuellerWert equals the value part.
  std::string GetIndiBezeichnungByIndiWert(int AFrageID, const std::string& AIndiWert) const;
  // BerichtswesenAntwort of the answer whose Bezeichnung equals AWert.
  std::string GetBerichtswenBerichtswesenAntwort(int AFrageID, const std::string& AWert) const;

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TAntwort> fItems;
  const CustomFragenAntworten::TCustomFragenAntworten& fFragenAntworten;
  CustomAntworten::TCustomAntworten& fAntworten;
};

}  // namespace Qvz::Models::MeineAuswahlVonAntworten
