/*
 * Groups the questions of repeatable topics under their topic ID in one pass over the question
 * list, run by the constructor. The index stores pointers and no copies, so AFragen must outlive
 * this object.
 */
#include "questionnaire/catalogue/indexes/MeineWiederholer.h"

namespace Qvz::Models::MeineWiederholer {

TMeineWiederholer::TMeineWiederholer(TKDSStammdaten* AOwner,
                                     const CustomFragen::TCustomFragen& AFragen,
                                     const CustomThemen::TCustomThemen& AThemen)
    : TSimpleKDSListe(AOwner), fFragen(AFragen), fThemen(AThemen) {
  LadeListe();
}

void TMeineWiederholer::LadeListe() {
  for (const auto& Q : fFragen.Items()) {
    const CustomThemen::TThema* thema = fThemen.Items().Find(Q.ThemaID());
    if (thema && thema->Wiederholbar()) {
      fItems.GetOrAdd(thema->ID()).push_back(&Q);
    }
    // Runs for questions that were left out as well.
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::MeineWiederholer
