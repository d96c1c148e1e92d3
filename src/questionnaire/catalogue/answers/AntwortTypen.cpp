/*
 * Names the table and columns from which answer types are read, limits and conditional or optional
 * labels included.
 */
#include "questionnaire/catalogue/answers/AntwortTypen.h"

namespace Qvz::Models::AntwortTypen {

TAntwortTypen::TAntwortTypen(TKDSStammdaten* AOwner,
                             std::shared_ptr<Data::TADOConnection> AConnection,
                             std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomAntwortTypen(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  Initialisiere();
}

std::unique_ptr<TAntwortTypen::TADOQuery> TAntwortTypen::GetMyDataset() {
  // There is no WHERE clause, so AGueltigAm does not narrow the rows here; without ORDER BY their
  // order is up to the database.
  return OeffneQuery("Select * from KatalogAntwortTypen ");
}

void TAntwortTypen::DefineFeldNamen() {
  // The statement selects *, so it still runs after a column is renamed; these strings must be
  // changed along with the table.
  fBezeichnungFld = "Bezeichnung";
  fSQLFeldNameFld = "SQLFeldName";
  fBedingteBezeichnungFld = "BedingteBezeichnung";
  fOptionaleBezeichnungFld = "OptionaleBezeichnung";
  fMaximumFld = "Maximum";
  fBedingterWertFld = "BedingterWert";
  fOptionalerWertFld = "OptionalerWert";
  fMinimumFld = "Minimum";
  fDBaseFeldNameFld = "DBaseFeldName";
  fAnzahlNachKommaStellenFld = "AnzahlNachKommaStellen";
  fFormatierungFld = "Formatierung";
}

}  // namespace Qvz::Models::AntwortTypen
