#pragma once
// The sum rows that name each summand question (base type "Zahl" or
// "Auswahl definierter Antworten").
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/answers/CustomAntwortenAbhaengigkeiten.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::FragenDerenSummeIchBilde {

class TFragenDerenSummeIchBilde final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TAntwortenAbhaengigkeit = CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit;

  // A row whose question is missing, or whose question's answer type is, raises EListError.
  TFragenDerenSummeIchBilde(TKDSStammdaten* AOwner,
                            const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
                                AAntwortenAbhaengigkeiten,
                            CustomFragen::TCustomFragen& AFragen);
  // Summand question ID -> the rows that name it.
  const CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit>& Items() const {
    return fItems;
  }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit> fItems;
  const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten& fAntwortenAbhaengigkeiten;
  CustomFragen::TCustomFragen& fFragen;
};

}  // namespace Qvz::Models::FragenDerenSummeIchBilde
