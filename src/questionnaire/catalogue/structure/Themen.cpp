/*
 * Ties the topic list to its table and to two column names.
 */
#include "questionnaire/catalogue/structure/Themen.h"

namespace Qvz::Models::Themen {

TThemen::TThemen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                 std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomThemen(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Left to the most derived class, whose overrides are not yet active while the base constructor
  // runs.
  Initialisiere();
}

std::unique_ptr<TThemen::TADOQuery> TThemen::GetMyDataset() {
  return OeffneQuery("Select * from KatalogThemen ");
}

void TThemen::DefineFeldNamen() {
  fBezeichnungFld = "Bezeichnung";
  fWiederholbarFld = "Wiederholbar";
}

}  // namespace Qvz::Models::Themen
