#pragma once
// The source of a patient's database answers: the patient's master row and the answer text
// that a key of an answer type gives. The engine holds one and reaches it only through
// GetAntwortAusDB, so that its tests can put a double in its place.
#include <memory>
#include <string>
#include <string_view>

#include "base/DateTime.h"

namespace Qvz::Data {
class TADOConnection;
}
namespace QvzADODatabase {
class TQvzADOQuery;
class TField;
}  // namespace QvzADODatabase

namespace Qvz::Moduls::Fragen {

using QvzADODatabase::TField;
using QvzADODatabase::TQvzADOQuery;

class TCustomPatientDaten {
 public:
  // The data path and the client are part of the engine's uniform call and not needed here.
  TCustomPatientDaten(const std::string& ADatenPfad, const std::string& AMandantID,
                      int AMandantSQLID, TDateTime AGueltigAm,
                      std::shared_ptr<Data::TADOConnection> AConnection);
  virtual ~TCustomPatientDaten();
  TCustomPatientDaten(const TCustomPatientDaten&) = delete;
  TCustomPatientDaten& operator=(const TCustomPatientDaten&) = delete;

  // The answer text of key ADBFeldName for the patient, formatted with AFormatierung; the
  // empty text when the value is unknown or the key is not known. Errors of the database,
  // of an unknown patient and of values that do not convert pass to the caller.
  virtual std::string GetAntwortAusDB(int APatientID, const std::string& APatNr,
                                      const std::string& ADBFeldName,
                                      const std::string& AFormatierung);

  // The characters of a street name that a directory search compares: blank, "-", ".",
  // "A" to "Z", "Ä", "Ö", "Ü" and "ß"; everything else is dropped.
  static std::string GetNurZeichenAus(std::string_view AText);

 protected:
  // A source without master row, for one that answers in its own way.
  TCustomPatientDaten();

  // The source row's field, null when there is no source query or no such column.
  TField* FieldByName(const std::string& AName);
  // Whole years from birth to admission as text; empty when either date is missing.
  std::string GetAlterBeiAufnahme();

  // The operations a derived source implements; the source row is the source query. The
  // in-out age is in whole years, 0 or less when unknown. Those without a value here throw.
  virtual void SelectPatient(int APatientID, const std::string& APatNr);
  virtual int ErmittleKontaktZahl();
  virtual std::string ErmittleLaenderCode();
  virtual int GetInternalEntlassungsform();
  virtual std::string GetEinzugsgebiet(TQvzADOQuery& ADataset);
  virtual std::string GetErstdiagnose(TQvzADOQuery& ADataset, int& AAlter);
  virtual std::string GetWohnsituation(TQvzADOQuery& ADataset);
  virtual std::string GetArbeitssituation(TQvzADOQuery& ADataset);
  virtual std::string GetLebensunterhalt(TQvzADOQuery& ADataset);
  virtual std::string GetAlterBeiErstkonsum(TQvzADOQuery& ADataset, int& AAlter);
  virtual std::string GetDauerSeitErkrankung(TQvzADOQuery& ADataset);
  virtual std::string GetAntwortAusFragen(TQvzADOQuery& ADataset, int AEntlassungsFrageID,
                                          int AAufnahmeFrageID);
  virtual std::string GetDiagnose(TQvzADOQuery& ADataset);

  // Its calendar year is the evaluation year.
  TDateTime fGueltigAm;
  std::unique_ptr<TQvzADOQuery> fDataset;
  int fPatientID = 0;
  std::shared_ptr<Data::TADOConnection> FConnection;

 private:
  TDateTime Datum(const char* AFeld);
  bool IstEntlassen();
  std::string Spalte(const char* AFeld);
  std::string OptionaleSpalte(const char* AFeld);
  std::string DatumAlsText(const char* AFeld, const std::string& AFormatierung);
  std::string GetAlterPBH();
  std::string GetArbeitslosSeit();
  std::string GetAufnahmeDatum(const std::string& AFormatierung);
  std::string GetGeburtsdatum(const std::string& AFormatierung);
  std::string GetDauerDerBetreuung();
  std::string GetBehandlungstageImAuswertungsjahr();
  std::string GetBehandlungsquartaleImAuswertungsjahr();
  std::string GetEntlassungsForm();
  // Scale 0 "Geschlecht", 1 "Geschlecht BADO HH", 2 "Geschlecht Stado".
  std::string GetGeschlecht(int AScale);
};

}  // namespace Qvz::Moduls::Fragen
