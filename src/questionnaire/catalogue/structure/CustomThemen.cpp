/*
 * Loads topics by ID from the dataset of a derived class, then adds an empty topic under 0, which
 * is therefore there even when the table has no rows. Assign copies a topic's own fields into an
 * existing record.
 */
#include "questionnaire/catalogue/structure/CustomThemen.h"

namespace Qvz::Models::CustomThemen {

void TThema::Assign(const TThema& AThema) {
  fID = AThema.fID;
  fBezeichnung = AThema.fBezeichnung;
  fNummer = AThema.fNummer;
  fSortierung = AThema.fSortierung;
  fWiederholbar = AThema.fWiederholbar;
}

void TCustomThemen::LadeListe() {
  {
    // The inner block releases the dataset before the empty topic is added.
    auto Q = GetMyDataset();
    CustomKDSListe::TSpalten s(*Q);
    CustomKDSListe::TZeile z{*Q};
    std::size_t id = 0, bez = 0, nr = 0, sort = 0, wdh = 0;
    for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
      if (first) {
        id = s.Index("ID");
        bez = s.Index(fBezeichnungFld);
        nr = s.Index("Nummer");
        sort = s.Index("Sortierung");
        wdh = s.Index(fWiederholbarFld);
      }
      const int vID = z.Integer(id);
      // Later rows with a known ID are skipped, keeping the first.
      if (!fItems.ContainsKey(vID)) {
        auto t = std::make_unique<TThema>();
        t->fID = vID;
        t->fBezeichnung = z.Trimmed(bez);
        t->fNummer = z.Trimmed(nr);
        t->fSortierung = z.Integer(sort);
        t->fWiederholbar = z.Boolean(wdh);
        fItems.AddOrSetValue(vID, std::move(t));
      }
      DoSendCountInfo();
    }
  }
  // Questions without topic find this one; a row with ID 0 gives way to it.
  fItems.AddOrSetValue(0, std::make_unique<TThema>());
}

}  // namespace Qvz::Models::CustomThemen
