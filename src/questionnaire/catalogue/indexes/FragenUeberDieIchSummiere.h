#pragma once
// The summand rows of each sum question (base type "Summe" or "Summe der Individualwerte").
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/answers/CustomAntwortenAbhaengigkeiten.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::FragenUeberDieIchSummiere {

class TFragenUeberDieIchSummiere final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TAntwortenAbhaengigkeit = CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit;

  // A row whose question is missing, or whose question's answer type is, raises EListError.
  TFragenUeberDieIchSummiere(TKDSStammdaten* AOwner,
                             const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
                                 AAntwortenAbhaengigkeiten,
                             CustomFragen::TCustomFragen& AFragen);
  // Sum question ID -> its summand rows.
  const CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit>& Items() const {
    return fItems;
  }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit> fItems;
  const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten& fAntwortenAbhaengigkeiten;
  CustomFragen::TCustomFragen& fFragen;
};

}  // namespace Qvz::Models::FragenUeberDieIchSummiere
