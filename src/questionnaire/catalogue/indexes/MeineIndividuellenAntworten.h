#pragma once
// The rows behind the individual answers of each question of base type
// "Individuell über Abhängigkeiten".
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/answers/CustomAntwortenAbhaengigkeiten.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::MeineIndividuellenAntworten {

class TMeineIndividuellenAntworten final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TAntwortenAbhaengigkeit = CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit;

  // A row whose question is missing, or whose question's answer type is, raises EListError.
  TMeineIndividuellenAntworten(
      const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
          AAntwortenAbhaengigkeiten,
      CustomFragen::TCustomFragen& AFragen);
  // Question ID -> its source rows, in the order of the table.
  const CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit>& Items() const {
    return fItems;
  }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit> fItems;
  const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten& fAntwortenAbhaengigkeiten;
  CustomFragen::TCustomFragen& fFragen;
};

}  // namespace Qvz::Models::MeineIndividuellenAntworten
