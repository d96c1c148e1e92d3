/*
 * Turns a patient's stored answers into the code digits of the core data set and runs the lookups
 * that need other tables. SelectPatient puts the patient's row into fDataset; the recodings get
 * their row as ADataset, take the patient's ID from it and fetch answers through ErsteAntwort,
 * directly or by way of GetAntwortAusFragen. The onset values build on each other:
 * GetDauerSeitErkrankung asks GetErstdiagnose first and GetAlterBeiErstkonsum second, and the age
 * travels through the in-out parameter while the return value carries the code. In these recodings
 * "9" means unknown.
 */
#include "questionnaire/patient/PatientDaten.h"

#include <optional>
#include <string_view>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "data/Query.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Moduls::Fragen {
namespace {

using ClassHelper::Generics::TStringHelper;

// The question IDs of the core data set whose answers the recodings read.
constexpr int kArbeitEntlassung = 236;
constexpr int kArbeitAufnahme = 257;
constexpr int kWohnenEntlassung = 240;
constexpr int kWohnenAufnahme = 364;
constexpr int kKeinEinkommen = 2417;
constexpr int kHauptdiagnose = 380;

// A text that is no number becomes 0, a value that no case label below uses, so such answers reach
// the default branch.
int AlsZahl(const std::string& AText) { return TryStrToInt(AText).value_or(0); }

// The question that holds the age at onset of a first diagnosis.
std::optional<int> AltersFrage(const std::string& ADiagnose) {
  // Taking a prefix from position 0 cannot throw, not even for an empty text; it may come out
  // shorter than two characters, hence the size test before indexing.
  const std::string_view a(ADiagnose);
  const std::string_view zwei = a.substr(0, 2);
  if (zwei.size() == 2 && zwei[0] == '1' && zwei[1] >= '0' && zwei[1] <= '9')
    return 312 + 3 * (zwei[1] - '0');  // "10" 312, "11" 315, ... "19" 339
  if (zwei == "50") return 379;
  if (zwei == "55") {
    // Compared with the whole text, not a prefix: "551" gives 420, while a bare "55" has no age
    // question.
    if (a == "550") return 417;
    if (a == "551") return 420;
    if (a == "552") return 423;
    if (a == "553") return 426;
    return std::nullopt;
  }
  // Every other text that starts with 63, the bare "63" included, shares question 609.
  if (zwei == "63") return a == "638" ? 376 : 609;
  return std::nullopt;
}

}  // namespace

// The caller owns the query, which is still closed: parameters have to be set before Open. A
// separate query per lookup leaves the row in fDataset where it is.
std::unique_ptr<TQvzADOQuery> TPatientDaten::NeueAbfrage(const std::string& ASQL) {
  auto abfrage = std::make_unique<TQvzADOQuery>(FConnection);
  abfrage->SetSQL(ASQL);
  return abfrage;
}

std::string TPatientDaten::ErsteAntwort(int APatientID, int AFrageID) {
  auto abfrage = NeueAbfrage(
      "select Antwort from KatalogPatientenAntworten where PatientId = :PatientId and FrageId "
      "= :FrageId order by Variante");
  abfrage->ParamByName("PatientId").SetInteger(APatientID);
  abfrage->ParamByName("FrageId").SetInteger(AFrageID);
  abfrage->Open();
  // A question without a row and one with a blank answer both end as the empty text, so callers
  // cannot tell them apart.
  if (abfrage->Eof()) return "";
  return TStringHelper(abfrage->FieldByName("Antwort").AsString()).Trim();
}

void TPatientDaten::SelectPatient(int APatientID, const std::string& APatNr) {
  // Asking again for the same patient keeps the row as it was first read; the query is not run a
  // second time.
  if (fDataset->Active() && fDataset->FieldByName("ID").AsInteger() == APatientID) return;
  fDataset->Close();
  fDataset->ParamByName("ID").SetInteger(APatientID);
  fDataset->Open();
  // An empty result shows by its ID differing from the requested one. An ID of 0 or less skips
  // this check, so it passes even without a row.
  if (APatientID > 0 && fDataset->FieldByName("ID").AsInteger() != APatientID)
    throw EQvzError("PatientDaten: Ein Aufenthalt mit der Nummer " + APatNr +
                    " wurde nicht gefunden.");
}

// Counts the patient's appointments from admission up to the moment of discharge, or without an
// end while no discharge is entered. It goes by fPatientID, which must be set beforehand. A count
// gives one row even for no appointments, so Eof is not tested.
int TPatientDaten::ErmittleKontaktZahl() {
  auto abfrage = NeueAbfrage(
      "select count(T.id) as TerminAnzahl from Termine T "
      "inner join TerminTeilnehmer TT on TT.TerminID = T.id and TT.TeilnehmerArt = 1 and "
      "TT.TeilnehmerStatusID = 1 "
      "inner join msppp P on P.id = TT.TeilnehmerID "
      "inner join m0terminarten TA on TA.id = T.TerminArtID and (TA.abwart = 1 or TA.abwart = 2) "
      "where T.datvon >= P.AUFNAHME and (P.Entlassung is Null or T.DatVon <= "
      "P.EntlassungMitUhrzeit) "
      "and TT.TeilnehmerID = :PatientID and TA.T0Flag = 1");
  abfrage->ParamByName("PatientID").SetInteger(fPatientID);
  abfrage->Open();
  return abfrage->FieldByName("TerminAnzahl").AsInteger();
}

std::string TPatientDaten::ErmittleLaenderCode() { return "DEU"; }

int TPatientDaten::GetInternalEntlassungsform() {
  auto abfrage = NeueAbfrage("select A13 from EntlassungsBerichte where PatID = :PatID");
  abfrage->ParamByName("PatID").SetInteger(fPatientID);
  abfrage->Open();
  // 0 stands for both a missing report and an entry that is not numeric.
  if (abfrage->Eof()) return 0;
  return AlsZahl(abfrage->FieldByName("A13").AsString());
}

std::string TPatientDaten::GetAntwortAusFragen(TQvzADOQuery& ADataset, int AEntlassungsFrageID,
                                               int AAufnahmeFrageID) {
  const int patientID = ADataset.FieldByName("ID").AsInteger();
  std::string antwort;
  // The discharge question is consulted just for rows whose Datei is "ehe"; if it has no answer
  // there, the admission question still supplies one.
  if (ADataset.FieldByName("Datei").AsString() == "ehe")
    antwort = ErsteAntwort(patientID, AEntlassungsFrageID);
  if (antwort.empty()) antwort = ErsteAntwort(patientID, AAufnahmeFrageID);
  return antwort;
}

std::string TPatientDaten::GetArbeitssituation(TQvzADOQuery& ADataset) {
  // The answers are grouped, not copied: "5" becomes "3" and "12" becomes "4".
  switch (AlsZahl(GetAntwortAusFragen(ADataset, kArbeitEntlassung, kArbeitAufnahme))) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
      return "1";
    case 5:
      return "3";
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
      return "4";
    default:
      return "9";
  }
}

std::string TPatientDaten::GetWohnsituation(TQvzADOQuery& ADataset) {
  // The codes do not follow the order of the answers: 1 gives "2", while 2 and 3 give "1".
  switch (AlsZahl(GetAntwortAusFragen(ADataset, kWohnenEntlassung, kWohnenAufnahme))) {
    case 1:
      return "2";
    case 2:
    case 3:
      return "1";
    case 4:
    case 5:
    case 6:
      return "3";
    case 7:
    case 8:
      return "4";
    default:
      return "9";
  }
}

std::string TPatientDaten::GetLebensunterhalt(TQvzADOQuery& ADataset) {
  // This answer settles the result before the work situation is looked at.
  if (ErsteAntwort(ADataset.FieldByName("ID").AsInteger(), kKeinEinkommen) == "0") return "0";
  const std::string arbeit = GetAntwortAusFragen(ADataset, kArbeitEntlassung, kArbeitAufnahme);
  // Without a work answer the age at admission decides: 18 gives "0", 19 gives "9".
  if (arbeit.empty()) return AlsZahl(GetAlterBeiAufnahme()) < 19 ? "0" : "9";
  // Same questions as in GetArbeitssituation but grouped differently: 13 is "4" there and "1"
  // here, so the two switches cannot be merged.
  switch (AlsZahl(arbeit)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 13:
      return "1";
    case 6:
    case 7:
    case 11:
      return "2";
    case 5:
    case 9:
    case 10:
      return "3";
    case 8:
    case 12:
      return "4";
    default:
      return "9";
  }
}

// The code tells just whether a main diagnosis is stored. AAlter stays 0 when the diagnosis has no
// age question or that question has no answer.
std::string TPatientDaten::GetErstdiagnose(TQvzADOQuery& ADataset, int& AAlter) {
  AAlter = 0;
  const int patientID = ADataset.FieldByName("ID").AsInteger();
  const std::string diagnose = ErsteAntwort(patientID, kHauptdiagnose);
  if (diagnose.empty()) return "9";
  if (const auto frage = AltersFrage(diagnose)) {
    const std::string alter = ErsteAntwort(patientID, *frage);
    // Unlike AlsZahl, this conversion throws on a text that is no number, and the error passes to
    // the caller.
    if (!alter.empty()) AAlter = StrToInt(alter);
  }
  return "2";
}

std::string TPatientDaten::GetAlterBeiErstkonsum(TQvzADOQuery& ADataset, int& AAlter) {
  int alter = 0;
  // Just the age is wanted here; the returned code is dropped.
  GetErstdiagnose(ADataset, alter);
  if (alter <= 0) {
    // The youngest age at first use (500) of a substance (495) of the main diagnosis (380).
    auto abfrage = NeueAbfrage(
        "SELECT MIN(CAST(A500.Antwort as Int)) as PatientAlter from KatalogPatientenAntworten "
        "A380 inner join KatalogPatientenAntworten A495 on A495.PatientID = A380.PatientID and "
        "SubString(A495.Antwort,1,2) = SubString(A380.Antwort,1,2) and A495.FrageID = 495 "
        "inner join KatalogPatientenAntworten A500 on A500.PatientID = A380.PatientID and "
        "A500.Variante = A495.Variante and A500.FrageID = 500 where A380.PatientID "
        "= :PatientID and A500.Antwort > ' ' and A380.FrageID = 380 ");
    abfrage->ParamByName("PatientID").SetInteger(ADataset.FieldByName("ID").AsInteger());
    abfrage->Open();
    // MIN over no rows still returns one row, holding NULL, so there is no Eof test.
    alter = abfrage->FieldByName("PatientAlter").AsInteger();
  }
  // The age itself goes back as well, since GetDauerSeitErkrankung calculates with it. The codes
  // fall as the age rises: 24 gives "4", 25 gives "3", 64 gives "2" and 65 gives "1".
  AAlter = alter;
  if (alter < 1) return "9";
  if (alter < 25) return "4";
  if (alter < 45) return "3";
  if (alter < 65) return "2";
  return "1";
}

std::string TPatientDaten::GetDauerSeitErkrankung(TQvzADOQuery& ADataset) {
  int alter = 0;
  GetErstdiagnose(ADataset, alter);
  if (alter < 1) GetAlterBeiErstkonsum(ADataset, alter);
  if (alter < 1) return "9";
  const std::string alterBeiAufnahme = GetAlterBeiAufnahme();
  // Without the age at admission the duration is as unknown as without the onset.
  if (alterBeiAufnahme.empty()) return "9";
  // With onset at 20 and admission at 27 the duration is 7 years, which gives "3".
  const int dauer = AlsZahl(alterBeiAufnahme) - alter;
  if (dauer < 2) return "1";
  if (dauer < 6) return "2";
  if (dauer < 11) return "3";
  return "4";
}

std::string TPatientDaten::GetDiagnose(TQvzADOQuery& ADataset) {
  return TStringHelper(ADataset.FieldByName("Diagnose").AsString()).Trim();
}

}  // namespace Qvz::Moduls::Fragen
