/*
 * Supplies the query and column names for the single answers, each row carrying its package's ID
 * beside its labels.
 */
#include "questionnaire/catalogue/answers/Antworten.h"

namespace Qvz::Models::Antworten {

TAntworten::TAntworten(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                       std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomAntworten(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // The vtable is this class's own only from here on, so the overrides can be reached.
  Initialisiere();
}

std::unique_ptr<TAntworten::TADOQuery> TAntworten::GetMyDataset() {
  return OeffneQuery("Select * from KatalogAntworten ");
}

void TAntworten::DefineFeldNamen() {
  // These members belong to the base, which knows the columns only by the names set here.
  fBezeichnungFld = "Bezeichnung";
  fBerichtswesenAntwortFld = "BerichtswesenAntwort";
  fAntwortPaketIDFld = "AntwortPaketID";
  fIndividuellerWertFld = "IndividuellerWert";
  fIndividuelleBezeichnungFld = "IndividuelleBezeichnung";
}

}  // namespace Qvz::Models::Antworten
