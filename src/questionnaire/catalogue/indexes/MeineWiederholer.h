#pragma once
// The questions of each repeatable topic.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"
#include "questionnaire/catalogue/structure/CustomThemen.h"

namespace Qvz::Models::MeineWiederholer {

class TMeineWiederholer final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TFrage = CustomFragen::TFrage;

  // A question whose topic is missing or not repeatable is left out.
  TMeineWiederholer(TKDSStammdaten* AOwner, const CustomFragen::TCustomFragen& AFragen,
                    const CustomThemen::TCustomThemen& AThemen);
  // Repeatable topic ID -> its questions.
  const CustomKDSListe::TIndexDictionary<int, TFrage>& Items() const { return fItems; }

 private:
  void LadeListe();

  CustomKDSListe::TIndexDictionary<int, TFrage> fItems;
  const CustomFragen::TCustomFragen& fFragen;
  const CustomThemen::TCustomThemen& fThemen;
};

}  // namespace Qvz::Models::MeineWiederholer
