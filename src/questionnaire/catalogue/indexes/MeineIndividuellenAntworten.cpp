/*
 * Gathers the answer dependency rows whose question has the base type
 * btIndividuellUeberAbhaengigkeiten. The constructor walks the table once and keeps pointers to
 * the matching rows.
 */
#include "questionnaire/catalogue/indexes/MeineIndividuellenAntworten.h"

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"

namespace Qvz::Models::MeineIndividuellenAntworten {

using namespace CustomAntwortTypen;

// The base class gets a null owner, so code added here cannot rely on Owner().
TMeineIndividuellenAntworten::TMeineIndividuellenAntworten(
    const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
        AAntwortenAbhaengigkeiten,
    CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(nullptr),
      fAntwortenAbhaengigkeiten(AAntwortenAbhaengigkeiten),
      fFragen(AFragen) {
  LadeListe();
}

void TMeineIndividuellenAntworten::LadeListe() {
  for (const auto& R : fAntwortenAbhaengigkeiten.Items()) {
    CustomFragen::TFrage& F = fFragen.Items().Get(R.FrageID());
    const std::string& basisTyp = F.AntwortTyp().BasisTyp();
    // A question with rows but another base type gets no entry at all.
    if (basisTyp == btIndividuellUeberAbhaengigkeiten) {
      fItems.GetOrAdd(R.FrageID()).push_back(&R);
    }
  }
}

}  // namespace Qvz::Models::MeineIndividuellenAntworten
