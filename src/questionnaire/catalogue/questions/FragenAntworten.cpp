/*
 * Opens the link table for the inherited LadeListe, which finds its columns without help from this
 * class.
 */
#include "questionnaire/catalogue/questions/FragenAntworten.h"

namespace Qvz::Models::FragenAntworten {

TFragenAntworten::TFragenAntworten(TKDSStammdaten* AOwner,
                                   std::shared_ptr<Data::TADOConnection> AConnection,
                                   std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomFragenAntworten(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Placed in the derived body so that virtual calls made from here reach this class's
  // GetMyDataset.
  Initialisiere();
}

std::unique_ptr<TFragenAntworten::TADOQuery> TFragenAntworten::GetMyDataset() {
  return OeffneQuery("Select * from KatalogFragenAntworten ");
}

void TFragenAntworten::DefineFeldNamen() {
  // Every column is read by its fixed name.
}

}  // namespace Qvz::Models::FragenAntworten
