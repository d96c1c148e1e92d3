/*
 * Supplies the chapter list with its query and name column.
 */
#include "questionnaire/catalogue/structure/Kapitel.h"

namespace Qvz::Models::Kapitel {

TKapitel::TKapitel(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                   std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomKapitel(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Called from this constructor because virtual calls in a base constructor would not reach the
  // overrides below.
  Initialisiere();
}

std::unique_ptr<TKapitel::TADOQuery> TKapitel::GetMyDataset() {
  return OeffneQuery("Select * from KatalogKapitel ");
}

void TKapitel::DefineFeldNamen() { fBezeichnungFld = "Bezeichnung"; }

}  // namespace Qvz::Models::Kapitel
