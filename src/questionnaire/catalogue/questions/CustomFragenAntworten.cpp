/*
 * Loads the links between questions and answers, one record per link ID. The column names are all
 * fixed here, so LadeListe depends on a derived class only for the query.
 */
#include "questionnaire/catalogue/questions/CustomFragenAntworten.h"

namespace Qvz::Models::CustomFragenAntworten {

void TCustomFragenAntworten::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, frage = 0, antwort = 0, kat = 0, sort = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      frage = s.Index("FrageID");
      antwort = s.Index("AntwortID");
      kat = s.Index("KatalogID");
      sort = s.Index("Sortierung");
    }
    const int vID = z.Integer(id);
    // The key is the link's ID and not the answer's, so the same answer can belong to several
    // questions.
    if (!fItems.ContainsKey(vID)) {
      auto a = std::make_unique<TFrageAntwort>();
      a->FID = vID;
      a->fFrageID = z.Integer(frage);
      a->FAntwortID = z.Integer(antwort);
      a->FKatalogID = z.Integer(kat);
      // Read as a floating-point number so that a position such as 1.5, between 1 and 2, is kept.
      a->FSortierung = static_cast<float>(z.Float(sort));
      fItems.AddOrSetValue(vID, std::move(a));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomFragenAntworten
