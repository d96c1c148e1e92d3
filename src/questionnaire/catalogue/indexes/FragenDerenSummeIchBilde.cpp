/*
 * Indexes dependency rows by source question, but only for questions of two base types, and flags
 * those questions as summands.
 */
#include "questionnaire/catalogue/indexes/FragenDerenSummeIchBilde.h"

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"

namespace Qvz::Models::FragenDerenSummeIchBilde {

using namespace CustomAntwortTypen;

TFragenDerenSummeIchBilde::TFragenDerenSummeIchBilde(
    TKDSStammdaten* AOwner,
    const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
        AAntwortenAbhaengigkeiten,
    CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner),
      fAntwortenAbhaengigkeiten(AAntwortenAbhaengigkeiten),
      fFragen(AFragen) {
  LadeListe();
}

void TFragenDerenSummeIchBilde::LadeListe() {
  for (const auto& R : fAntwortenAbhaengigkeiten.Items()) {
    CustomFragen::TFrage& F = fFragen.Items().Get(R.VorgabeFrageID());
    const std::string& basisTyp = F.AntwortTyp().BasisTyp();
    // Compares contents, as the left side is a std::string. A row whose source question has base
    // type "Text" adds neither flag nor entry.
    if (basisTyp == btZahl || basisTyp == btAuswahlDefinierterAntworten) {
      F.SetIstSummand(true);
      // Points to an item of the dependency list, which must outlive this index.
      fItems.GetOrAdd(R.VorgabeFrageID()).push_back(&R);
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::FragenDerenSummeIchBilde
