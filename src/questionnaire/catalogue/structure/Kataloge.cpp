/*
 * Completes the catalogue list with its query and the names of three columns.
 */
#include "questionnaire/catalogue/structure/Kataloge.h"

namespace Qvz::Models::Kataloge {

TKataloge::TKataloge(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                     std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomKataloge(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Initialisation waits for this constructor body; during the base constructor, virtual calls
  // would stop at the base's versions.
  Initialisiere();
}

std::unique_ptr<TKataloge::TADOQuery> TKataloge::GetMyDataset() {
  return OeffneQuery("Select * from Kataloge");
}

void TKataloge::DefineFeldNamen() {
  fBezeichnungFld = "Bezeichnung";
  fHintergrundfarbeFld = "HintergrundFarbe";
  fFuerEinrichtungenFld = "FuerEinrichtungen";
}

}  // namespace Qvz::Models::Kataloge
