#pragma once
// The conditions of each question whose answer is derived from them.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragenBedingungen.h"

namespace Qvz::Models::FragenDieMeineAntwortBedingen {

class TFragenDieMeineAntwortBedingen final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TFrageBedingung = CustomFragenBedingungen::TFrageBedingung;

  // Looks nothing up: any ID is accepted.
  TFragenDieMeineAntwortBedingen(
      TKDSStammdaten* AOwner,
      const CustomFragenBedingungen::TCustomFragenBedingungen& AFragenBedingungen);
  // Question ID -> its conditions.
  const CustomKDSListe::TIndexDictionary<int, TFrageBedingung>& Items() const { return fItems; }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TFrageBedingung> fItems;
  const CustomFragenBedingungen::TCustomFragenBedingungen& fFragenBedingungen;
};

}  // namespace Qvz::Models::FragenDieMeineAntwortBedingen
