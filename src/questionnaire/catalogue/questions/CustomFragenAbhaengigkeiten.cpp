/*
 * Reads the visibility rules into records keyed by rule ID, without evaluating or sorting them.
 * LadeListe mixes fixed column names with six names held in members, which must be set first.
 * Reihenfolge and TermNummer are carried along as plain data for the code that evaluates the
 * rules.
 */
#include "questionnaire/catalogue/questions/CustomFragenAbhaengigkeiten.h"

namespace Qvz::Models::CustomFragenAbhaengigkeiten {

void TCustomFragenAbhaengigkeiten::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, verkn = 0, op = 0, reihe = 0, vorgabe = 0, term = 0, vergleich = 0, frage = 0,
              antwort = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      verkn = s.Index(fVerknuepfungFld);
      op = s.Index(fVergleichsOperatorFld);
      reihe = s.Index(fReihenfolgeFld);
      vorgabe = s.Index(fVorgabeFrageIDFld);
      term = s.Index(fTermNummerFld);
      vergleich = s.Index(fVergleichsFrageIDFld);
      frage = s.Index("FrageID");
      antwort = s.Index("Antwort");
    }
    const int vID = z.Integer(id);
    // The key is the rule's own ID, so several rules for one question are all kept and only a
    // repeated rule ID is dropped.
    if (!fItems.ContainsKey(vID)) {
      auto a = std::make_unique<TFragenAbhaengigkeit>();
      a->FID = vID;
      a->fVerknuepfung = z.Trimmed(verkn);
      a->fVergleichsOperator = z.Trimmed(op);
      a->fReihenfolge = z.Integer(reihe);
      a->fVorgabeFrageID = z.Integer(vorgabe);
      a->fTermNummer = z.Integer(term);
      a->fVergleichsFrageID = z.Integer(vergleich);
      a->fFrageID = z.Integer(frage);
      a->fAntwort = z.Trimmed(antwort);
      // Ownership passes to the list; the local pointer is null afterwards.
      fItems.AddOrSetValue(vID, std::move(a));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomFragenAbhaengigkeiten
