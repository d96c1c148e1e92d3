#pragma once
// The alternative questions of each question.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomAlternativFragen.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::MeineAlternativen {

class TMeineAlternativen final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TAlternativFrage = CustomAlternativFragen::TAlternativFrage;

  // Marks questions with alternatives; an alternative of a missing question raises EListError.
  TMeineAlternativen(TKDSStammdaten* AOwner,
                     const CustomAlternativFragen::TCustomAlternativFragen& AAlternativFragen,
                     CustomFragen::TCustomFragen& AFragen);
  // Question ID -> its alternatives.
  const CustomKDSListe::TIndexDictionary<int, TAlternativFrage>& Items() const { return fItems; }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TAlternativFrage> fItems;
  const CustomAlternativFragen::TCustomAlternativFragen& fAlternativFragen;
  CustomFragen::TCustomFragen& fFragen;
};

}  // namespace Qvz::Models::MeineAlternativen
