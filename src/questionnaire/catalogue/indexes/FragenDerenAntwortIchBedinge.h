#pragma once
// The conditions that test each master question.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragenBedingungen.h"
#include "questionnaire/catalogue/questions/Fragen.h"

namespace Qvz::Models::FragenDerenAntwortIchBedinge {

class TFragenDerenAntwortIchBedinge final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TFrageBedingung = CustomFragenBedingungen::TFrageBedingung;

  // Marks master questions; a condition whose master question is missing raises EListError.
  TFragenDerenAntwortIchBedinge(
      TKDSStammdaten* AOwner,
      const CustomFragenBedingungen::TCustomFragenBedingungen& AFragenBedingungen,
      Fragen::TFragen& AFragen);
  // Master question ID -> the conditions that test it.
  const CustomKDSListe::TIndexDictionary<int, TFrageBedingung>& Items() const { return fItems; }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TFrageBedingung> fItems;
  const CustomFragenBedingungen::TCustomFragenBedingungen& fFragenBedingungen;
  Fragen::TFragen& fFragen;
};

}  // namespace Qvz::Models::FragenDerenAntwortIchBedinge
