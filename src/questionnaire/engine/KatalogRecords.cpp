#include "questionnaire/engine/KatalogRecords.h"

#include <algorithm>
#include <limits>

#include "base/ProtokollWriter.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/engine/ListOfFrageKontexten.h"

namespace Qvz::Statics::KatalogRecords {
namespace {

using ClassHelper::Generics::CompareOrdinal;

constexpr std::string_view kTrenner = " - ";
// Answers of this type keep their " - " as part of the value.
constexpr int kAntwortTypOhneWertTeil = 117;

// Without leading and trailing characters up to U+0020.
std::string_view Getrimmt(std::string_view AText) {
  while (!AText.empty() && static_cast<unsigned char>(AText.front()) <= 0x20)
    AText.remove_prefix(1);
  while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= 0x20) AText.remove_suffix(1);
  return AText;
}

// The part before the first " - ", trimmed; the whole text when it has none.
std::string_view WertTeil(std::string_view AText) {
  const auto at = AText.find(kTrenner);
  return at == std::string_view::npos ? AText : Getrimmt(AText.substr(0, at));
}

std::string_view WertTeilDerAntwort(const TFrageKontext& AKontext) {
  if (AKontext.AntwortTyp && AKontext.AntwortTyp->ID() == kAntwortTypOhneWertTeil)
    return AKontext.GetAntwort();
  return WertTeil(AKontext.GetAntwort());
}

// Questions whose answers count as masters even while they are hidden.
bool ZaehltAuchUnsichtbar(int AFrageID) {
  return AFrageID == 1269 || AFrageID == 2970 || AFrageID == 3124;
}

bool Ordnet(std::string_view AOperator, std::string_view V, std::string_view W, bool& AErgebnis) {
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

// A list that keeps its first elements in place and only a longer one on the heap: a visibility
// evaluation has a handful of terms and runs for every context.
template <class T, std::size_t N>
class TKleineListe {
 public:
  std::size_t size() const { return FAnzahl; }
  bool empty() const { return FAnzahl == 0; }
  T& operator[](std::size_t i) { return i < N ? FFest[i] : FMehr[i - N]; }
  T& back() { return (*this)[FAnzahl - 1]; }
  void push_back(const T& AWert) {
    if (FAnzahl < N)
      FFest[FAnzahl] = AWert;
    else
      FMehr.push_back(AWert);
    ++FAnzahl;
  }
  void kuerze(std::size_t AAnzahl) {
    FAnzahl = AAnzahl;
    FMehr.resize(AAnzahl > N ? AAnzahl - N : 0);
  }
  void clear() { kuerze(0); }
  void pop_back() { kuerze(FAnzahl - 1); }
  bool enthaelt(const T& AWert) {
    for (std::size_t i = 0; i < FAnzahl; ++i)
      if ((*this)[i] == AWert) return true;
    return false;
  }

 private:
  T FFest[N]{};
  std::vector<T> FMehr;
  std::size_t FAnzahl = 0;
};

using TTerme = TKleineListe<TAuswertung, 16>;

// The variants of one master question already seen by a rule: a scan while there are few, a
// hash set by open addressing once a repeated block has many, kept for the evaluation's next
// rules so that it allocates once.
class TGeseheneVarianten {
 public:
  void clear() {
    FWenige.clear();
    if (FViele) std::fill(FTabelle.begin(), FTabelle.end(), kFrei);
    FViele = false;
    FAnzahl = 0;
    FFreiGesehen = false;
  }
  // True when the variant was not seen yet; it counts as seen from now on.
  bool Neu(int AVariante) {
    if (!FViele) {
      if (FWenige.enthaelt(AVariante)) return false;
      if (FWenige.size() < kWenige) {
        FWenige.push_back(AVariante);
        return true;
      }
      FViele = true;
      for (std::size_t i = 0; i < FWenige.size(); ++i) Setze(FWenige[i]);
      FWenige.clear();
    }
    return Setze(AVariante);
  }

 private:
  static constexpr std::size_t kWenige = 8;
  static constexpr int kFrei = std::numeric_limits<int>::min();

  bool Setze(int AVariante) {
    if (AVariante == kFrei) {
      const bool neu = !FFreiGesehen;
      FFreiGesehen = true;
      return neu;
    }
    // At most half full, so that a probe ends soon.
    if ((FAnzahl + 1) * 2 > FTabelle.size()) Vergroessere();
    const std::size_t maske = FTabelle.size() - 1;
    std::size_t i =
        static_cast<std::size_t>(static_cast<unsigned>(AVariante) * 2654435761u) & maske;
    for (; FTabelle[i] != kFrei; i = (i + 1) & maske)
      if (FTabelle[i] == AVariante) return false;
    FTabelle[i] = AVariante;
    ++FAnzahl;
    return true;
  }
  void Vergroessere() {
    std::vector<int> alt(FTabelle.size() < 32 ? 32 : FTabelle.size() * 2, kFrei);
    alt.swap(FTabelle);
    FAnzahl = 0;
    for (const int v : alt)
      if (v != kFrei) Setze(v);
  }

  TKleineListe<int, kWenige> FWenige;
  std::vector<int> FTabelle;
  std::size_t FAnzahl = 0;
  bool FViele = false;
  bool FFreiGesehen = false;
};

bool IstZaehlOperator(std::string_view AOperator) { return AOperator == ">0" || AOperator == ">1"; }

// One merge pass: neighbours that meet the condition are joined into the left one, which
// takes the right one's link, and the joined term is compared with the next one again.
template <class Bedingung>
void Verschmelze(TTerme& ATerme, Bedingung ABedingung, bool AUnd) {
  if (ATerme.empty()) return;
  std::size_t out = 0;
  for (std::size_t i = 1; i < ATerme.size(); ++i) {
    TAuswertung& links = ATerme[out];
    const TAuswertung rechts = ATerme[i];
    if (ABedingung(links, rechts)) {
      links.Ergebnis =
          AUnd ? (links.Ergebnis && rechts.Ergebnis) : (links.Ergebnis || rechts.Ergebnis);
      links.Verknuepfung = rechts.Verknuepfung;
    } else {
      ATerme[++out] = rechts;
    }
  }
  ATerme.kuerze(out + 1);
}

bool IstUnd(const TAuswertung& A) { return A.Verknuepfung == "und"; }

}  // namespace

namespace {
// Below this many keys a scan is as quick as the index.
constexpr std::size_t kKeysOhneIndex = 16;
}  // namespace

void TAdvancedKapitel::TKeys::BaueIndex(std::size_t AGroesse) {
  std::size_t groesse = 64;
  while (groesse < AGroesse) groesse *= 2;
  Index.assign(groesse, 0);
  for (std::size_t k = 0; k < Liste.size(); ++k) {
    std::size_t i = std::hash<std::string>()(Liste[k]) & (groesse - 1);
    while (Index[i] != 0) i = (i + 1) & (groesse - 1);
    Index[i] = static_cast<std::uint32_t>(k + 1);
  }
}

const std::vector<std::string>& TAdvancedKapitel::Antworten() const {
  static const std::vector<std::string> keine;
  return fAntworten ? fAntworten->Liste : keine;
}

int TAdvancedKapitel::AddPatientAntwortKey(const std::string& AKey) {
  if (!fAntworten) fAntworten = std::make_unique<TKeys>();
  auto& liste = fAntworten->Liste;
  auto& index = fAntworten->Index;
  if (liste.size() < kKeysOhneIndex) {
    const auto it = std::find(liste.begin(), liste.end(), AKey);
    if (it != liste.end()) return static_cast<int>(it - liste.begin());
    liste.push_back(AKey);
    return static_cast<int>(liste.size()) - 1;
  }
  // At most half full, so that a probe ends soon.
  if (index.size() < (liste.size() + 1) * 2) fAntworten->BaueIndex((liste.size() + 1) * 4);
  const std::size_t maske = index.size() - 1;
  std::size_t i = std::hash<std::string>()(AKey) & maske;
  for (; index[i] != 0; i = (i + 1) & maske)
    if (liste[index[i] - 1] == AKey) return static_cast<int>(index[i]) - 1;
  liste.push_back(AKey);
  index[i] = static_cast<std::uint32_t>(liste.size());
  return static_cast<int>(liste.size()) - 1;
}

void TAdvancedKapitel::DeletePatientAntwortKey(const std::string& AKey) {
  if (!fAntworten) return;
  auto& liste = fAntworten->Liste;
  const auto it = std::find(liste.begin(), liste.end(), AKey);
  if (it == liste.end()) return;
  liste.erase(it);
  fAntworten->Index.clear();
}

void TAdvancedKapitel::Assign(const Models::CustomKapitel::TKapitel& AKapitel) {
  TKapitel::Assign(AKapitel);
  if (const auto* k = dynamic_cast<const TAdvancedKapitel*>(&AKapitel)) {
    fAntworten = k->fAntworten ? std::make_unique<TKeys>(TKeys{k->fAntworten->Liste, {}}) : nullptr;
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

bool TAufbauWeitergabe::Unveraendert(const TFrageKontext& AKontext) const {
  const std::uint64_t ausgewertet = AKontext.fAusgewertet;
  if (ausgewertet <= fBeginn || ausgewertet <= AKontext.fEingabeGeaendert) return false;
  if (fAntwortGeaendert.empty()) return true;
  return std::none_of(AKontext.Abhaengigkeiten.begin(), AKontext.Abhaengigkeiten.end(),
                      [&](const TFragenAbhaengigkeit* ARegel) {
                        return GeaendertSeit(ARegel->VorgabeFrageID(), ausgewertet) ||
                               GeaendertSeit(ARegel->VergleichsFrageID(), ausgewertet);
                      });
}

bool TAufbauWeitergabe::GeaendertSeit(int AFrageID, std::uint64_t AStempel) const {
  const auto it = fAntwortGeaendert.find(AFrageID);
  return it != fAntwortGeaendert.end() && it->second > AStempel;
}

TFrageKontext::TFrageKontext() = default;
TFrageKontext::~TFrageKontext() = default;

std::string TFrageKontext::GetKey() {
  if (Variante == 0) Variante = 1;
  return std::to_string(FrageID()) + "." + std::to_string(Variante);
}

std::string TFrageKontext::GetWertFromAntwort() const {
  return std::string(WertTeilDerAntwort(*this));
}

std::string TFrageKontext::GetWertFromAntwortVorgabe(const std::string& AText) {
  return std::string(WertTeil(AText));
}

TFrageKontext* TFrageKontext::GetKontext(int AFrageID, int AVariante) const {
  TFrageKontext* kontext = nullptr;
  if (fOnGetFrageKontext) fOnGetFrageKontext(AFrageID, AVariante, kontext);
  return kontext;
}

int TFrageKontext::NaechsteVariante(int AFrageID, int AVariante) const {
  return fKontextVarianten ? fKontextVarianten->NaechsteVariante(AFrageID, AVariante) : 0;
}

int TFrageKontext::ZaehleVariantenMitWert(const TFrageKontext& AVorgabeFrage,
                                          std::string_view AWert, int AGenug) const {
  int anzahl = 0;
  for (int i = 1; i != 0 && anzahl < AGenug; i = NaechsteVariante(AVorgabeFrage.FrageID(), i)) {
    const TFrageKontext* k = GetKontext(AVorgabeFrage.FrageID(), i);
    if (k && WertTeilDerAntwort(*k) == AWert) ++anzahl;
  }
  return anzahl;
}

bool TFrageKontext::GetAntwortenVergleich(const TFrageKontext& AVorgabeFrage,
                                          const std::string& AFrageAntwort,
                                          const std::string& AOperator) const {
  return Vergleiche(AVorgabeFrage, AFrageAntwort, AOperator);
}

bool TFrageKontext::Vergleiche(const TFrageKontext& AVorgabeFrage, std::string_view AFrageAntwort,
                               std::string_view AOperator) const {
  std::string_view v = WertTeilDerAntwort(AVorgabeFrage);
  if (v.empty() && AVorgabeFrage.AntwortTyp &&
      AVorgabeFrage.AntwortTyp->Untertyp() == Models::CustomAntwortTypen::utCheckBox &&
      AVorgabeFrage.Frage)
    v = WertTeil(AVorgabeFrage.Frage->AntwortVorgabe());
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

std::optional<bool> TFrageKontext::WerteEinzelneAbhaengigkeitAus() const {
  TTerme terme;
  std::optional<std::size_t> ersterSonderTerm;
  int sonderAnzahl = 0;
  TGeseheneVarianten gesehen;
  for (const TFragenAbhaengigkeit* regel : Abhaengigkeiten) {
    gesehen.clear();
    const bool sonder = regel->VergleichsOperator() == "°2";
    // A counting rule gives every master of the question the same result: counted once.
    const bool zaehlend = IstZaehlOperator(regel->VergleichsOperator());
    std::optional<bool> gezaehlt;
    int termeDerRegel = 0;
    // The comparison value: a comparison question's value in this variant, else in variant
    // 1, else empty; without one the rule's own value.
    std::optional<std::string> vergleichsWert;
    const auto wert = [&]() -> std::string_view {
      if (regel->VergleichsFrageID() == 0) return regel->Antwort();
      if (!vergleichsWert) {
        const TFrageKontext* k = GetKontext(regel->VergleichsFrageID(), Variante);
        if (!k) k = GetKontext(regel->VergleichsFrageID(), 1);
        vergleichsWert = k ? std::string(WertTeilDerAntwort(*k)) : std::string();
      }
      return *vergleichsWert;
    };
    for (const TFrageKontext* master : AbhaengendeFrageRecords) {
      if (master->FrageID() != regel->VorgabeFrageID()) continue;
      if (!gesehen.Neu(master->Variante)) continue;
      TAuswertung term{false, "oder", regel->TermNummer()};
      if (sonder) {
        if (!ersterSonderTerm) ersterSonderTerm = terme.size();
        if (Vergleiche(*master, wert(), "°2")) ++sonderAnzahl;
        term.Ergebnis = true;
      } else if (master->fSichtbar || ZaehltAuchUnsichtbar(master->FrageID())) {
        if (zaehlend && !gezaehlt)
          gezaehlt = Vergleiche(*master, wert(), regel->VergleichsOperator());
        term.Ergebnis =
            zaehlend ? *gezaehlt : Vergleiche(*master, wert(), regel->VergleichsOperator());
      }
      // The terms between a rule's first and last are ored with whatever stands before them
      // by every merge pass: one term holds them all.
      if (++termeDerRegel > 3) {
        terme[terme.size() - 2].Ergebnis =
            terme[terme.size() - 2].Ergebnis || terme.back().Ergebnis;
        terme.back() = term;
      } else {
        terme.push_back(term);
      }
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
  return terme[0].Ergebnis;
}

bool TFrageKontext::SichtbarkeitNeuBewertet(TAufbauWeitergabe* AAufbau) {
  if (AAufbau) {
    if (AAufbau->Unveraendert(*this)) return false;
    fAusgewertet = AAufbau->Stempel();
  }
  const bool vorher = fSichtbar;
  try {
    if (const auto ergebnis = WerteEinzelneAbhaengigkeitAus()) fSichtbar = *ergebnis;
  } catch (const std::exception&) {
    // A rule or context that cannot be evaluated keeps the visibility as it was.
  }
  if (fSichtbar == vorher) return false;
  if (AAufbau)
    for (TFrageKontext* abhaengig : AbhaengigeFrageRecords)
      abhaengig->fEingabeGeaendert = AAufbau->Stempel();
  return true;
}

void TFrageKontext::WerteAlleAbhaengigkeitenAus() {
  if (SichtbarkeitNeuBewertet()) GibWechselWeiter(true);
}

void TFrageKontext::InformiereAbhaengigeFragen() { GibWechselWeiter(false); }

void TFrageKontext::InformiereAbhaengigeFragen(TAufbauWeitergabe& AAufbau) {
  GibWechselWeiter(false, &AAufbau);
}

// A change of visibility is passed on depth first, as a recursion would, but on a stack of its
// own, so that a long chain of dependents cannot exhaust the thread's stack. A context may be
// entered again while it passes its own change on, as the recursion does; but rules that make
// a visibility depend on itself through a chain can flip it without end, so a context that
// changes more than kMaxWechsel times ends the walk (logged).
void TFrageKontext::GibWechselWeiter(bool AStartGewechselt, TAufbauWeitergabe* AAufbau) {
  struct TSchritt {
    TFrageKontext* Kontext;
    std::size_t Naechster;
  };
  // The counts belong to one walk: whatever ends it sets them back.
  struct TZaehler {
    TKleineListe<TFrageKontext*, 32> Gewechselt;
    ~TZaehler() {
      for (std::size_t i = 0; i < Gewechselt.size(); ++i) Gewechselt[i]->fWechsel = 0;
    }
    // Counts a change; false when the context changed too often.
    bool Zaehle(TFrageKontext& AKontext) {
      if (AKontext.fWechsel++ == 0) Gewechselt.push_back(&AKontext);
      return AKontext.fWechsel <= kMaxWechsel;
    }
  } zaehler;
  if (AStartGewechselt) zaehler.Zaehle(*this);
  TKleineListe<TSchritt, 32> stapel;
  stapel.push_back({this, 0});
  while (!stapel.empty()) {
    auto& schritt = stapel.back();
    if (schritt.Naechster >= schritt.Kontext->AbhaengigeFrageRecords.size()) {
      stapel.pop_back();
      continue;
    }
    TFrageKontext* abhaengig = schritt.Kontext->AbhaengigeFrageRecords[schritt.Naechster++];
    if (!abhaengig->SichtbarkeitNeuBewertet(AAufbau)) continue;
    if (!zaehler.Zaehle(*abhaengig)) {
      MeldeZyklus(*abhaengig);
      return;
    }
    stapel.push_back({abhaengig, 0});
  }
}

void TFrageKontext::MeldeZyklus(TFrageKontext& AKontext) {
  try {
    Protokoll("Die Sichtbarkeit der Frage " + AKontext.GetKey() +
              " wechselte bei einer Weitergabe öfter als " + std::to_string(kMaxWechsel) +
              " Mal; ihre Regeln hängen im Kreis voneinander ab, die Weitergabe endet dort.");
  } catch (const std::exception&) {
    // An unwritable log does not stop the questionnaire.
  }
}

std::unique_ptr<TFrageKontext> TFrageKontext::DupliziereFrageKontext() const {
  auto k = std::make_unique<TFrageKontext>();
  k->fOnGetFrageKontext = fOnGetFrageKontext;
  k->fKontextVarianten = fKontextVarianten;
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

void TFrageKontext::SetPlatzhalter(const TFrage& AFrage, const TKatalog& AKatalog,
                                   const TAntwortTyp& AAntwortTyp) {
  Frage = &AFrage;
  Katalog = &AKatalog;
  AntwortTyp = &AAntwortTyp;
  fPlatzhalter = true;
}

}  // namespace Qvz::Statics::KatalogRecords
