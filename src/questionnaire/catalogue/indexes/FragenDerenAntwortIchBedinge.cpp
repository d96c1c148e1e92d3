/*
 * Groups the conditions by the question they test and flags each such question, in one pass during
 * construction.
 */
#include "questionnaire/catalogue/indexes/FragenDerenAntwortIchBedinge.h"

namespace Qvz::Models::FragenDerenAntwortIchBedinge {

TFragenDerenAntwortIchBedinge::TFragenDerenAntwortIchBedinge(
    TKDSStammdaten* AOwner,
    const CustomFragenBedingungen::TCustomFragenBedingungen& AFragenBedingungen,
    Fragen::TFragen& AFragen)
    : TSimpleKDSListe(AOwner), fFragenBedingungen(AFragenBedingungen), fFragen(AFragen) {
  LadeListe();
}

void TFragenDerenAntwortIchBedinge::LadeListe() {
  for (const auto& B : fFragenBedingungen.Items()) {
    // Done first: a missing question raises here, before an index entry is created for it.
    fFragen.Items().Get(B.VorgabeFrageID()).SetIstBedinger(true);
    // Stores a pointer to the item, so the conditions list must outlive this index.
    fItems.GetOrAdd(B.VorgabeFrageID()).push_back(&B);
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::FragenDerenAntwortIchBedinge
