/*
 * Groups the visibility rules by the question they test, in one pass made by the constructor.
 */
#include "questionnaire/catalogue/indexes/FragenDieVonMirAbhaengen.h"

namespace Qvz::Models::FragenDieVonMirAbhaengen {

TFragenDieVonMirAbhaengen::TFragenDieVonMirAbhaengen(
    const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& AFragenAbhaengigkeiten)
    : fFragenAbhaengigkeiten(AFragenAbhaengigkeiten) {
  LadeListe();
}

void TFragenDieVonMirAbhaengen::LadeListe() {
  for (const auto& R : fFragenAbhaengigkeiten.Items()) {
    // Stores the rule's address, so the table must keep its records in place.
    fItems.GetOrAdd(R.VorgabeFrageID()).push_back(&R);
  }
}

}  // namespace Qvz::Models::FragenDieVonMirAbhaengen
