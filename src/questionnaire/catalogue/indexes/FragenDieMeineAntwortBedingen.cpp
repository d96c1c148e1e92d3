/*
 * Groups the conditions by the question they belong to: conditions 1 and 2 for question 5 end up
 * together under key 5.
 */
#include "questionnaire/catalogue/indexes/FragenDieMeineAntwortBedingen.h"

namespace Qvz::Models::FragenDieMeineAntwortBedingen {

TFragenDieMeineAntwortBedingen::TFragenDieMeineAntwortBedingen(
    TKDSStammdaten* AOwner,
    const CustomFragenBedingungen::TCustomFragenBedingungen& AFragenBedingungen)
    : TSimpleKDSListe(AOwner), fFragenBedingungen(AFragenBedingungen) {
  LadeListe();
}

void TFragenDieMeineAntwortBedingen::LadeListe() {
  for (const auto& B : fFragenBedingungen.Items()) {
    // Stores a pointer to the item, so the conditions list must outlive this index.
    fItems.GetOrAdd(B.FrageID()).push_back(&B);
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::FragenDieMeineAntwortBedingen
