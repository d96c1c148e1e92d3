/*
 * Binds the general dependency list to its table: the constructor calls Initialisiere once the
 * base is built, GetMyDataset supplies all rows and columns, and DefineFeldNamen names the one
 * configurable column.
 */
#include "questionnaire/catalogue/answers/AntwortenAbhaengigkeiten.h"

namespace Qvz::Models::AntwortenAbhaengigkeiten {

TAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeiten(
    TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
    std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomAntwortenAbhaengigkeiten(AOwner, std::move(AConnection), std::move(ADatenPfad),
                                      AGueltigAm) {
  // Called here because a virtual call made during base construction would not reach this class's
  // overrides.
  Initialisiere();
}

std::unique_ptr<TAntwortenAbhaengigkeiten::TADOQuery> TAntwortenAbhaengigkeiten::GetMyDataset() {
  return OeffneQuery("Select * from KatalogAntwortenAbhaengigkeiten ");
}

void TAntwortenAbhaengigkeiten::DefineFeldNamen() { fVorgabeFrageIDFld = "VorgabeFrageID"; }

}  // namespace Qvz::Models::AntwortenAbhaengigkeiten
