/*
 * Groups the alternatives by question, in table order, during construction, and flags each
 * question that has some.
 */
#include "questionnaire/catalogue/indexes/MeineAlternativen.h"

namespace Qvz::Models::MeineAlternativen {

TMeineAlternativen::TMeineAlternativen(
    TKDSStammdaten* AOwner,
    const CustomAlternativFragen::TCustomAlternativFragen& AAlternativFragen,
    CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner), fAlternativFragen(AAlternativFragen), fFragen(AFragen) {
  LadeListe();
}

void TMeineAlternativen::LadeListe() {
  for (const auto& A : fAlternativFragen.Items()) {
    // TMeineVorgabeAntworten tests this flag before it looks up alternatives, so this index has to
    // be built first.
    fFragen.Items().Get(A.FrageID()).SetHatAlternativen(true);
    fItems.GetOrAdd(A.FrageID()).push_back(&A);
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::MeineAlternativen
