/*
 * Moves one patient's PatientenInfo row between the database and the members. A load prepares the
 * statement, names the update table, opens the query and copies the columns with
 * GetFieldsFromQuery; SetFieldsToQuery is the way back, so a new column has to be added to both.
 * Edit turns into an insert when there is no row to edit, and ValidateData keeps a patient from
 * getting a second row. The loads, Edit and SetFieldsToQuery share FQuery, so a new load replaces
 * the statement used before.
 */
#include "questionnaire/engine/PatientenInfo.h"

#include "base/Exceptions.h"

namespace Qvz::Models::PatientenInfo {
namespace {

using Data::TQvzADOQuery;

// A completion date of 0 or less means "not completed" and is stored as null.
void SetzeVollstaendigAm(TQvzADOQuery& AQuery, const char* AFeld, TDateTime AWert) {
  if (AWert.Value > 0)
    AQuery.FieldByName(AFeld).SetAsDateTime(AWert);
  else
    AQuery.FieldByName(AFeld).SetNull();
}

}  // namespace

TPatientenInfo::TPatientenInfo(std::shared_ptr<Data::TADOConnection> AConnection)
    : TDBObject(std::move(AConnection)) {}

TPatientenInfo::~TPatientenInfo() = default;

void TPatientenInfo::PrepareSQLForLoadFromID(int AID) {
  SetQuery("SELECT * FROM PatientenInfo WHERE id = :ID ");
  FQuery->ParamByName("ID").SetInteger(AID);
}

// Puts the statement into FQuery without opening it; LoadFromPatientID does that once the update
// table is set.
void TPatientenInfo::PrepareSQLForLoadFromPatientID(int APatientID) {
  SetQuery("SELECT * FROM PatientenInfo WHERE PatientID = :PatientID ");
  FQuery->ParamByName("PatientID").SetInteger(APatientID);
}

// The statement comes from a virtual method, so a subclass can select differently and keep the
// remaining steps. The columns can be read only after Open.
void TPatientenInfo::LoadFromID(int AID) {
  PrepareSQLForLoadFromID(AID);
  FQuery->SetUpdateTable("PatientenInfo", "ID");
  FQuery->Open();
  GetFieldsFromQuery(*FQuery);
}

void TPatientenInfo::LoadFromPatientID(int APatientID) {
  PrepareSQLForLoadFromPatientID(APatientID);
  FQuery->SetUpdateTable("PatientenInfo", "ID");
  FQuery->Open();
  GetFieldsFromQuery(*FQuery);
  // Set again after the columns were read, because without a row they cannot supply the patient.
  // Edit and ValidateData depend on this number for a patient who has no row yet.
  fPatientID = APatientID;
}

void TPatientenInfo::LoadFromPatNr(const std::string& /*APatNr*/) {}

void TPatientenInfo::GetFieldsFromQuery(TQvzADOQuery& AQuery) {
  const auto F = [&AQuery](const char* AName) -> Data::TField& {
    return AQuery.FieldByName(AName);
  };
  // The ID is taken from the record's own query only. When another query is handed in, the other
  // members are filled from it and FID keeps its value.
  if (&AQuery == FQuery.get()) FID = F("ID").AsInteger();
  fPatientID = F("PatientID").AsInteger();
  fBadoStatus = F("BadoStatus").AsString();
  fBadoWertung = F("BadoWertung").AsInteger();
  FBadoVollstaendigAm = F("BadoVollstaendigAm").AsDateTime();
  fEBericht = F("EBericht").AsString();
  fFreieVollstaendigAm = F("FreieVollstaendigAm").AsDateTime();
  FMedizindokuVollstaendigAm = F("MedizindokuVollstaendigAm").AsDateTime();
  fWirdKontaktZahlManuellErfasst = F("WirdKontaktZahlManuellErfasst").AsBoolean();
  fWirdKontaktZahlFaceToFaceManuellErfasst =
      F("WirdKontaktZahlFaceToFaceManuellErfasst").AsBoolean();
  fWirdKontaktZahlTelefonischManuellErfasst =
      F("WirdKontaktZahlTelefonischManuellErfasst").AsBoolean();
  fWirdKontaktZahlChatMessengerManuellErfasst =
      F("WirdKontaktZahlChatMessengerManuellErfasst").AsBoolean();
  fWirdKontaktZahlVideoManuellErfasst = F("WirdKontaktZahlVideoManuellErfasst").AsBoolean();
  fWirdKontaktZahlSchriftlichEMailManuellErfasst =
      F("WirdKontaktZahlSchriftlichEMailManuellErfasst").AsBoolean();
  fKatamneseVollstaendigAm = F("KatamneseVollstaendigAm").AsDateTime();
  fKDSGeaendertAm = F("KDSGeaendertAm").AsDateTime();
  fKDSGeaendertVonID = F("KDSGeaendertVonID").AsInteger();
  fKATGeaendertAm = F("KATGeaendertAm").AsDateTime();
  fKATGeaendertVonID = F("KATGeaendertVonID").AsInteger();
  fERWGeaendertAm = F("ERWGeaendertAm").AsDateTime();
  fERWGeaendertVonID = F("ERWGeaendertVonID").AsInteger();
  fMEDGeaendertAm = F("MEDGeaendertAm").AsDateTime();
  fMEDGeaendertVonID = F("MEDGeaendertVonID").AsInteger();
  fDIAGGeaendertAm = F("DIAGGeaendertAm").AsDateTime();
  fDIAGGeaendertVonID = F("DIAGGeaendertVonID").AsInteger();
  fImportiertAm = F("ImportiertAm").AsDateTime();
  fImportiertVon = F("ImportiertVon").AsString();
}

// Writes into the current row of FQuery, which must therefore exist. The ID is not among the
// columns written. The four completion dates go through SetzeVollstaendigAm, while the change
// stamps and the import date are written as they are.
void TPatientenInfo::SetFieldsToQuery() {
  auto& Q = *FQuery;
  const auto F = [&Q](const char* AName) -> Data::TField& { return Q.FieldByName(AName); };
  F("PatientID").SetAsInteger(fPatientID);
  F("BadoStatus").SetAsString(fBadoStatus);
  F("BadoWertung").SetAsInteger(fBadoWertung);
  SetzeVollstaendigAm(Q, "BadoVollstaendigAm", FBadoVollstaendigAm);
  F("EBericht").SetAsString(fEBericht);
  SetzeVollstaendigAm(Q, "FreieVollstaendigAm", fFreieVollstaendigAm);
  SetzeVollstaendigAm(Q, "MedizindokuVollstaendigAm", FMedizindokuVollstaendigAm);
  F("WirdKontaktZahlManuellErfasst").SetAsBoolean(fWirdKontaktZahlManuellErfasst);
  F("WirdKontaktZahlFaceToFaceManuellErfasst")
      .SetAsBoolean(fWirdKontaktZahlFaceToFaceManuellErfasst);
  F("WirdKontaktZahlTelefonischManuellErfasst")
      .SetAsBoolean(fWirdKontaktZahlTelefonischManuellErfasst);
  F("WirdKontaktZahlChatMessengerManuellErfasst")
      .SetAsBoolean(fWirdKontaktZahlChatMessengerManuellErfasst);
  F("WirdKontaktZahlVideoManuellErfasst").SetAsBoolean(fWirdKontaktZahlVideoManuellErfasst);
  F("WirdKontaktZahlSchriftlichEMailManuellErfasst")
      .SetAsBoolean(fWirdKontaktZahlSchriftlichEMailManuellErfasst);
  SetzeVollstaendigAm(Q, "KatamneseVollstaendigAm", fKatamneseVollstaendigAm);
  F("KDSGeaendertAm").SetAsDateTime(fKDSGeaendertAm);
  F("KDSGeaendertVonID").SetAsInteger(fKDSGeaendertVonID);
  F("KATGeaendertAm").SetAsDateTime(fKATGeaendertAm);
  F("KATGeaendertVonID").SetAsInteger(fKATGeaendertVonID);
  F("ERWGeaendertAm").SetAsDateTime(fERWGeaendertAm);
  F("ERWGeaendertVonID").SetAsInteger(fERWGeaendertVonID);
  F("MEDGeaendertAm").SetAsDateTime(fMEDGeaendertAm);
  F("MEDGeaendertVonID").SetAsInteger(fMEDGeaendertVonID);
  F("DIAGGeaendertAm").SetAsDateTime(fDIAGGeaendertAm);
  F("DIAGGeaendertVonID").SetAsInteger(fDIAGGeaendertVonID);
  F("ImportiertAm").SetAsDateTime(fImportiertAm);
  F("ImportiertVon").SetAsString(fImportiertVon);
}

// With the status cleared, GetIsEmpty answers true again. The patient ID becomes 0, which
// ValidateData refuses, so a patient has to be set before the record can pass validation.
void TPatientenInfo::Initialize() {
  fPatientID = 0;
  fBadoStatus.clear();
  fEBericht.clear();
  fBadoWertung = 0;
  FBadoVollstaendigAm = TDateTime(0);
  fFreieVollstaendigAm = TDateTime(0);
  FMedizindokuVollstaendigAm = TDateTime(0);
  fKatamneseVollstaendigAm = TDateTime(0);
}

void TPatientenInfo::Edit() {
  TDBObject::Edit();
  // The query is in edit state only if the base class found a row to edit. In any other state the
  // record continues as an insert.
  if (FQuery->State() == Data::TDataSetState::dsEdit) return;
  // Kept aside across Insert and put back, so that the new row belongs to the same patient even if
  // the insert resets the members.
  const int patientID = fPatientID;
  Insert();
  fPatientID = patientID;
}

void TPatientenInfo::ValidateData() {
  if (fPatientID == 0)
    throw EQvzError("Die PatientID wurde nicht übergeben. Speichern nicht möglich.");
  // A record with an ID already has its row, and the search below would find that very row and
  // reject it. Only new records are checked for a duplicate.
  if (FID != 0) return;
  // A second record on the same connection does the search, so this record's query and entered
  // values stay untouched. An ID other than 0 afterwards means that a row was found.
  TPatientenInfo vorhanden(FConnection);
  vorhanden.LoadFromPatientID(fPatientID);
  if (vorhanden.ID() != 0)
    throw EQvzError("Zu dieser PatientenID wurde bereits ein Datensatz angelegt.");
}

// Date and status change together here. A date value of 45000 gives "Vollständig", 0 gives
// "Unvollständig". Loading does not pass through this method, so a status read from the row is
// kept even if it differs from both texts.
void TPatientenInfo::SetBadoVollstaendigAm(TDateTime AValue) {
  FBadoVollstaendigAm = AValue;
  fBadoStatus = AValue.Value > 0 ? "Vollständig" : "Unvollständig";
}

// Uses a query of its own, so the open row in FQuery is not disturbed. Each call with a valid ID
// goes to the database, as nothing is cached. An ID without a user gives an empty name, just as an
// ID below 1 does.
std::string TPatientenInfo::GetAnzeigeName(int AID) const {
  if (AID < 1) return {};
  Data::TQvzADOQuery q(FConnection);
  q.SetSQL("Select Anzeigename from rvBenutzer where ID = :ID");
  q.ParamByName("ID").SetInteger(AID);
  q.Open();
  return q.Eof() ? std::string() : q.FieldByName("Anzeigename").AsString();
}

}  // namespace Qvz::Models::PatientenInfo
