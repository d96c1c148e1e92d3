/*
 * Supplies the query and the two column names with which the inherited LadeListe reads the
 * conditions.
 */
#include "questionnaire/catalogue/questions/FragenBedingungen.h"

namespace Qvz::Models::FragenBedingungen {

TFragenBedingungen::TFragenBedingungen(TKDSStammdaten* AOwner,
                                       std::shared_ptr<Data::TADOConnection> AConnection,
                                       std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomFragenBedingungen(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Virtual calls reach the overrides below only once the base constructors have finished.
  Initialisiere();
}

std::unique_ptr<TFragenBedingungen::TADOQuery> TFragenBedingungen::GetMyDataset() {
  return OeffneQuery("Select * from KatalogFragenBedingungen ");
}

void TFragenBedingungen::DefineFeldNamen() {
  // LadeListe looks up its columns by the content of these two members, so they must be set before
  // it runs.
  fVergleichsOperatorFld = "VergleichsOperator";
  fVorgabeFrageIDFld = "VorgabeFrageID";
}

}  // namespace Qvz::Models::FragenBedingungen
