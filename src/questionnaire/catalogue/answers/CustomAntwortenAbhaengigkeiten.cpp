/*
 * Loads the weighted links between questions into a dictionary keyed by the link's own ID, not by
 * either question, so one question may occur in several items.
 */
#include "questionnaire/catalogue/answers/CustomAntwortenAbhaengigkeiten.h"

namespace Qvz::Models::CustomAntwortenAbhaengigkeiten {

void TCustomAntwortenAbhaengigkeiten::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, vorgabe = 0, frage = 0, faktor = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      vorgabe = s.Index(fVorgabeFrageIDFld);
      frage = s.Index("FrageID");
      faktor = s.Index("Faktor");
    }
    const int vID = z.Integer(id);
    if (!fItems.ContainsKey(vID)) {
      auto a = std::make_unique<TAntwortenAbhaengigkeit>();
      a->FID = vID;
      a->fVorgabeFrageID = z.Integer(vorgabe);
      a->fFrageID = z.Integer(frage);
      // Read as a floating-point number, so a fractional weight such as 0.5 is not cut to an
      // integer.
      a->fFaktor = z.Float(faktor);
      fItems.AddOrSetValue(vID, std::move(a));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomAntwortenAbhaengigkeiten
