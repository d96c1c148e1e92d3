/*
 * Binds the alternative-question loader to its table by supplying the query and the one column
 * name that TCustomAlternativFragen::LadeListe takes from a member.
 */
#include "questionnaire/catalogue/questions/AlternativFragen.h"

namespace Qvz::Models::AlternativFragen {

TAlternativFragen::TAlternativFragen(TKDSStammdaten* AOwner,
                                     std::shared_ptr<Data::TADOConnection> AConnection,
                                     std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomAlternativFragen(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Called here and not in a base constructor, where virtual calls would not yet reach the
  // overrides of this class.
  Initialisiere();
}

std::unique_ptr<TAlternativFragen::TADOQuery> TAlternativFragen::GetMyDataset() {
  return OeffneQuery("Select * from KatalogAlternativFragen ");
}

void TAlternativFragen::DefineFeldNamen() { fExportBezeichnungFld = "ExportBezeichnung"; }

}  // namespace Qvz::Models::AlternativFragen
