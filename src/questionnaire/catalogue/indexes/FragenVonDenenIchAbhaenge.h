#pragma once
// The visibility rules of each dependent question, by TermNummer, then Reihenfolge.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"
#include "questionnaire/catalogue/questions/CustomFragenAbhaengigkeiten.h"

namespace Qvz::Models::FragenVonDenenIchAbhaenge {

class TFragenVonDenenIchAbhaenge final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TFragenAbhaengigkeit = CustomFragenAbhaengigkeiten::TFragenAbhaengigkeit;

  // Marks dependent and master questions; a rule naming a missing question raises EListError.
  TFragenVonDenenIchAbhaenge(
      TKDSStammdaten* AOwner,
      const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& AFragenAbhaengigkeiten,
      CustomFragen::TCustomFragen& AFragen);
  // Dependent question ID -> its rules.
  const CustomKDSListe::TIndexDictionary<int, TFragenAbhaengigkeit>& Items() const {
    return fItems;
  }
  // A question with nothing but its owner and the ID of a master question the rules name, for
  // the engines' placeholders to share; EListError for any other ID.
  const CustomFragen::TFrage& BlosseMasterFrage(int AMasterID) const {
    return fBlosseMasterFragen.Get(AMasterID);
  }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TFragenAbhaengigkeit> fItems;
  CustomKDSListe::TItemDictionary<CustomFragen::TFrage> fBlosseMasterFragen;
  const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& fFragenAbhaengigkeiten;
  CustomFragen::TCustomFragen& fFragen;
};

}  // namespace Qvz::Models::FragenVonDenenIchAbhaenge
