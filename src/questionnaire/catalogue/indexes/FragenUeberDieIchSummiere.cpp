/*
 * Collects, for sum questions only, the answer dependency rows that name them, as pointers in
 * table order. The constructor fills the index in one pass over the table.
 */
#include "questionnaire/catalogue/indexes/FragenUeberDieIchSummiere.h"

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"

namespace Qvz::Models::FragenUeberDieIchSummiere {

using namespace CustomAntwortTypen;

TFragenUeberDieIchSummiere::TFragenUeberDieIchSummiere(
    TKDSStammdaten* AOwner,
    const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
        AAntwortenAbhaengigkeiten,
    CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner),
      fAntwortenAbhaengigkeiten(AAntwortenAbhaengigkeiten),
      fFragen(AFragen) {
  LadeListe();
}

void TFragenUeberDieIchSummiere::LadeListe() {
  for (const auto& R : fAntwortenAbhaengigkeiten.Items()) {
    // Looked up before the type test, so a missing question stops the build even if its row would
    // not be kept.
    CustomFragen::TFrage& F = fFragen.Items().Get(R.FrageID());
    const std::string& basisTyp = F.AntwortTyp().BasisTyp();
    if (basisTyp == btSumme || basisTyp == btSummeDerIndividualwerte) {
      fItems.GetOrAdd(R.FrageID()).push_back(&R);
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::FragenUeberDieIchSummiere
