/*
 * Reads the release rows of the dataset that a derived class supplies into a dictionary by ID,
 * normalising both texts on the way.
 */
#include "questionnaire/catalogue/structure/CustomKatalogFreigaben.h"

#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Models::CustomKatalogFreigaben {

using ClassHelper::Generics::AnsiUpperCase;
using ClassHelper::Generics::TStringHelper;

void TCustomKatalogFreigaben::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, kat = 0, typ = 0, bez = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    // Column positions are resolved at the first row and reused, so an empty result looks up no
    // column.
    if (first) {
      id = s.Index("ID");
      kat = s.Index("KatalogID");
      typ = s.Index(fFreigabeTypFld);
      bez = s.Index(fBezeichnungFld);
    }
    const int vID = z.Integer(id);
    // The first row of an ID wins; a duplicate still reaches DoSendCountInfo.
    if (!fItems.ContainsKey(vID)) {
      auto f = std::make_unique<TKatalogFreigabe>();
      f->fID = vID;
      f->fKatalogID = z.Integer(kat);
      f->fFreigabeTyp = TStringHelper(AnsiUpperCase(z.Text(typ))).Trim();
      f->fBezeichnung = TStringHelper(AnsiUpperCase(z.Text(bez))).Trim();
      fItems.AddOrSetValue(vID, std::move(f));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomKatalogFreigaben
