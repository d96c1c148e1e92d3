// The visibility a context's rules give, and how a change of it travels to the dependents.
#include <algorithm>
#include <limits>

#include "base/ProtokollWriter.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/engine/KatalogRecords.h"
#include "questionnaire/engine/ListOfFrageKontexten.h"

namespace Qvz::Statics::KatalogRecords {
namespace {

using ClassHelper::Generics::CompareOrdinal;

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

// What one rule adds to an evaluation: the terms of its masters as the merge passes would
// leave them (the first, the middle ones ored into one, the last; fewer with fewer masters),
// and for a "°2" rule the masters whose first variant is answered.
struct TRegelTerme {
  bool Werte[3] = {};
  int Anzahl = 0;
  int SonderTreffer = 0;
  // The term of the rule's next master. Every merge pass ors the terms between a rule's first
  // and last with whatever stands before them: from the fourth on, the last joins the middle.
  void Neu(bool AWert) {
    if (Anzahl < 3) {
      Werte[Anzahl++] = AWert;
      return;
    }
    Werte[1] = Werte[1] || Werte[2];
    Werte[2] = AWert;
  }
};

// The rules' terms in order, merged to one result; none when no rule finds a master.
// ATermeDerRegel gives the terms of the rule at an index.
template <class TermeDerRegel>
std::optional<bool> Auswertung(const std::vector<const TFragenAbhaengigkeit*>& ARegeln,
                               TermeDerRegel ATermeDerRegel) {
  TTerme terme;
  std::optional<std::size_t> ersterSonderTerm;
  int sonderAnzahl = 0;
  for (std::size_t r = 0; r < ARegeln.size(); ++r) {
    const TFragenAbhaengigkeit& regel = *ARegeln[r];
    const TRegelTerme t = ATermeDerRegel(r);
    if (t.Anzahl > 0 && regel.VergleichsOperator() == "°2") {
      if (!ersterSonderTerm) ersterSonderTerm = terme.size();
      sonderAnzahl += t.SonderTreffer;
    }
    for (int i = 0; i < t.Anzahl; ++i) terme.push_back({t.Werte[i], "oder", regel.TermNummer()});
    // A rule without masters passes its link to the terms before it.
    if (!terme.empty()) terme.back().Verknuepfung = regel.Verknuepfung();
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

// Below this many masters an evaluation walks them all; above, a build keeps its terms.
constexpr std::size_t kMasterOhneGehalteneTerme = 16;

}  // namespace

// The terms of one dependent's rules as a build keeps them: every master of a rule once, with
// whether it holds the rule's comparison, and of the masters between a rule's first and last
// the number whose terms hold. A master's change of visibility corrects that number, so that
// an evaluation reads each rule's first and last master and the number only. The comparisons
// hold while the answers the rules read are unchanged; the contexts, their links and their
// visibilities change only through the build's evaluations while it holds the terms.
class TGehalteneTerme {
 public:
  TGehalteneTerme(TFrageKontext& AKontext, std::uint64_t AStempel) : Kontext(AKontext) {
    Halte(AStempel);
  }
  ~TGehalteneTerme() { Kontext.fGehalten = nullptr; }
  TGehalteneTerme(const TGehalteneTerme&) = delete;
  TGehalteneTerme& operator=(const TGehalteneTerme&) = delete;

  // Reads the rules' masters and comparisons anew.
  void Halte(std::uint64_t AStempel);
  TRegelTerme Terme(std::size_t ARegel) const;
  // The master's visibility changed.
  void MasterGewechselt(const TFrageKontext& AMaster);

  TFrageKontext& Kontext;
  // When the comparisons were read.
  std::uint64_t Stempel = 0;

 private:
  struct TMaster {
    const TFrageKontext* Kontext;
    bool Trifft;
    // Between the first and the last: counted in MitteGilt.
    bool Gezaehlt = false;
  };
  struct TRegel {
    std::vector<TMaster> Master;
    bool Sonder = false;
    int SonderTreffer = 0;
    // Masters between the first and the last whose terms hold.
    int MitteGilt = 0;
  };
  struct TMitte {
    std::uint32_t Regel;
    std::uint32_t Master;
  };
  static bool Gilt(const TMaster& AMaster) {
    return AMaster.Trifft && TFrageKontext::ZaehltMit(*AMaster.Kontext);
  }

  std::vector<TRegel> fRegeln;
  // The places between a rule's first and last master, by master.
  std::unordered_multimap<const TFrageKontext*, TMitte> fMitte;
};

void TGehalteneTerme::Halte(std::uint64_t AStempel) {
  Stempel = AStempel;
  fRegeln.clear();
  fMitte.clear();
  TGeseheneVarianten gesehen;
  for (const TFragenAbhaengigkeit* regel : Kontext.Abhaengigkeiten) {
    TRegel& r = fRegeln.emplace_back();
    r.Sonder = regel->VergleichsOperator() == "°2";
    std::optional<std::string> wert;
    std::optional<bool> gezaehlt;
    gesehen.clear();
    for (const TFrageKontext* master : Kontext.AbhaengendeFrageRecords) {
      if (master->FrageID() != regel->VorgabeFrageID() || !gesehen.Neu(master->Variante)) continue;
      if (!wert) wert = Kontext.WertDerVergleichsFrage(*regel);
      if (r.Sonder) {
        if (Kontext.Vergleiche(*master, *wert, "°2")) ++r.SonderTreffer;
        r.Master.push_back({master, true});
      } else {
        r.Master.push_back({master, Kontext.Trifft(*master, *regel, *wert, gezaehlt)});
      }
    }
    if (r.Sonder || r.Master.size() < 4) continue;
    for (std::size_t i = 1; i + 1 < r.Master.size(); ++i) {
      r.Master[i].Gezaehlt = Gilt(r.Master[i]);
      if (r.Master[i].Gezaehlt) ++r.MitteGilt;
      fMitte.emplace(r.Master[i].Kontext, TMitte{static_cast<std::uint32_t>(fRegeln.size() - 1),
                                                 static_cast<std::uint32_t>(i)});
    }
  }
}

TRegelTerme TGehalteneTerme::Terme(std::size_t ARegel) const {
  const TRegel& r = fRegeln[ARegel];
  TRegelTerme t;
  if (r.Sonder) {
    for (std::size_t i = 0; i < r.Master.size() && i < 3; ++i) t.Neu(true);
    t.SonderTreffer = r.SonderTreffer;
    return t;
  }
  if (r.Master.size() < 4) {
    for (const TMaster& m : r.Master) t.Neu(Gilt(m));
    return t;
  }
  t.Werte[0] = Gilt(r.Master.front());
  t.Werte[1] = r.MitteGilt > 0;
  t.Werte[2] = Gilt(r.Master.back());
  t.Anzahl = 3;
  return t;
}

void TGehalteneTerme::MasterGewechselt(const TFrageKontext& AMaster) {
  // A dependent whose rules name a master twice hears of its change twice: counted once.
  const auto [von, bis] = fMitte.equal_range(&AMaster);
  for (auto it = von; it != bis; ++it) {
    TRegel& r = fRegeln[it->second.Regel];
    TMaster& m = r.Master[it->second.Master];
    const bool gilt = Gilt(m);
    if (gilt == m.Gezaehlt) continue;
    m.Gezaehlt = gilt;
    r.MitteGilt += gilt ? 1 : -1;
  }
}

TAufbauWeitergabe::TAufbauWeitergabe(std::uint64_t& AZaehler)
    : fZaehler(AZaehler), fBeginn(AZaehler) {}

TAufbauWeitergabe::~TAufbauWeitergabe() = default;

bool TAufbauWeitergabe::Unveraendert(const TFrageKontext& AKontext) const {
  const std::uint64_t ausgewertet = AKontext.fAusgewertet;
  if (ausgewertet <= fBeginn || ausgewertet <= AKontext.fEingabeGeaendert) return false;
  return !RegelnLesenGeaendertes(AKontext, ausgewertet);
}

bool TAufbauWeitergabe::RegelnLesenGeaendertes(const TFrageKontext& AKontext,
                                               std::uint64_t AStempel) const {
  if (fAntwortGeaendert.empty()) return false;
  return std::any_of(AKontext.Abhaengigkeiten.begin(), AKontext.Abhaengigkeiten.end(),
                     [&](const TFragenAbhaengigkeit* ARegel) {
                       return GeaendertSeit(ARegel->VorgabeFrageID(), AStempel) ||
                              GeaendertSeit(ARegel->VergleichsFrageID(), AStempel);
                     });
}

bool TAufbauWeitergabe::GeaendertSeit(int AFrageID, std::uint64_t AStempel) const {
  const auto it = fAntwortGeaendert.find(AFrageID);
  return it != fAntwortGeaendert.end() && it->second > AStempel;
}

std::optional<bool> TAufbauWeitergabe::WerteAus(TFrageKontext& AKontext) {
  if (AKontext.AbhaengendeFrageRecords.size() < kMasterOhneGehalteneTerme)
    return AKontext.WerteEinzelneAbhaengigkeitAus();
  TGehalteneTerme* gehalten = AKontext.fGehalten;
  if (!gehalten) {
    gehalten = fGehalten.emplace_back(std::make_unique<TGehalteneTerme>(AKontext, Stempel())).get();
    AKontext.fGehalten = gehalten;
  } else if (RegelnLesenGeaendertes(AKontext, gehalten->Stempel)) {
    gehalten->Halte(Stempel());
  }
  return Auswertung(AKontext.Abhaengigkeiten,
                    [&](std::size_t ARegel) { return gehalten->Terme(ARegel); });
}

int TFrageKontext::ZaehleVariantenMitWert(const TFrageKontext& AVorgabeFrage,
                                          std::string_view AWert, int AGenug) const {
  int anzahl = 0;
  for (int i = 1; i != 0 && anzahl < AGenug; i = NaechsteVariante(AVorgabeFrage.FrageID(), i)) {
    const TFrageKontext* k = GetKontext(AVorgabeFrage.FrageID(), i);
    if (k && k->WertTeilDerAntwort() == AWert) ++anzahl;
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
  std::string_view v = AVorgabeFrage.WertTeilDerAntwort();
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

std::string TFrageKontext::WertDerVergleichsFrage(const TFragenAbhaengigkeit& ARegel) const {
  if (ARegel.VergleichsFrageID() == 0) return ARegel.Antwort();
  const TFrageKontext* k = GetKontext(ARegel.VergleichsFrageID(), Variante);
  if (!k) k = GetKontext(ARegel.VergleichsFrageID(), 1);
  return k ? std::string(k->WertTeilDerAntwort()) : std::string();
}

bool TFrageKontext::Trifft(const TFrageKontext& AMaster, const TFragenAbhaengigkeit& ARegel,
                           std::string_view AWert, std::optional<bool>& AGezaehlt) const {
  if (!IstZaehlOperator(ARegel.VergleichsOperator()))
    return Vergleiche(AMaster, AWert, ARegel.VergleichsOperator());
  if (!AGezaehlt) AGezaehlt = Vergleiche(AMaster, AWert, ARegel.VergleichsOperator());
  return *AGezaehlt;
}

bool TFrageKontext::ZaehltMit(const TFrageKontext& AMaster) {
  return AMaster.fSichtbar || ZaehltAuchUnsichtbar(AMaster.FrageID());
}

std::optional<bool> TFrageKontext::WerteEinzelneAbhaengigkeitAus() const {
  TGeseheneVarianten gesehen;
  return Auswertung(Abhaengigkeiten, [&](std::size_t ARegel) {
    const TFragenAbhaengigkeit& regel = *Abhaengigkeiten[ARegel];
    gesehen.clear();
    const bool sonder = regel.VergleichsOperator() == "°2";
    std::optional<bool> gezaehlt;
    // Asked for once, and only when a master needs it.
    std::optional<std::string> vergleichsWert;
    const auto wert = [&]() -> std::string_view {
      if (regel.VergleichsFrageID() == 0) return regel.Antwort();
      if (!vergleichsWert) vergleichsWert = WertDerVergleichsFrage(regel);
      return *vergleichsWert;
    };
    TRegelTerme t;
    for (const TFrageKontext* master : AbhaengendeFrageRecords) {
      if (master->FrageID() != regel.VorgabeFrageID() || !gesehen.Neu(master->Variante)) continue;
      if (sonder) {
        if (Vergleiche(*master, wert(), "°2")) ++t.SonderTreffer;
        t.Neu(true);
      } else {
        t.Neu(ZaehltMit(*master) && Trifft(*master, regel, wert(), gezaehlt));
      }
    }
    return t;
  });
}

bool TFrageKontext::SichtbarkeitNeuBewertet(TAufbauWeitergabe* AAufbau) {
  if (AAufbau) {
    if (AAufbau->Unveraendert(*this)) return false;
    fAusgewertet = AAufbau->Stempel();
  }
  const bool vorher = fSichtbar;
  try {
    if (const auto ergebnis = AAufbau ? AAufbau->WerteAus(*this) : WerteEinzelneAbhaengigkeitAus())
      fSichtbar = *ergebnis;
  } catch (const std::exception&) {
    // A rule or context that cannot be evaluated keeps the visibility as it was.
  }
  if (fSichtbar == vorher) return false;
  for (TFrageKontext* abhaengig : AbhaengigeFrageRecords) {
    if (AAufbau) abhaengig->fEingabeGeaendert = AAufbau->Stempel();
    if (abhaengig->fGehalten) abhaengig->fGehalten->MasterGewechselt(*this);
  }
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

}  // namespace Qvz::Statics::KatalogRecords
