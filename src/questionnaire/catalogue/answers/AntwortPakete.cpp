/*
 * Supplies the query and the label column for the answer packages, and runs the inherited
 * Initialisiere once the base is built.
 */
#include "questionnaire/catalogue/answers/AntwortPakete.h"

namespace Qvz::Models::AntwortPakete {

TAntwortPakete::TAntwortPakete(TKDSStammdaten* AOwner,
                               std::shared_ptr<Data::TADOConnection> AConnection,
                               std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomAntwortPakete(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Must stay in this body: during the base constructor, virtual calls would not reach the
  // overrides below.
  Initialisiere();
}

std::unique_ptr<TAntwortPakete::TADOQuery> TAntwortPakete::GetMyDataset() {
  return OeffneQuery("Select * from KatalogAntwortPakete ");
}

void TAntwortPakete::DefineFeldNamen() { fBezeichnungFld = "Bezeichnung"; }

}  // namespace Qvz::Models::AntwortPakete
