/*
 * Groups the releases by catalogue in a single pass while the object is constructed.
 */
#include "questionnaire/catalogue/indexes/MeineKatalogFreigaben.h"

namespace Qvz::Models::MeineKatalogFreigaben {

TMeineKatalogFreigaben::TMeineKatalogFreigaben(
    TKDSStammdaten* AOwner,
    const CustomKatalogFreigaben::TCustomKatalogFreigaben& AKatalogFreigaben)
    : TSimpleKDSListe(AOwner), fKatalogFreigaben(AKatalogFreigaben) {
  LadeListe();
}

void TMeineKatalogFreigaben::LadeListe() {
  for (const auto& F : fKatalogFreigaben.Items()) {
    // Keeps table order within a catalogue; one without releases gets no entry.
    fItems.GetOrAdd(F.KatalogID()).push_back(&F);
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::MeineKatalogFreigaben
