/*
 * Holds the row's values in plain members, which callers read and change through accessors without
 * touching the database. Loading fills them from the query, and SetFieldsToQuery hands them back
 * when the record is written. The overrides fit these steps into the life cycle of TDBObject,
 * which also supplies the query, the connection and the ID. The usual entry is LoadFromPatientID,
 * because it leaves the record tied to the patient even when no row exists, and Edit can then
 * create one.
 */
#pragma once
// The row of a patient in PatientenInfo: documentation status, completion dates, which
// contact counts are entered by hand, and change stamps per documentation area.
#include <memory>
#include <string>

#include "data/DBObject.h"

namespace Qvz::Models::PatientenInfo {

class TPatientenInfo : public TDBObject {
 public:
  explicit TPatientenInfo(std::shared_ptr<Data::TADOConnection> AConnection);
  ~TPatientenInfo() override;

  // Throws EQvzError when the patient ID is 0, or when a record without an ID meets a patient who
  // already has a row.
  void ValidateData() override;
  // Accepts a foreign query too, but it must offer all the columns read here except the ID, which
  // is taken from the record's own query only.
  void GetFieldsFromQuery(Data::TQvzADOQuery& AQuery) override;
  void SetFieldsToQuery() override;
  void Initialize() override;
  // Editing the record of a patient without a row starts an insert for that patient.
  void Edit() override;
  void LoadFromID(int AID) override;
  // Must leave FQuery with its statement and parameter set, since LoadFromID opens it directly
  // afterwards.
  virtual void PrepareSQLForLoadFromID(int AID);
  virtual void PrepareSQLForLoadFromPatientID(int APatientID);
  // Loads the patient's row; without one the record stays empty but belongs to the patient.
  virtual void LoadFromPatientID(int APatientID);
  // Loads nothing: rows are found by patient ID only.
  void LoadFromPatNr(const std::string& APatNr);
  // The display name of a user, for who changed an area; empty for IDs below 1.
  std::string GetAnzeigeName(int AID) const;
  // Judged by the status text alone: a record with other values filled in still counts as empty.
  // After SetBadoVollstaendigAm it is never empty, because even a date of 0 writes a status.
  bool GetIsEmpty() const { return fBadoStatus.empty(); }

  int PatientID() const { return fPatientID; }
  // Needed for a new record that was not loaded by patient ID, as ValidateData rejects 0.
  void SetPatientID(int AValue) { fPatientID = AValue; }
  // Has no setter of its own; apart from loading and Initialize, the status follows the completion
  // date.
  const std::string& BadoStatus() const { return fBadoStatus; }
  int BadoWertung() const { return fBadoWertung; }
  void SetBadoWertung(int AValue) { fBadoWertung = AValue; }
  TDateTime BadoVollstaendigAm() const { return FBadoVollstaendigAm; }
  // Also sets the status: "Vollständig" for a date, "Unvollständig" otherwise.
  void SetBadoVollstaendigAm(TDateTime AValue);
  const std::string& EBericht() const { return fEBericht; }
  void SetEBericht(std::string AValue) { fEBericht = std::move(AValue); }
  TDateTime FreieVollstaendigAm() const { return fFreieVollstaendigAm; }
  void SetFreieVollstaendigAm(TDateTime AValue) { fFreieVollstaendigAm = AValue; }
  TDateTime MedizindokuVollstaendigAm() const { return FMedizindokuVollstaendigAm; }
  void SetMedizindokuVollstaendigAm(TDateTime AValue) { FMedizindokuVollstaendigAm = AValue; }
  bool WirdKontaktZahlManuellErfasst() const { return fWirdKontaktZahlManuellErfasst; }
  void SetWirdKontaktZahlManuellErfasst(bool AValue) { fWirdKontaktZahlManuellErfasst = AValue; }
  // This flag and the four below have no setters: their values come from the row and go back to it
  // unchanged. Only the flag for the total count can be changed by callers.
  bool WirdKontaktZahlFaceToFaceManuellErfasst() const {
    return fWirdKontaktZahlFaceToFaceManuellErfasst;
  }
  bool WirdKontaktZahlTelefonischManuellErfasst() const {
    return fWirdKontaktZahlTelefonischManuellErfasst;
  }
  bool WirdKontaktZahlChatMessengerManuellErfasst() const {
    return fWirdKontaktZahlChatMessengerManuellErfasst;
  }
  bool WirdKontaktZahlVideoManuellErfasst() const { return fWirdKontaktZahlVideoManuellErfasst; }
  bool WirdKontaktZahlSchriftlichEMailManuellErfasst() const {
    return fWirdKontaktZahlSchriftlichEMailManuellErfasst;
  }
  TDateTime KatamneseVollstaendigAm() const { return fKatamneseVollstaendigAm; }
  void SetKatamneseVollstaendigAm(TDateTime AValue) { fKatamneseVollstaendigAm = AValue; }
  TDateTime KDSGeaendertAm() const { return fKDSGeaendertAm; }
  // Date and user of a stamp are set separately, here and for the other areas, so a caller
  // recording a change has to set both.
  void SetKDSGeaendertAm(TDateTime AValue) { fKDSGeaendertAm = AValue; }
  // Can be passed to GetAnzeigeName to show who made the change; the initial 0 gives an empty
  // name.
  int KDSGeaendertVonID() const { return fKDSGeaendertVonID; }
  void SetKDSGeaendertVonID(int AValue) { fKDSGeaendertVonID = AValue; }
  TDateTime KATGeaendertAm() const { return fKATGeaendertAm; }
  void SetKATGeaendertAm(TDateTime AValue) { fKATGeaendertAm = AValue; }
  int KATGeaendertVonID() const { return fKATGeaendertVonID; }
  void SetKATGeaendertVonID(int AValue) { fKATGeaendertVonID = AValue; }
  TDateTime ERWGeaendertAm() const { return fERWGeaendertAm; }
  void SetERWGeaendertAm(TDateTime AValue) { fERWGeaendertAm = AValue; }
  int ERWGeaendertVonID() const { return fERWGeaendertVonID; }
  void SetERWGeaendertVonID(int AValue) { fERWGeaendertVonID = AValue; }
  TDateTime MEDGeaendertAm() const { return fMEDGeaendertAm; }
  void SetMEDGeaendertAm(TDateTime AValue) { fMEDGeaendertAm = AValue; }
  int MEDGeaendertVonID() const { return fMEDGeaendertVonID; }
  void SetMEDGeaendertVonID(int AValue) { fMEDGeaendertVonID = AValue; }
  TDateTime DIAGGeaendertAm() const { return fDIAGGeaendertAm; }
  void SetDIAGGeaendertAm(TDateTime AValue) { fDIAGGeaendertAm = AValue; }
  int DIAGGeaendertVonID() const { return fDIAGGeaendertVonID; }
  void SetDIAGGeaendertVonID(int AValue) { fDIAGGeaendertVonID = AValue; }
  TDateTime ImportiertAm() const { return fImportiertAm; }
  void SetImportiertAm(TDateTime AValue) { fImportiertAm = AValue; }
  // Plain text, unlike the user IDs of the change stamps, so no lookup by GetAnzeigeName applies.
  const std::string& ImportiertVon() const { return fImportiertVon; }
  void SetImportiertVon(std::string AValue) { fImportiertVon = std::move(AValue); }

 private:
  // 0 means that no patient is assigned yet.
  int fPatientID = 0;
  std::string fBadoStatus;
  int fBadoWertung = 0;
  // As with the other completion dates, a value of 0 or less stands for "not completed" and
  // reaches the database as null.
  TDateTime FBadoVollstaendigAm;
  std::string fEBericht;
  TDateTime fFreieVollstaendigAm;
  TDateTime FMedizindokuVollstaendigAm;
  // The contact flags start as false, so a new record is written with no count marked as entered
  // by hand unless the total's setter was used.
  bool fWirdKontaktZahlManuellErfasst = false;
  bool fWirdKontaktZahlFaceToFaceManuellErfasst = false;
  bool fWirdKontaktZahlTelefonischManuellErfasst = false;
  bool fWirdKontaktZahlChatMessengerManuellErfasst = false;
  bool fWirdKontaktZahlVideoManuellErfasst = false;
  bool fWirdKontaktZahlSchriftlichEMailManuellErfasst = false;
  TDateTime fKatamneseVollstaendigAm;
  TDateTime fKDSGeaendertAm;
  int fKDSGeaendertVonID = 0;
  TDateTime fKATGeaendertAm;
  int fKATGeaendertVonID = 0;
  TDateTime fERWGeaendertAm;
  int fERWGeaendertVonID = 0;
  TDateTime fMEDGeaendertAm;
  int fMEDGeaendertVonID = 0;
  TDateTime fDIAGGeaendertAm;
  int fDIAGGeaendertVonID = 0;
  TDateTime fImportiertAm;
  std::string fImportiertVon;
};

}  // namespace Qvz::Models::PatientenInfo

namespace Qvz::Models {
using PatientenInfo::TPatientenInfo;
}
