#include "questionnaire/engine/KatalogRecords.h"

#include <algorithm>

#include "base/ProtokollWriter.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Statics::KatalogRecords {
namespace {

using ClassHelper::Generics::CompareOrdinal;
using ClassHelper::Generics::TStringHelper;

constexpr const char* kTrenner = " - ";
// Answers of this type keep their " - " as part of the value.
constexpr int kAntwortTypOhneWertTeil = 117;

std::string WertVorTrenner(const std::string& AText) {
  const auto at = AText.find(kTrenner);
  return TStringHelper(std::string_view(AText).substr(0, at)).Trim();
}

// Questions whose answers count as masters even while they are hidden.
bool ZaehltAuchUnsichtbar(int AFrageID) {
  return AFrageID == 1269 || AFrageID == 2970 || AFrageID == 3124;
}

bool Ordnet(const std::string& AOperator, const std::string& V, const std::string& W,
            bool& AErgebnis) {
  // Both texts count as numbers only when both are non-empty and both parse.
  double v = 0, w = 0;
  bool zahlen = false;
  if (!V.empty() && !W.empty()) {
    const auto zv = TryStrToFloat(V);
    const auto zw = TryStrToFloat(W);
    zahlen = zv.has_value() && zw.has_value();
    v = zv.value_or(0);
    w = zw.value_or(0);
  }
  const int vergleich = zahlen ? (v < w ? -1 : (v > w ? 1 : 0)) : CompareOrdinal(V, W);
  if (AOperator == "<")
    AErgebnis = vergleich < 0;
  else if (AOperator == "<=")
    AErgebnis = vergleich <= 0;
  else if (AOperator == ">")
    AErgebnis = vergleich > 0;
  else if (AOperator == ">=")
    AErgebnis = vergleich >= 0;
  else
    return false;
  return true;
}

// One merge pass: neighbours that meet the condition are joined into the left one, which
// takes the right one's link, and the joined term is compared with the next one again.
template <class Bedingung>
void Verschmelze(TArrayOfAuswertung& ATerme, Bedingung ABedingung, bool AUnd) {
  std::size_t out = 0;
  for (std::size_t i = 1; i < ATerme.size(); ++i) {
    TAuswertung& links = ATerme[out];
    TAuswertung& rechts = ATerme[i];
    if (ABedingung(links, rechts)) {
      links.Ergebnis =
          AUnd ? (links.Ergebnis && rechts.Ergebnis) : (links.Ergebnis || rechts.Ergebnis);
      links.Verknuepfung = std::move(rechts.Verknuepfung);
    } else {
      ++out;
      if (out != i) ATerme[out] = std::move(rechts);
    }
  }
  if (!ATerme.empty()) ATerme.resize(out + 1);
}

bool IstUnd(const TAuswertung& A) { return A.Verknuepfung == "und"; }

}  // namespace

int TAdvancedKapitel::AddPatientAntwortKey(const std::string& AKey) {
  const auto it = std::find(fAntworten.begin(), fAntworten.end(), AKey);
  if (it != fAntworten.end()) return static_cast<int>(it - fAntworten.begin());
  fAntworten.push_back(AKey);
  return static_cast<int>(fAntworten.size()) - 1;
}

void TAdvancedKapitel::DeletePatientAntwortKey(const std::string& AKey) {
  const auto it = std::find(fAntworten.begin(), fAntworten.end(), AKey);
  if (it != fAntworten.end()) fAntworten.erase(it);
}

void TAdvancedKapitel::Assign(const Models::CustomKapitel::TKapitel& AKapitel) {
  TKapitel::Assign(AKapitel);
  if (const auto* k = dynamic_cast<const TAdvancedKapitel*>(&AKapitel)) {
    fAntworten = k->fAntworten;
    KatalogID = k->KatalogID;
  }
}

void TAdvancedThema::Assign(const Models::CustomThemen::TThema& AThema) {
  TThema::Assign(AThema);
  if (const auto* t = dynamic_cast<const TAdvancedThema*>(&AThema)) {
    FrageID = t->FrageID;
    KapitelID = t->KapitelID;
  }
}

TFrageKontext::TFrageKontext() = default;
TFrageKontext::~TFrageKontext() = default;

std::string TFrageKontext::GetKey() {
  if (Variante == 0) Variante = 1;
  return std::to_string(FrageID()) + "." + std::to_string(Variante);
}

std::string TFrageKontext::GetWertFromAntwort() const {
  const bool ganz = AntwortTyp && AntwortTyp->ID() == kAntwortTypOhneWertTeil;
  if (!ganz && fAntwort.find(kTrenner) != std::string::npos) return WertVorTrenner(fAntwort);
  return fAntwort;
}

std::string TFrageKontext::GetWertFromAntwortVorgabe(const std::string& AText) {
  if (AText.find(kTrenner) != std::string::npos) return WertVorTrenner(AText);
  return AText;
}

TFrageKontext* TFrageKontext::GetKontext(int AFrageID, int AVariante) const {
  TFrageKontext* kontext = nullptr;
  if (fOnGetFrageKontext) fOnGetFrageKontext(AFrageID, AVariante, kontext);
  return kontext;
}

int TFrageKontext::ZaehleVariantenMitWert(const TFrageKontext& AVorgabeFrage,
                                          const std::string& AWert, int AGenug) const {
  int anzahl = 0;
  for (int i = 1; anzahl < AGenug; ++i) {
    const TFrageKontext* k = GetKontext(AVorgabeFrage.FrageID(), i);
    if (!k) break;
    if (k->GetWertFromAntwort() == AWert) ++anzahl;
  }
  return anzahl;
}

bool TFrageKontext::GetAntwortenVergleich(const TFrageKontext& AVorgabeFrage,
                                          const std::string& AFrageAntwort,
                                          const std::string& AOperator) const {
  std::string v = AVorgabeFrage.GetWertFromAntwort();
  if (v.empty() && AVorgabeFrage.AntwortTyp &&
      AVorgabeFrage.AntwortTyp->Untertyp() == Models::CustomAntwortTypen::utCheckBox &&
      AVorgabeFrage.Frage)
    v = GetWertFromAntwortVorgabe(AVorgabeFrage.Frage->AntwortVorgabe());
  if (AOperator == "=") return v == AFrageAntwort;
  if (AOperator == "<>") return v != AFrageAntwort;
  if (AOperator == ">0") return ZaehleVariantenMitWert(AVorgabeFrage, AFrageAntwort, 1) >= 1;
  if (AOperator == ">1") return ZaehleVariantenMitWert(AVorgabeFrage, AFrageAntwort, 2) >= 2;
  if (AOperator == "°2") {
    const TFrageKontext* erste = GetKontext(AVorgabeFrage.FrageID(), 1);
    return erste && !erste->fAntwort.empty();
  }
  bool ergebnis = false;
  return Ordnet(AOperator, v, AFrageAntwort, ergebnis) && ergebnis;
}

std::string TFrageKontext::VergleichsWert(const TFragenAbhaengigkeit& ARegel) const {
  if (ARegel.VergleichsFrageID() == 0) return ARegel.Antwort();
  const TFrageKontext* k = GetKontext(ARegel.VergleichsFrageID(), Variante);
  if (!k) k = GetKontext(ARegel.VergleichsFrageID(), 1);
  return k ? k->GetWertFromAntwort() : std::string();
}

std::optional<bool> TFrageKontext::WerteEinzelneAbhaengigkeitAus() const {
  TArrayOfAuswertung terme;
  std::optional<std::size_t> ersterSonderTerm;
  int sonderAnzahl = 0;
  std::vector<int> gesehen;
  for (const TFragenAbhaengigkeit* regel : Abhaengigkeiten) {
    gesehen.clear();
    const bool sonder = regel->VergleichsOperator() == "°2";
    for (const TFrageKontext* master : AbhaengendeFrageRecords) {
      if (master->FrageID() != regel->VorgabeFrageID()) continue;
      if (std::find(gesehen.begin(), gesehen.end(), master->Variante) != gesehen.end()) continue;
      gesehen.push_back(master->Variante);
      const std::string w = VergleichsWert(*regel);
      TAuswertung term{false, "oder", regel->TermNummer()};
      if (sonder) {
        if (!ersterSonderTerm) ersterSonderTerm = terme.size();
        if (GetAntwortenVergleich(*master, w, "°2")) ++sonderAnzahl;
        term.Ergebnis = true;
      } else if (master->fSichtbar || ZaehltAuchUnsichtbar(master->FrageID())) {
        term.Ergebnis = GetAntwortenVergleich(*master, w, regel->VergleichsOperator());
      }
      terme.push_back(std::move(term));
    }
    if (!terme.empty()) terme.back().Verknuepfung = regel->Verknuepfung();
  }
  if (ersterSonderTerm) terme[*ersterSonderTerm].Ergebnis = sonderAnzahl >= 2;
  if (terme.empty()) return std::nullopt;
  // Within a term number "und" binds before any other link; across term numbers again.
  const auto gleicheNummer = [](const TAuswertung& A, const TAuswertung& B) {
    return A.TermNummer == B.TermNummer;
  };
  Verschmelze(
      terme, [&](const auto& A, const auto& B) { return gleicheNummer(A, B) && IstUnd(A); }, true);
  Verschmelze(
      terme, [&](const auto& A, const auto& B) { return gleicheNummer(A, B) && !IstUnd(A); },
      false);
  Verschmelze(
      terme, [](const auto& A, const auto&) { return IstUnd(A); }, true);
  Verschmelze(
      terme, [](const auto& A, const auto&) { return !IstUnd(A); }, false);
  return terme.front().Ergebnis;
}

bool TFrageKontext::SichtbarkeitNeuBewertet() {
  const bool vorher = fSichtbar;
  try {
    if (const auto ergebnis = WerteEinzelneAbhaengigkeitAus()) fSichtbar = *ergebnis;
  } catch (const std::exception&) {
    // A rule or context that cannot be evaluated keeps the visibility as it was.
  }
  return fSichtbar != vorher;
}

void TFrageKontext::WerteAlleAbhaengigkeitenAus() {
  if (fInAuswertung) return;
  if (SichtbarkeitNeuBewertet()) {
    fInAuswertung = true;
    try {
      InformiereAbhaengigeFragen();
    } catch (...) {
      fInAuswertung = false;
      throw;
    }
    fInAuswertung = false;
  }
}

bool TFrageKontext::WuerdeSichtbarkeitWechseln() const {
  try {
    const auto ergebnis = WerteEinzelneAbhaengigkeitAus();
    return ergebnis && *ergebnis != fSichtbar;
  } catch (const std::exception&) {
    return false;
  }
}

// A change of visibility is passed on depth first, as a recursion would, but on a stack of its
// own, so that a long chain of dependents cannot exhaust the thread's stack. A context that is
// passing its own change on is not entered again: where its rules would flip it once more, the
// rules depend on each other in a cycle, and the walk ends there (logged once per call).
void TFrageKontext::InformiereAbhaengigeFragen() {
  struct TSchritt {
    TFrageKontext* Kontext;
    std::size_t Naechster;
    bool Markiert;
  };
  std::vector<TSchritt> stapel{{this, 0, false}};
  bool gemeldet = false;
  try {
    while (!stapel.empty()) {
      auto& schritt = stapel.back();
      if (schritt.Naechster >= schritt.Kontext->AbhaengigeFrageRecords.size()) {
        if (schritt.Markiert) schritt.Kontext->fInAuswertung = false;
        stapel.pop_back();
        continue;
      }
      TFrageKontext* abhaengig = schritt.Kontext->AbhaengigeFrageRecords[schritt.Naechster++];
      if (abhaengig->fInAuswertung) {
        if (!gemeldet && abhaengig->WuerdeSichtbarkeitWechseln()) {
          gemeldet = true;
          MeldeZyklus(*abhaengig);
        }
        continue;
      }
      if (abhaengig->SichtbarkeitNeuBewertet()) {
        abhaengig->fInAuswertung = true;
        stapel.push_back({abhaengig, 0, true});
      }
    }
  } catch (...) {
    for (const auto& s : stapel)
      if (s.Markiert) s.Kontext->fInAuswertung = false;
    throw;
  }
}

void TFrageKontext::MeldeZyklus(TFrageKontext& AKontext) {
  try {
    Protokoll("Die Sichtbarkeitsregeln der Frage " + AKontext.GetKey() +
              " hängen im Kreis voneinander ab; die Weitergabe endet dort.");
  } catch (const std::exception&) {
    // An unwritable log does not stop the questionnaire.
  }
}

std::unique_ptr<TFrageKontext> TFrageKontext::DupliziereFrageKontext() const {
  auto k = std::make_unique<TFrageKontext>();
  k->fOnGetFrageKontext = fOnGetFrageKontext;
  k->fReadOnly = fReadOnly;
  k->fSichtbar = fSichtbar;
  k->HatAbhaengigeFragen = HatAbhaengigeFragen;
  k->IstAbhaengig = IstAbhaengig;
  k->Frage = Frage;
  k->Katalog = Katalog;
  k->AntwortTyp = AntwortTyp;
  k->Variante = Variante;
  k->PatientID = PatientID;
  k->PatNr = PatNr;
  k->Modified = Modified;
  k->BasisTyp = BasisTyp;
  k->fAufgeklappt = fAufgeklappt;
  k->AbhaengigeFrageRecords = AbhaengigeFrageRecords;
  k->AbhaengendeFrageRecords = AbhaengendeFrageRecords;
  k->Abhaengigkeiten = Abhaengigkeiten;
  k->fAdvancedThema.Assign(fAdvancedThema);
  k->fAdvancedKapitel.Assign(fAdvancedKapitel);
  return k;
}

int TFrageKontext::GetSortierung() const {
  return Frage ? Frage->Sortierung() + Variante * 10000 : 0;
}

int TFrageKontext::GetAnzahlAbhaengigkeitenMitVarianteEins() const {
  return static_cast<int>(std::count_if(AbhaengendeFrageRecords.begin(),
                                        AbhaengendeFrageRecords.end(),
                                        [](const TFrageKontext* k) { return k->Variante == 1; }));
}

void TFrageKontext::SetPlatzhalter(std::unique_ptr<TFrage> AFrage,
                                   std::unique_ptr<TKatalog> AKatalog,
                                   std::unique_ptr<TAntwortTyp> AAntwortTyp) {
  fEigeneFrage = std::move(AFrage);
  fEigenerKatalog = std::move(AKatalog);
  fEigenerAntwortTyp = std::move(AAntwortTyp);
  Frage = fEigeneFrage.get();
  Katalog = fEigenerKatalog.get();
  AntwortTyp = fEigenerAntwortTyp.get();
}

}  // namespace Qvz::Statics::KatalogRecords
