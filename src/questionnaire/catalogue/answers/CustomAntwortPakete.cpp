/*
 * Turns the query's rows into package objects keyed by ID, trimming the label and keeping the
 * first row of a repeated ID.
 */
#include "questionnaire/catalogue/answers/CustomAntwortPakete.h"

namespace Qvz::Models::CustomAntwortPakete {

void TCustomAntwortPakete::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, bez = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    // Columns are looked up once, on the first row; an empty result looks up none.
    if (first) {
      id = s.Index("ID");
      bez = s.Index(fBezeichnungFld);
    }
    const int vID = z.Integer(id);
    if (!fItems.ContainsKey(vID)) {
      auto a = std::make_unique<TAntwortPaket>();
      a->fID = vID;
      a->fBezeichnung = z.Trimmed(bez);
      fItems.AddOrSetValue(vID, std::move(a));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomAntwortPakete
