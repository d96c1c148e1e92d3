/*
 * Loads the answer options row by row into a dictionary keyed by ID; a repeated ID keeps its first
 * row.
 */
#include "questionnaire/catalogue/answers/CustomAntworten.h"

namespace Qvz::Models::CustomAntworten {

void TCustomAntworten::LadeListe() {
  // Declared first so that it is destroyed last, after the two readers built on it.
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, wert = 0, bez = 0, bw = 0, paket = 0, iwert = 0, ibez = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      wert = s.Index("Wert");
      bez = s.Index(fBezeichnungFld);
      bw = s.Index(fBerichtswesenAntwortFld);
      paket = s.Index(fAntwortPaketIDFld);
      iwert = s.Index(fIndividuellerWertFld);
      ibez = s.Index(fIndividuelleBezeichnungFld);
    }
    const int vID = z.Integer(id);
    if (!fItems.ContainsKey(vID)) {
      auto a = std::make_unique<TAntwort>();
      a->fID = vID;
      a->fWert = z.Trimmed(wert);
      a->fBezeichnung = z.Trimmed(bez);
      a->fBerichtswesenAntwort = z.Text(bw);
      a->fAntwortPaketID = z.Integer(paket);
      a->fIndividuellerWert = z.Trimmed(iwert);
      a->fIndividuelleBezeichnung = z.Trimmed(ibez);
      // The display order is not read here: it stays 0 until SetSortierung is called.
      fItems.AddOrSetValue(vID, std::move(a));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomAntworten
