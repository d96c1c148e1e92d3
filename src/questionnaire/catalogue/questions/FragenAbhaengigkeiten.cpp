/*
 * Gives the visibility-rule loader its query and the six column names it keeps in members. The
 * inherited LadeListe uses both, so the names have to be set before it reads the first row.
 */
#include "questionnaire/catalogue/questions/FragenAbhaengigkeiten.h"

namespace Qvz::Models::FragenAbhaengigkeiten {

TFragenAbhaengigkeiten::TFragenAbhaengigkeiten(TKDSStammdaten* AOwner,
                                               std::shared_ptr<Data::TADOConnection> AConnection,
                                               std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomFragenAbhaengigkeiten(AOwner, std::move(AConnection), std::move(ADatenPfad),
                                   AGueltigAm) {
  // While a base constructor runs, virtual calls do not yet reach GetMyDataset and DefineFeldNamen
  // of this class.
  Initialisiere();
}

std::unique_ptr<TFragenAbhaengigkeiten::TADOQuery> TFragenAbhaengigkeiten::GetMyDataset() {
  // Without ORDER BY the row order is not guaranteed; Reihenfolge carries the order as data.
  return OeffneQuery("Select * from KatalogFragenAbhaengigkeiten ");
}

void TFragenAbhaengigkeiten::DefineFeldNamen() {
  fVerknuepfungFld = "Verknuepfung";
  fVergleichsOperatorFld = "VergleichsOperator";
  fReihenfolgeFld = "Reihenfolge";
  fVorgabeFrageIDFld = "VorgabeFrageID";
  fTermNummerFld = "TermNummer";
  fVergleichsFrageIDFld = "VergleichsFrageID";
}

}  // namespace Qvz::Models::FragenAbhaengigkeiten
