/*
 * Copies chapters and loads them from the query that GetMyDataset returns. LadeListe stores one
 * TKapitel per distinct ID and takes the designation from the column named in fBezeichnungFld,
 * which must be set beforehand.
 */
#include "questionnaire/catalogue/structure/CustomKapitel.h"

namespace Qvz::Models::CustomKapitel {

void TKapitel::Assign(const TKapitel& AKapitel) {
  // The ID is overwritten too, so a chapter stored in a list under its old ID would no longer
  // match its key.
  fID = AKapitel.fID;
  fBezeichnung = AKapitel.fBezeichnung;
  fNummer = AKapitel.fNummer;
  fSortierung = AKapitel.fSortierung;
}

void TCustomKapitel::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, bez = 0, nr = 0, sort = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      bez = s.Index(fBezeichnungFld);
      nr = s.Index("Nummer");
      sort = s.Index("Sortierung");
    }
    const int vID = z.Integer(id);
    // A repeated ID leaves the chapter loaded first unchanged.
    if (!fItems.ContainsKey(vID)) {
      auto k = std::make_unique<TKapitel>();
      k->fID = vID;
      k->fBezeichnung = z.Trimmed(bez);
      k->fNummer = z.Trimmed(nr);
      k->fSortierung = z.Integer(sort);
      fItems.AddOrSetValue(vID, std::move(k));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomKapitel
