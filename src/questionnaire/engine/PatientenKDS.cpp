/*
 * Keeps one patient's answers in memory and in their database table in step. A load method fills
 * the cache and sets fPatientID; the saving, adding and deleting methods then accept that patient
 * only, write the row through Schreibe and touch the cache afterwards. Between
 * SammleSchreibvorgaenge and SchreibeGesammelte or VerwirfGesammelte these writes gather in one
 * transaction, with a copy of the cache as the way back. Loading turns stored values into display
 * texts through the master data, and the methods at the end cut such texts apart or join them into
 * lists.
 */
#include "questionnaire/engine/PatientenKDS.h"

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Models::PatientenKDS {
namespace {

using ClassHelper::Generics::TStringHelper;

// GetAntwortOhneNummer steps over this separator with a fixed 3, so a separator of another length
// needs a change there too.
constexpr const char* kTrenner = " - ";

const char* const kAlleAntwortenSQL =
    "Select * from KatalogPatientenAntworten where PatientID = :PatientID ";
const char* const kInsertSQL =
    "Insert into KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) values "
    "(:PatientID, :FrageID, :Variante, :Antwort) ";
const char* const kUpdateSQL =
    "Update KatalogPatientenAntworten set Antwort = :Antwort where PatientID = :PatientID and "
    "FrageID = :FrageID and Variante = :Variante ";
const char* const kDeleteSQL =
    "Delete from KatalogPatientenAntworten where PatientID = :PatientID and FrageID = :FrageID "
    "and Variante = :Variante ";
const char* const kEineAntwortSQL =
    "Select Antwort from KatalogPatientenAntworten where PatientID = :PatientID and FrageID = "
    ":FrageID and Variante = :Variante ";
// A question can belong to a catalogue through a link row or through its own KatalogID.
// LesePatientFuerKatalog tries this link query first and the next one only when it finds nothing.
const char* const kKatalogUeberVerknuepfungenSQL =
    "Select KA.* from KatalogPatientenAntworten KA inner join KatalogVerknuepfungen KV on "
    "KV.FrageID = KA.FrageID where KA.PatientID = :PatientID and KV.KatalogID = :KatalogID ";
const char* const kKatalogUeberFragenSQL =
    "Select KA.* from KatalogPatientenAntworten KA inner join KatalogFragen F on F.ID = "
    "KA.FrageID where KA.PatientID = :PatientID and F.KatalogID = :KatalogID ";
const char* const kLoescheNachKatalogArtSQL =
    "delete from KatalogPatientenAntworten where PatientID = :PatientID and FrageID in (Select "
    "F.ID from KatalogFragen F inner join Kataloge K on K.ID = F.KatalogID and K.KatalogArt = "
    ":KatalogArt)";

std::string Trim(const std::string& AText) { return TStringHelper(AText).Trim(); }

// A null ASQL leaves the query without a statement; FSpezielleAntwortenQry gets its text at each
// load instead.
std::unique_ptr<Data::TQvzADOQuery> Vorbereitet(
    const std::shared_ptr<Data::TADOConnection>& AConnection, const char* ASQL) {
  auto q = std::make_unique<Data::TQvzADOQuery>(AConnection);
  if (ASQL) q->SetSQL(ASQL);
  return q;
}

}  // namespace

TPatientenKDS::TPatientenKDS(std::shared_ptr<Data::TADOConnection> AConnection,
                             const std::string& ADatenPfad, const std::string& AMandantID,
                             int AMandantSQLID, std::shared_ptr<const TKDSStammdaten> AStammdaten)
    : fDatenPfad(Trim(ADatenPfad)),
      fConnection(std::move(AConnection)),
      fMandantID(Trim(AMandantID)),
      fMandantSQLID(AMandantSQLID),
      fStammdaten(std::move(AStammdaten)) {
  // "C:\Daten" becomes "C:\Daten\". A path of blanks is empty after trimming and stays so, which
  // lets CheckEnvironment reject it.
  if (!fDatenPfad.empty() && fDatenPfad.back() != '\\') fDatenPfad += '\\';
  CheckEnvironment();
  fAntwortenQry = Vorbereitet(fConnection, kAlleAntwortenSQL);
  fInsertAntwortQry = Vorbereitet(fConnection, kInsertSQL);
  fUpdateAntwortQry = Vorbereitet(fConnection, kUpdateSQL);
  fDeleteAntwortQry = Vorbereitet(fConnection, kDeleteSQL);
  FSpezielleAntwortenQry = Vorbereitet(fConnection, nullptr);
}

// An open transaction is rolled back while its connection is still held.
TPatientenKDS::~TPatientenKDS() { fSammeltransaktion.reset(); }

// Question 12, variant 3 gives "12.3"; the dot keeps it apart from question 1, variant 23.
// GetAntwortenListe and GetWiederholerVariante build the same form by hand, so the format must
// change in all three places together.
std::string TPatientenKDS::Key(int AFrageID, int AVariante) {
  return std::to_string(AFrageID) + "." + std::to_string(AVariante);
}

void TPatientenKDS::CheckEnvironment() const {
  if (fDatenPfad.empty() || fMandantID.empty() || fMandantSQLID <= 0)
    throw Exception(
        "Der Wert für Datenpfad, MandantID oder MandantSQLID ist ungültig. Vorgang wird "
        "abgebrochen.");
}

// The constructor accepts null master data; the lack of it shows only here, at the first row
// loaded or the first text looked up.
const TKDSStammdaten& TPatientenKDS::Stammdaten() const {
  if (!fStammdaten) throw Exception("Die Katalogstammdaten sind nicht geladen.");
  return *fStammdaten;
}

void TPatientenKDS::LeseZeilen(Data::TQvzADOQuery& AQuery) {
  fAntworten.clear();
  try {
    LeseZeilenInCache(AQuery);
  } catch (...) {
    // A load that fails half-way leaves no half of the patient's answers.
    fAntworten.clear();
    throw;
  }
}

void TPatientenKDS::LeseZeilenInCache(Data::TQvzADOQuery& AQuery) {
  for (; !AQuery.Eof(); AQuery.Next()) {
    TPatientenAntwort a;
    a.FrageID = AQuery.FieldByName("FrageID").AsInteger();
    a.Variante = AQuery.FieldByName("Variante").AsInteger();
    // The cache holds the text the master data gives for the stored value, not the stored value
    // itself.
    a.Antwort = Stammdaten().GetAntwortByFrageIDAndWert(a.FrageID,
                                                        AQuery.FieldByName("Antwort").AsString());
    // When two rows share a key, the later one wins. Key can still read a here, because std::move
    // only casts and the contents move inside insert_or_assign.
    fAntworten.insert_or_assign(Key(a.FrageID, a.Variante), std::move(a));
  }
}

// The cache is emptied before the checks, so a refused call leaves no answers of the previous
// patient behind. Only 0 is refused; negative IDs are valid.
void TPatientenKDS::LesePatient(int APatientID, const std::string& APatNr) {
  fAntworten.clear();
  CheckEnvironment();
  if (APatientID == 0) throw Exception("Ungültige PatientID = 0 beim Lesen aller Antworten");
  fPatientID = APatientID;
  fPatNr = APatNr;
  // A load that threw skipped the Close at the end, so the shared query may still be open from
  // last time.
  fAntwortenQry->Close();
  fAntwortenQry->ParamByName("PatientID").SetInteger(fPatientID);
  fAntwortenQry->Open();
  LeseZeilen(*fAntwortenQry);
  fAntwortenQry->Close();
}

std::string TPatientenKDS::GetAntwort(int APatientID, const std::string& /*APatNr*/, int AFrageID,
                                      int AVariante) {
  if (APatientID == 0) throw Exception("Ungültige PatientID = 0 beim Lesen einer Antwort");
  // Another patient is read with a query of its own, which leaves the cache and fPatientID alone.
  // The result is the raw column value, whereas the cached path below returns the display text.
  // Both paths give an empty text when there is no answer.
  if (APatientID != fPatientID) {
    Data::TQvzADOQuery q(fConnection);
    q.SetSQL(kEineAntwortSQL);
    q.ParamByName("PatientID").SetInteger(APatientID);
    q.ParamByName("FrageID").SetInteger(AFrageID);
    q.ParamByName("Variante").SetInteger(AVariante);
    q.Open();
    return q.Eof() ? std::string() : q.FieldByName("Antwort").AsString();
  }
  const auto it = fAntworten.find(Key(AFrageID, AVariante));
  return it == fAntworten.end() ? std::string() : it->second.Antwort;
}

std::unordered_map<std::string, std::string> TPatientenKDS::LeseGespeicherteTexte(
    int APatientID) const {
  Data::TQvzADOQuery q(fConnection);
  q.SetSQL(kAlleAntwortenSQL);
  q.ParamByName("PatientID").SetInteger(APatientID);
  q.Open();
  std::unordered_map<std::string, std::string> texte;
  // emplace ignores a key that is already there, so the first row counts, the opposite of
  // LeseZeilenInCache.
  for (; !q.Eof(); q.Next())
    texte.emplace(Key(q.FieldByName("FrageID").AsInteger(), q.FieldByName("Variante").AsInteger()),
                  q.FieldByName("Antwort").AsString());
  return texte;
}

// Shared by update, insert and delete. AAntwort is null for the delete, whose statement has no
// Antwort parameter.
void TPatientenKDS::Schreibe(Data::TQvzADOQuery& AQuery, int AFrageID, int AVariante,
                             const std::string* AAntwort) {
  // The transaction starts with the first gathered write, so gathering without writes opens none.
  // If the connection is already in a transaction, the writes join that one, and its owner decides
  // on commit or rollback.
  if (fCacheVorDemSammeln && !fSammeltransaktion && !fConnection->InTransaction())
    fSammeltransaktion.emplace(*fConnection);
  AQuery.ParamByName("PatientID").SetInteger(fPatientID);
  AQuery.ParamByName("FrageID").SetInteger(AFrageID);
  AQuery.ParamByName("Variante").SetInteger(AVariante);
  if (AAntwort) AQuery.ParamByName("Antwort").SetString(*AAntwort);
  AQuery.ExecSQL();
}

void TPatientenKDS::SammleSchreibvorgaenge() {
  // A second call keeps the first copy, so VerwirfGesammelte still returns to the state before the
  // first gathered write. The copy covers the cache but not fPatientID, so no other patient should
  // be loaded until the gathering ends.
  if (!fCacheVorDemSammeln) fCacheVorDemSammeln = fAntworten;
}

void TPatientenKDS::SchreibeGesammelte() {
  if (!fCacheVorDemSammeln) return;
  try {
    // There is no transaction of our own when nothing was written or when an outer one was
    // running.
    if (fSammeltransaktion) fSammeltransaktion->Commit();
  } catch (...) {
    VerwirfGesammelte();
    throw;
  }
  fSammeltransaktion.reset();
  fCacheVorDemSammeln.reset();
}

void TPatientenKDS::VerwirfGesammelte() {
  if (!fCacheVorDemSammeln) return;
  // Dropping the uncommitted transaction rolls its rows back before the cache returns to the
  // matching state.
  fSammeltransaktion.reset();
  fAntworten = std::move(*fCacheVorDemSammeln);
  fCacheVorDemSammeln.reset();
}

void TPatientenKDS::SpeichereAntwort(int APatientID, const std::string& /*APatNr*/, int AFrageID,
                                     int AVariante, const std::string& AAntwort) {
  CheckEnvironment();
  if (APatientID == 0 || APatientID != fPatientID)
    throw Exception("Ungültige PatientID = 0 beim Speichern einer Antwort");
  const std::string key = Key(AFrageID, AVariante);
  // The cache alone decides between update and insert; the table is not asked.
  const bool vorhanden = fAntworten.count(key) > 0;
  // The row is written first. If that throws, the cache still shows what it held before.
  Schreibe(vorhanden ? *fUpdateAntwortQry : *fInsertAntwortQry, AFrageID, AVariante, &AAntwort);
  fAntworten.insert_or_assign(key, TPatientenAntwort{AFrageID, AVariante, AAntwort});
}

void TPatientenKDS::DeleteAntwort(int APatientID, const std::string& /*APatNr*/, int AFrageID,
                                  int AVariante) {
  CheckEnvironment();
  if (APatientID == 0 || APatientID != fPatientID)
    throw Exception(
        "Interner Fehler: PatientenKDS.PatientID weicht von zu löschender PatientID ab.");
  Schreibe(*fDeleteAntwortQry, AFrageID, AVariante, nullptr);
  fAntworten.erase(Key(AFrageID, AVariante));
}

// Unlike SpeichereAntwort, this refuses a key that is already cached instead of updating it.
void TPatientenKDS::AddAntwort(int APatientID, const std::string& /*APatNr*/, int AFrageID,
                               int AVariante, const std::string& AAntwort) {
  if (APatientID == 0 || APatientID != fPatientID)
    throw Exception(
        "Die PatientID der neuen Antwort weicht von der aktuellen PatientID ab. Antwort wird "
        "nicht hinzugefügt.");
  const std::string key = Key(AFrageID, AVariante);
  if (fAntworten.count(key))
    throw Exception("Die neue Antwort existiert bereits. Antwort wird nicht hinzugefügt.");
  Schreibe(*fInsertAntwortQry, AFrageID, AVariante, &AAntwort);
  fAntworten.insert_or_assign(key, TPatientenAntwort{AFrageID, AVariante, AAntwort});
}

void TPatientenKDS::LesePatientFuerKatalog(int APatientID, int AKatalogID) {
  fAntworten.clear();
  CheckEnvironment();
  if (APatientID == 0) throw Exception("Ungültige PatientID = 0 beim Lesen aller Antworten");
  fPatientID = APatientID;
  // No patient number comes with this call, and the one of the previous patient must not linger.
  fPatNr.clear();
  auto& q = *FSpezielleAntwortenQry;
  const auto oeffne = [&](const char* ASQL) {
    q.Close();
    q.SetSQL(ASQL);
    q.ParamByName("PatientID").SetInteger(fPatientID);
    q.ParamByName("KatalogID").SetInteger(AKatalogID);
    q.Open();
  };
  oeffne(kKatalogUeberVerknuepfungenSQL);
  // The second way also runs when the catalogue has links but the patient has no answers to the
  // linked questions.
  if (q.IsEmpty()) oeffne(kKatalogUeberFragenSQL);
  LeseZeilen(q);
  q.Close();
}

// Works for any patient ID except 0, loaded or not. For the loaded patient, load again before
// saving: the cache still lists the deleted keys, and SpeichereAntwort would choose an update for
// rows that are gone.
void TPatientenKDS::LoescheAlleAntworten(int APatientID, const std::string& /*APatNr*/,
                                         TKatalogArt AKatalogArt) {
  CheckEnvironment();
  if (APatientID == 0) throw Exception("Ungültige PatientID = 0 beim Löschen aller Antworten");
  Data::TQvzADOQuery q(fConnection);
  q.SetSQL(kLoescheNachKatalogArtSQL);
  q.ParamByName("PatientID").SetInteger(APatientID);
  q.ParamByName("KatalogArt").SetInteger(static_cast<int>(AKatalogArt));
  q.ExecSQL();
}

// Keeps what stands before the first separator: "3 - ledig" gives "3". A text without a separator
// comes back whole.
std::string TPatientenKDS::GetAntwortOhneBindestrich(int APatientID, const std::string& APatNr,
                                                     int AFrageID, int AVariante) {
  std::string antwort = GetAntwort(APatientID, APatNr, AFrageID, AVariante);
  const auto at = antwort.find(kTrenner);
  if (at != std::string::npos) antwort = Trim(antwort.substr(0, at));
  return antwort;
}

std::string TPatientenKDS::GetAntwortOhneNummer(int AFrageID, const std::string& AAntwort) const {
  const auto at = AAntwort.find(kTrenner);
  if (at == std::string::npos) return AAntwort;
  // In free text a " - " may be part of what was written, so these two types keep the whole text.
  // An ID below 1 names no question, and its type is not looked up.
  if (AFrageID >= 1) {
    const std::string& basisTyp =
        Stammdaten().Fragen().Items().Get(AFrageID).AntwortTyp().BasisTyp();
    if (basisTyp == CustomAntwortTypen::btMehrzeiligerFreitext ||
        basisTyp == CustomAntwortTypen::btText)
      return AAntwort;
  }
  // Only the first separator counts: "3 - A - B" gives "A - B".
  return Trim(AAntwort.substr(at + 3));
}

std::string TPatientenKDS::GetAntwortenListe(const std::string& AFrageID) const {
  // A text that is no number becomes 0, which makes GetAntwortOhneNummer skip the type check. The
  // cache key below still uses the text as given.
  const int frageID = TryStrToInt(AFrageID).value_or(0);
  std::string ergebnis;
  // Variants count up from 1 and the first gap ends the list: with 1, 2 and 4 cached, 4 is not
  // reached.
  for (int n = 1;; ++n) {
    const auto it = fAntworten.find(AFrageID + "." + std::to_string(n));
    if (it == fAntworten.end()) break;
    const std::string bezeichnung = GetAntwortOhneNummer(frageID, it->second.Antwort);
    const std::string bericht =
        Stammdaten().GetBerichtswesenAntwortByFrageIDAndWert(frageID, bezeichnung);
    // An empty report text means there is none, and the label is used; "[leer]" leaves the answer
    // out of the list altogether.
    if (bericht.empty())
      ergebnis += bezeichnung + ", ";
    else if (bericht != "[leer]")
      ergebnis += bericht + ", ";
  }
  // Cuts the ", " after the last entry; an empty list has none to cut.
  if (ergebnis.size() >= 2) ergebnis.resize(ergebnis.size() - 2);
  return ergebnis;
}

std::string TPatientenKDS::GetAntwortenByDatenbankFelderID(int AID) const {
  return GetAntwortenListe(Stammdaten().DatenbankFelder().Items().Get(AID).WerteFeld());
}

int TPatientenKDS::GetWiederholerVariante(const std::string& AFrageID,
                                          const std::string& AAntwort) const {
  int variante = 0;
  for (int n = 1;; ++n) {
    const auto it = fAntworten.find(AFrageID + "." + std::to_string(n));
    if (it == fAntworten.end()) break;
    // The loop goes on after a match, so a later variant with the same text replaces an earlier
    // one. 0 can stand for no match because variants start at 1.
    if (it->second.Antwort == AAntwort) variante = n;
  }
  return variante;
}

int TPatientenKDS::GetVarianteByDBFelderIDAndAntwort(int AID, const std::string& AAntwort) const {
  return GetWiederholerVariante(std::to_string(AID), AAntwort);
}

}  // namespace Qvz::Models::PatientenKDS
