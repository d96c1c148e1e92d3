/*
 * Turns the result of GetMyDataset into TAlternativFrage records, one per distinct ID.
 * fExportBezeichnungFld must hold its column name before LadeListe runs; the other column names
 * are fixed here.
 */
#include "questionnaire/catalogue/questions/CustomAlternativFragen.h"

namespace Qvz::Models::CustomAlternativFragen {

void TCustomAlternativFragen::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, nr = 0, kat = 0, frage = 0, exp = 0, text = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    // Column positions hold for the whole result, so they are looked up once; an empty result
    // looks up none.
    if (first) {
      id = s.Index("ID");
      nr = s.Index("Nummer");
      kat = s.Index("KatalogID");
      frage = s.Index("FrageID");
      exp = s.Index(fExportBezeichnungFld);
      text = s.Index("FrageText");
    }
    const int vID = z.Integer(id);
    // The first row with an ID wins; a later duplicate is skipped.
    if (!fItems.ContainsKey(vID)) {
      auto a = std::make_unique<TAlternativFrage>();
      a->fID = vID;
      a->fNummer = z.Trimmed(nr);
      a->fKatalogID = z.Integer(kat);
      a->fFrageID = z.Integer(frage);
      a->fExportBezeichnung = z.Trimmed(exp);
      a->fFrageText = z.Trimmed(text);
      fItems.AddOrSetValue(vID, std::move(a));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomAlternativFragen
