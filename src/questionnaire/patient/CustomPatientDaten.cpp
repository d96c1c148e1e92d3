/*
 * Turns a key text into the answer text for one patient, read or computed from the row of a single
 * source query. GetAntwortAusDB first has SelectPatient provide the patient, then finds the key in
 * a table of small functions and runs the matching one. These functions read columns of fDataset,
 * so the row has to be in place before them. Values that need more than the row come from virtual
 * methods: some throw here until a derived class overrides them, others give the empty text.
 */
#include "questionnaire/patient/CustomPatientDaten.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "base/Utf8.h"
#include "data/Query.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/catalogue/KDSStammDaten.h"

namespace Qvz::Moduls::Fragen {
namespace {

using ClassHelper::Generics::TStringHelper;

// Left joins keep the patient's row when there is no matching Leistungstraeger or
// Entlassungsberichte row; the joined columns are then null. The constructor only sets this text,
// the parameter ID still needs its value before the query is opened.
const char* const kQuelleSQL =
    "Select P.*, L.Suchname as LTRSuchname, E.A16 as Diagnose from MSPPP P left join "
    "Leistungstraeger L on L.Nummer = P.LTR1 left join Entlassungsberichte E on E.PatID = P.ID "
    "where P.ID = :ID ";

constexpr std::int64_t kMsProTag = 86400000;
constexpr std::int64_t kMsProJahr = 31557600000;  // 365.25 days

// A missing date reads as day 0.
bool Fehlt(TDateTime ADatum) { return ADatum.Value == 0; }

// A date value counts days, with the time of day as fraction. Rounding to whole milliseconds keeps
// a floating-point remainder from pushing a full day just below its limit in the divisions below.
std::int64_t Millisekunden(TDateTime ADatum) {
  return std::llround(ADatum.Value * static_cast<double>(kMsProTag));
}

// Counts by mean year length and not by calendar anniversaries: 365 days give 0, 366 days give 1.
// The order of the two dates does not matter.
std::int64_t GanzeJahre(TDateTime A, TDateTime B) {
  return std::llabs(Millisekunden(A) - Millisekunden(B)) / kMsProJahr;
}

// Complete 24-hour spans, the rest is cut off: 36 hours give 1. Callers that count both the first
// and the last day add 1.
std::int64_t GanzeTage(TDateTime A, TDateTime B) {
  return std::llabs(Millisekunden(A) - Millisekunden(B)) / kMsProTag;
}

int JahrVon(TDateTime ADatum) { return DecodeDateTime(ADatum).Year; }
int MonatVon(TDateTime ADatum) { return DecodeDateTime(ADatum).Month; }

// The last millisecond of the year, so that a time of day on 31 December still lies within it.
TDateTime JahresEnde(int AJahr) {
  return TDateTime(EncodeDate(AJahr, 12, 31).Value + EncodeTime(23, 59, 59, 999).Value);
}

std::string Getrimmt(const std::string& AText) { return TStringHelper(AText).Trim(); }

// Being noreturn, it lets the methods below that call it have a result type without a return
// statement.
[[noreturn]] void Abstrakt() { throw Exception("Abstrakter Fehler", "EAbstractError"); }

}  // namespace

// Leaves fDataset null. FieldByName copes with that, but Datum, Spalte and the table in
// GetAntwortAusDB dereference it, so a source built this way has to override GetAntwortAusDB.
TCustomPatientDaten::TCustomPatientDaten() = default;

TCustomPatientDaten::TCustomPatientDaten(const std::string& /*ADatenPfad*/,
                                         const std::string& /*AMandantID*/, int /*AMandantSQLID*/,
                                         TDateTime AGueltigAm,
                                         std::shared_ptr<Data::TADOConnection> AConnection)
    : fGueltigAm(AGueltigAm), FConnection(std::move(AConnection)) {
  // Uses the member, since the parameter has been moved from by now.
  fDataset = std::make_unique<TQvzADOQuery>(FConnection);
  fDataset->SetSQL(kQuelleSQL);
}

// Defined here because the header only declares TQvzADOQuery, and the unique_ptr needs the
// complete type to delete it.
TCustomPatientDaten::~TCustomPatientDaten() = default;

std::string TCustomPatientDaten::GetAntwortAusDB(int APatientID, const std::string& APatNr,
                                                 const std::string& ADBFeldName,
                                                 const std::string& AFormatierung) {
  using TWert = std::string (*)(TCustomPatientDaten&, const std::string&);
  // Built once and shared by all instances: the functions capture nothing and get the object as P,
  // so virtual calls reach the derived class. Keys must match exactly, including case and the
  // UTF-8 bytes of umlauts. "Entlassungsdatum" and "Katamnese verweigert" are known keys whose
  // answer is always empty.
  static const std::pair<std::string_view, TWert> kSchluessel[] = {
      {"AktenZ1", [](auto& P, auto&) { return P.OptionaleSpalte("AktenZ1"); }},
      {"Alter bei Aufnahme", [](auto& P, auto&) { return P.GetAlterBeiAufnahme(); }},
      {"Alter bei Erstkonsum",
       [](auto& P, auto&) {
         // Starts as unknown; the age the method may put here is dropped, only its text counts.
         int alter = 0;
         return P.GetAlterBeiErstkonsum(*P.fDataset, alter);
       }},
      {"Alter PBH", [](auto& P, auto&) { return P.GetAlterPBH(); }},
      {"Arbeitgeber", [](auto& P, auto&) { return P.Spalte("ArbeitGeb"); }},
      {"Arbeitslos seit", [](auto& P, auto&) { return P.GetArbeitslosSeit(); }},
      {"Arbeitsort", [](auto& P, auto&) { return P.Spalte("ArbeitOrt"); }},
      {"Arbeitssituation", [](auto& P, auto&) { return P.GetArbeitssituation(*P.fDataset); }},
      {"Aufnahmedatum", [](auto& P, auto& F) { return P.GetAufnahmeDatum(F); }},
      {"Behandlungstage im Auswertungsjahr",
       [](auto& P, auto&) { return P.GetBehandlungstageImAuswertungsjahr(); }},
      {"Behandlungsquartale im Auswertungsjahr",
       [](auto& P, auto&) { return P.GetBehandlungsquartaleImAuswertungsjahr(); }},
      {"Dauer der Betreuung", [](auto& P, auto&) { return P.GetDauerDerBetreuung(); }},
      {"Dauer seit Erkrankung",
       [](auto& P, auto&) { return P.GetDauerSeitErkrankung(*P.fDataset); }},
      {"Einzugsgebiet", [](auto& P, auto&) { return P.GetEinzugsgebiet(*P.fDataset); }},
      {"Entlassungsdatum", [](auto&, auto&) { return std::string(); }},
      {"Entlassungsform", [](auto& P, auto&) { return P.GetEntlassungsForm(); }},
      {"Erstdiagnose",
       [](auto& P, auto&) {
         int alter = 0;
         return P.GetErstdiagnose(*P.fDataset, alter);
       }},
      {"Geburtsdatum", [](auto& P, auto& F) { return P.GetGeburtsdatum(F); }},
      {"Geschlecht", [](auto& P, auto&) { return P.GetGeschlecht(0); }},
      {"Geschlecht BADO HH", [](auto& P, auto&) { return P.GetGeschlecht(1); }},
      {"Geschlecht Stado", [](auto& P, auto&) { return P.GetGeschlecht(2); }},
      {"Katamnese verweigert", [](auto&, auto&) { return std::string(); }},
      {"Kontaktzahl", [](auto& P, auto&) { return IntToStr(P.ErmittleKontaktZahl()); }},
      {"Ländercode", [](auto& P, auto&) { return P.ErmittleLaenderCode(); }},
      {"Lebensunterhalt", [](auto& P, auto&) { return P.GetLebensunterhalt(*P.fDataset); }},
      {"LTRSuchname", [](auto& P, auto&) { return P.OptionaleSpalte("LTRSuchname"); }},
      {"PLZ", [](auto& P, auto&) { return P.Spalte("PLZ"); }},
      {"SachB", [](auto& P, auto&) { return P.OptionaleSpalte("SachB"); }},
      {"VSNR", [](auto& P, auto&) { return P.OptionaleSpalte("VSNR"); }},
      {"Wohnsituation", [](auto& P, auto&) { return P.GetWohnsituation(*P.fDataset); }},
  };
  // Remembered even for a negative ID, which then gets the empty text without any database access;
  // 0 goes on to SelectPatient.
  fPatientID = APatientID;
  if (APatientID < 0) return "";
  // Comes before the key lookup, so an error for the patient surfaces even when the key is
  // unknown.
  SelectPatient(APatientID, APatNr);
  for (const auto& [schluessel, wert] : kSchluessel)
    if (schluessel == ADBFeldName) return wert(*this, AFormatierung);
  return "";
}

// Works on code points, as umlauts take several bytes in UTF-8. Lower-case letters other than "ß"
// are dropped, so the text should be upper-cased before: "Müller-Str. 5" gives "M-S. ", while
// "MÜLLER-STR. 5" gives "MÜLLER-STR. ".
std::string TCustomPatientDaten::GetNurZeichenAus(std::string_view AText) {
  std::u32string erlaubt;
  for (const char32_t c : Utf8::Decode(AText)) {
    const bool zeichen = c == U' ' || c == U'-' || c == U'.' || (c >= U'A' && c <= U'Z') ||
                         c == U'Ä' || c == U'Ö' || c == U'Ü' || c == U'ß';
    if (zeichen) erlaubt.push_back(c);
  }
  return Utf8::Encode(erlaubt);
}

TField* TCustomPatientDaten::FieldByName(const std::string& AName) {
  return fDataset ? fDataset->FindField(AName) : nullptr;
}

TDateTime TCustomPatientDaten::Datum(const char* AFeld) {
  return fDataset->FieldByName(AFeld).AsDateTime();
}

// An exact comparison, neither trimmed nor case-folded. The duration methods read ENTLASSUNG only
// once this holds.
bool TCustomPatientDaten::IstEntlassen() {
  return fDataset->FieldByName("Datei").AsString() == "ehe";
}

std::string TCustomPatientDaten::Spalte(const char* AFeld) {
  return Getrimmt(fDataset->FieldByName(AFeld).AsString());
}

// Goes through the lookup that may return null, so a source query without the column yields the
// empty text.
std::string TCustomPatientDaten::OptionaleSpalte(const char* AFeld) {
  const TField* feld = FieldByName(AFeld);
  return feld ? Getrimmt(feld->AsString()) : "";
}

std::string TCustomPatientDaten::GetAlterBeiAufnahme() {
  const TDateTime geboren = Datum("GEBOREN");
  const TDateTime aufnahme = Datum("AUFNAHME");
  // A birth date before day 0 counts as missing here as well, not just day 0 itself.
  if (!(geboren.Value > 0) || Fehlt(aufnahme)) return "";
  return IntToStr(GanzeJahre(aufnahme, geboren));
}

std::string TCustomPatientDaten::GetAlterPBH() {
  const std::string text = GetAlterBeiAufnahme();
  // The band scale's own code for an unknown age.
  if (text.empty()) return "9";
  // The empty text is handled above because it would not convert. Each limit belongs to the next
  // band: 17 gives "0", 18 gives "1", 44 gives "2", 65 gives "4".
  const int alter = StrToInt(text);
  if (alter < 18) return "0";
  if (alter < 25) return "1";
  if (alter < 45) return "2";
  if (alter < 65) return "3";
  return "4";
}

std::string TCustomPatientDaten::GetArbeitslosSeit() {
  if (!(Datum("AloSeit").Value > 0)) return "";
  // The field's own text, with neither trimming nor a pattern applied.
  return fDataset->FieldByName("AloSeit").AsString();
}

std::string TCustomPatientDaten::DatumAlsText(const char* AFeld, const std::string& AFormatierung) {
  // Read as a date also without a pattern, so that a text that is no date is an error.
  const TDateTime datum = Datum(AFeld);
  // Without a pattern the stored text passes through, even for a date of day 0; the check for a
  // missing date below applies to formatted output only.
  if (AFormatierung.empty()) return fDataset->FieldByName(AFeld).AsString();
  if (Fehlt(datum)) return "";
  try {
    // A date that cannot be formatted gives the empty text; errors of other types still reach the
    // caller.
    return FormatDateTime(AFormatierung, datum);
  } catch (const EConvertError&) {
    return "";
  }
}

std::string TCustomPatientDaten::GetAufnahmeDatum(const std::string& AFormatierung) {
  return DatumAlsText("AUFNAHME", AFormatierung);
}

std::string TCustomPatientDaten::GetGeburtsdatum(const std::string& AFormatierung) {
  // Checked here too, since DatumAlsText would return the stored text of a missing date when there
  // is no pattern.
  if (Fehlt(Datum("GEBOREN"))) return "";
  return DatumAlsText("GEBOREN", AFormatierung);
}

std::string TCustomPatientDaten::GetDauerDerBetreuung() {
  const TDateTime aufnahme = Datum("AUFNAHME");
  if (Fehlt(aufnahme) || !IstEntlassen()) return "";
  const TDateTime entlassung = Datum("ENTLASSUNG");
  if (Fehlt(entlassung)) return "";
  // Admission and discharge day both count: 3 March to 5 March is 2 + 1 = 3, and a stay within one
  // day is 1.
  return IntToStr(GanzeTage(aufnahme, entlassung) + 1);
}

std::string TCustomPatientDaten::GetBehandlungstageImAuswertungsjahr() {
  const TDateTime aufnahme = Datum("AUFNAHME");
  if (Fehlt(aufnahme) || !IstEntlassen()) return "";
  const TDateTime entlassung = Datum("ENTLASSUNG");
  if (Fehlt(entlassung)) return "";
  // The stay is cut to the span from fGueltigAm to the end of its year. With fGueltigAm 1 January
  // 2023, admission 20 December 2022 and discharge 10 January 2023, the span is 1 to 10 January, 9
  // + 1 = 10 days.
  const TDateTime beginn = fGueltigAm > aufnahme ? fGueltigAm : aufnahme;
  const TDateTime jahresEnde = JahresEnde(JahrVon(fGueltigAm));
  const TDateTime ende = jahresEnde < entlassung ? jahresEnde : entlassung;
  // A stay that ends before the evaluation year or begins after it has no day in it.
  if (ende < beginn) return "0";
  return IntToStr(GanzeTage(beginn, ende) + 1);
}

std::string TCustomPatientDaten::GetBehandlungsquartaleImAuswertungsjahr() {
  const TDateTime aufnahme = Datum("AUFNAHME");
  if (Fehlt(aufnahme)) return "";
  // A patient not yet discharged is counted here, unlike in the two methods above, which give the
  // empty text.
  const bool entlassen = IstEntlassen();
  const TDateTime entlassung = entlassen ? Datum("ENTLASSUNG") : TDateTime();
  if (entlassen && Fehlt(entlassung)) return "";
  // A stay that ended before the evaluation year, or before it began, has no quarter in it.
  if (entlassen && (entlassung < fGueltigAm || entlassung < aufnahme)) return "0";
  const int jahr = JahrVon(fGueltigAm);
  int quartale = 0;
  // First the quarters as if the stay lasted to the end of the year: 4 when it began before
  // fGueltigAm, 4 - 1 = 3 for an admission in May, and 0 when the admission falls in a later year.
  if (aufnahme < fGueltigAm)
    quartale = 4;
  else if (JahrVon(aufnahme) == jahr)
    quartale = 4 - (MonatVon(aufnahme) - 1) / 3;
  if (entlassen && JahrVon(entlassung) == jahr) {
    // Then the quarters after the discharge are taken off: admission in May and discharge in
    // August give 3 - 1 = 2. A discharge in the first quarter leaves exactly that one, and one in
    // the fourth takes nothing off.
    switch ((MonatVon(entlassung) - 1) / 3) {
      case 0:
        quartale = 1;
        break;
      case 1:
        quartale -= 2;
        break;
      case 2:
        quartale -= 1;
        break;
      default:
        break;
    }
  }
  return IntToStr(quartale);
}

std::string TCustomPatientDaten::GetEntlassungsForm() {
  // The number comes from the derived class; the static lookup in the master data turns it into
  // the display text.
  return Models::KDSStammDaten::TKDSStammdaten::GetAntwortFuerEntlassungsForm(
      IntToStr(GetInternalEntlassungsform()));
}

// AScale indexes kSkalen unchecked and must be 0, 1 or 2, as the key table passes it.
std::string TCustomPatientDaten::GetGeschlecht(int AScale) {
  const std::string wert = fDataset->FieldByName("GESCHLECHT").AsString();
  // The first two scales read the value upper-cased (a to z only), the third as stored.
  const std::string w = AScale == 2 ? wert : TStringHelper(wert).Uppercase();
  static const char* const kSkalen[3][4] = {
      // male, female, diverse or "0", anything else
      {"1 - männlich", "2 - weiblich", "3 - ohne Angabe", "3 - ohne Angabe"},
      {"1 - männlich", "2 - weiblich", "3 - anderes", "-88 - nicht erhoben"},
      {"01 - männlich", "02 - weiblich", "99 - keine Angaben / keine Zuordnung",
       "99 - keine Angaben / keine Zuordnung"},
  };
  // Gives the column of kSkalen, so both orders must agree. A stored "m" is column 0 on the first
  // two scales but column 3 on the third, which keeps the case. An empty value also ends in column
  // 3.
  const int spalte = w == "M" ? 0 : w == "W" ? 1 : (w == "D" || w == "0") ? 2 : 3;
  return kSkalen[AScale][spalte];
}

// These are not pure virtual, so a derived class that leaves one out still compiles and fails with
// EAbstractError when it is called. SelectPatient is needed for every patient ID from 0 up, the
// next three only for the keys that use them.
void TCustomPatientDaten::SelectPatient(int, const std::string&) { Abstrakt(); }
int TCustomPatientDaten::ErmittleKontaktZahl() { Abstrakt(); }
std::string TCustomPatientDaten::ErmittleLaenderCode() { Abstrakt(); }
int TCustomPatientDaten::GetInternalEntlassungsform() { Abstrakt(); }
std::string TCustomPatientDaten::GetDiagnose(TQvzADOQuery&) { Abstrakt(); }

// Without an override these keys are answered with the empty text, and an age passed by reference
// keeps the value it came with.
std::string TCustomPatientDaten::GetEinzugsgebiet(TQvzADOQuery&) { return ""; }
std::string TCustomPatientDaten::GetErstdiagnose(TQvzADOQuery&, int&) { return ""; }
std::string TCustomPatientDaten::GetWohnsituation(TQvzADOQuery&) { return ""; }
std::string TCustomPatientDaten::GetArbeitssituation(TQvzADOQuery&) { return ""; }
std::string TCustomPatientDaten::GetLebensunterhalt(TQvzADOQuery&) { return ""; }
std::string TCustomPatientDaten::GetAlterBeiErstkonsum(TQvzADOQuery&, int&) { return ""; }
std::string TCustomPatientDaten::GetDauerSeitErkrankung(TQvzADOQuery&) { return ""; }
std::string TCustomPatientDaten::GetAntwortAusFragen(TQvzADOQuery&, int, int) { return ""; }

}  // namespace Qvz::Moduls::Fragen
