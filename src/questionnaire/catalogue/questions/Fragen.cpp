/*
 * Connects the question loader to its table: GetMyDataset opens the query, and DefineFeldNamen
 * sets the twelve column names that TCustomFragen::LadeListe takes from members. The names must be
 * in place before the first row is read.
 */
#include "questionnaire/catalogue/questions/Fragen.h"

namespace Qvz::Models::Fragen {

TFragen::TFragen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                 std::string ADatenPfad, TDateTime AGueltigAm)
    : TCustomFragen(AOwner, std::move(AConnection), std::move(ADatenPfad), AGueltigAm) {
  // Belongs in this body, since a call from a base constructor would miss the overrides below.
  Initialisiere();
}

std::unique_ptr<TFragen::TADOQuery> TFragen::GetMyDataset() {
  // The statement does not restrict GueltigVon or GueltigBis; IstFrageZumZeitpunktGueltig tests
  // them per question.
  return OeffneQuery("Select * from KatalogFragen");
}

void TFragen::DefineFeldNamen() {
  FNachDemSammelnLoeschenFld = "NachDemSammelnLoeschen";
  FUebernahmeDerAntwortFld = "UebernahmeDerAntwort";
  FReferenzAnzeigenFld = "ReferenzAnzeigen";
  FReferenzFrageIDFld = "ReferenzFrageID";
  FURLStichwortFld = "URLStichwort";
  FIstPflichtfeldFld = "IstPflichtfeld";
  FAntwortTypIDFld = "AntwortTypID";
  FExportBezeichnungFld = "ExportBezeichnung";
  FAntwortVorgabeFld = "AntwortVorgabe";
  fReferenzInfoIDFld = "ReferenzInfoID";
  fDokuZeitPunktFld = "DokuZeitPunkt";
  fIstMasterfrageFld = "IstMasterFrage";
}

}  // namespace Qvz::Models::Fragen
