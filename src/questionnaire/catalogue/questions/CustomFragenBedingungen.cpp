/*
 * Loads conditions as records keyed by condition ID; operator and expected answer are kept as
 * trimmed text and not interpreted here. Two column names come from members that must be set
 * before LadeListe runs.
 */
#include "questionnaire/catalogue/questions/CustomFragenBedingungen.h"

namespace Qvz::Models::CustomFragenBedingungen {

void TCustomFragenBedingungen::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, op = 0, vorgabe = 0, frage = 0, antwort = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      op = s.Index(fVergleichsOperatorFld);
      vorgabe = s.Index(fVorgabeFrageIDFld);
      frage = s.Index("FrageID");
      antwort = s.Index("Antwort");
    }
    const int vID = z.Integer(id);
    if (!fItems.ContainsKey(vID)) {
      auto b = std::make_unique<TFrageBedingung>();
      b->FID = vID;
      b->fVergleichsOperator = z.Trimmed(op);
      b->fVorgabeFrageID = z.Integer(vorgabe);
      b->fFrageID = z.Integer(frage);
      b->fAntwort = z.Trimmed(antwort);
      fItems.AddOrSetValue(vID, std::move(b));
    }
    // Stands outside the check above, so a row with a repeated ID is reported as well.
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomFragenBedingungen
