/*
 * Gives the release list the table to read and the two columns that hold its texts.
 */
#include "questionnaire/catalogue/structure/KatalogFreigaben.h"

namespace Qvz::Models::KatalogFreigaben {

TKatalogFreigaben::TKatalogFreigaben(TKDSStammdaten* AOwner,
                                     std::shared_ptr<Data::TADOConnection> AConnection,
                                     std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomKatalogFreigaben(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // At this point the object is a complete TKatalogFreigaben, so virtual calls made from here
  // arrive at its own overrides.
  Initialisiere();
}

std::unique_ptr<TKatalogFreigaben::TADOQuery> TKatalogFreigaben::GetMyDataset() {
  return OeffneQuery("Select * from KatalogFreigaben ");
}

void TKatalogFreigaben::DefineFeldNamen() {
  fBezeichnungFld = "Bezeichnung";
  fFreigabeTypFld = "FreigabeTyp";
}

}  // namespace Qvz::Models::KatalogFreigaben
