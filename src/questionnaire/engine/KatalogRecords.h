#pragma once
// A question context: one catalogue question of the current patient in one variant, with its
// answer, its visibility and the links to the contexts it depends on and that depend on it.
// Beside it the chapter and topic records every context carries.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"
#include "questionnaire/catalogue/questions/CustomFragenAbhaengigkeiten.h"
#include "questionnaire/catalogue/structure/CustomKapitel.h"
#include "questionnaire/catalogue/structure/CustomKataloge.h"
#include "questionnaire/catalogue/structure/CustomThemen.h"

namespace Qvz::Moduls::Fragen {
class TListOfSortedKontexten;
class TListOfFrageKontexten;
}  // namespace Qvz::Moduls::Fragen

namespace Qvz::Statics::KatalogRecords {

using Models::CustomAntwortTypen::TAntwortTyp;
using Models::CustomFragen::TFrage;
using Models::CustomFragenAbhaengigkeiten::TFragenAbhaengigkeit;
using Models::CustomKataloge::TKatalog;

class TFrageKontext;

class TGehalteneTerme;

// The changes a build passes on, one after another, to the dependents of its contexts. An
// evaluation whose inputs have not changed since the context's last one in the same build
// cannot change the context, so it is skipped: the inputs are the rules and masters (fixed
// once linked), the masters' visibilities (every change stamps the master's dependents) and
// the answers of the questions the rules read (a change stamps the question). A dependent with
// many masters keeps the terms of its rules through the build (TGehalteneTerme), so that an
// evaluation does not walk every master again. The contexts outlive it.
class TAufbauWeitergabe {
 public:
  // The stamps of AZaehler only grow, so that stamps of an earlier build never count.
  explicit TAufbauWeitergabe(std::uint64_t& AZaehler);
  ~TAufbauWeitergabe();
  TAufbauWeitergabe(const TAufbauWeitergabe&) = delete;
  TAufbauWeitergabe& operator=(const TAufbauWeitergabe&) = delete;
  // An answer of the question changed.
  void AntwortGeaendert(int AFrageID) { fAntwortGeaendert[AFrageID] = ++fZaehler; }

 private:
  friend class TFrageKontext;
  std::uint64_t Stempel() { return ++fZaehler; }
  // Evaluated in this build after every change of its inputs.
  bool Unveraendert(const TFrageKontext& AKontext) const;
  // An answer that one of the context's rules reads changed after AStempel.
  bool RegelnLesenGeaendertes(const TFrageKontext& AKontext, std::uint64_t AStempel) const;
  bool GeaendertSeit(int AFrageID, std::uint64_t AStempel) const;
  // The visibility the rules give, from the held terms where the context has many masters.
  std::optional<bool> WerteAus(TFrageKontext& AKontext);

  std::uint64_t& fZaehler;
  std::uint64_t fBeginn;
  std::unordered_map<int, std::uint64_t> fAntwortGeaendert;
  std::vector<std::unique_ptr<TGehalteneTerme>> fGehalten;
};

// How a context reaches another context of its engine: the context of question and variant,
// or null when the engine holds none.
using TOnGetFrageKontext =
    std::function<void(int AFrageID, int AVariante, TFrageKontext*& FrageKontext)>;

// One term of a visibility evaluation; the link is a rule's own text.
struct TAuswertung {
  bool Ergebnis = false;
  std::string_view Verknuepfung;
  int TermNummer = 0;
};

// A chapter with the keys of the contexts filed under it.
class TAdvancedKapitel : public Models::CustomKapitel::TKapitel {
 public:
  // The position of the key, appended at the end when it is new.
  int AddPatientAntwortKey(const std::string& AKey);
  void DeletePatientAntwortKey(const std::string& AKey);
  // The chapter's fields; from another advanced chapter also its keys and catalogue.
  void Assign(const Models::CustomKapitel::TKapitel& AKapitel) override;
  const std::vector<std::string>& Antworten() const;

  void SetID(int AValue) { fID = AValue; }
  void SetBezeichnung(std::string AValue) { fBezeichnung = std::move(AValue); }
  void SetSortierung(int AValue) { fSortierung = AValue; }

  int KatalogID = 0;

 private:
  // Only the chapters of the engine's registry hold keys; every context carries a chapter
  // record, so the keys are kept apart and made on the first one.
  struct TKeys {
    std::vector<std::string> Liste;
    // Positions plus one by the keys' hash, once a chapter holds many keys, so that filing a
    // questionnaire's contexts does not compare each key with all before it.
    std::vector<std::uint32_t> Index;
    void BaueIndex(std::size_t AGroesse);
  };
  std::unique_ptr<TKeys> fAntworten;
};

// A topic with the question and chapter it was made for.
class TAdvancedThema : public Models::CustomThemen::TThema {
 public:
  // The topic's fields; from another advanced topic also FrageID and KapitelID.
  void Assign(const Models::CustomThemen::TThema& AThema) override;

  void SetID(int AValue) { fID = AValue; }
  void SetSortierung(int AValue) { fSortierung = AValue; }
  void SetWiederholbar(bool AValue) { fWiederholbar = AValue; }

  int FrageID = 0;
  int KapitelID = 0;
};

class TFrageKontext {
 public:
  TFrageKontext();
  ~TFrageKontext();
  TFrageKontext(const TFrageKontext&) = delete;
  TFrageKontext& operator=(const TFrageKontext&) = delete;

  // Question ID "." variant; a variant of 0 becomes 1.
  std::string GetKey();
  // The value part of the answer: before the first " - ", trimmed, except for answer type 117.
  std::string GetWertFromAntwort() const;
  static std::string GetWertFromAntwortVorgabe(const std::string& AText);
  // Compares the value of master context AVorgabeFrage with AFrageAntwort by AOperator.
  bool GetAntwortenVergleich(const TFrageKontext& AVorgabeFrage, const std::string& AFrageAntwort,
                             const std::string& AOperator) const;
  // The visibility the rules give; none when no rule finds a master context.
  std::optional<bool> WerteEinzelneAbhaengigkeitAus() const;
  // Re-evaluates the visibility and informs the dependents when it changed.
  void WerteAlleAbhaengigkeitenAus();
  // Makes every dependent context re-evaluate, and theirs in turn when theirs change.
  void InformiereAbhaengigeFragen();
  // The same within a build: evaluations that cannot change a dependent are skipped.
  void InformiereAbhaengigeFragen(TAufbauWeitergabe& AAufbau);
  // A copy for another variant of the same question, without answers and owning nothing.
  std::unique_ptr<TFrageKontext> DupliziereFrageKontext() const;

  const std::string& GetAntwort() const { return fAntwort; }
  void SetAntwort(std::string AValue) { fAntwort = std::move(AValue); }
  const std::string& GetAlteAntwort() const { return fAlteAntwort; }
  void SetAlteAntwort(std::string AValue) { fAlteAntwort = std::move(AValue); }
  const std::string& GetReferenzAntwort() const { return FReferenzAntwort; }
  void SetReferenzAntwort(std::string AValue) { FReferenzAntwort = std::move(AValue); }
  bool GetReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool AValue) { fReadOnly = AValue; }
  bool GetSichtbar() const { return fSichtbar; }
  void SetSichtbar(bool AValue) { fSichtbar = AValue; }
  bool GetAufgeklappt() const { return fAufgeklappt; }
  void SetAufgeklappt(bool AValue) { fAufgeklappt = AValue; }
  bool GetWirdEinzelwertAutomatischGezaehlt() const { return fWirdEinzelwertAutomatischGezaehlt; }
  void SetWirdEinzelwertAutomatischGezaehlt(bool AValue) {
    fWirdEinzelwertAutomatischGezaehlt = AValue;
  }
  TAdvancedThema& AdvancedThema() { return fAdvancedThema; }
  const TAdvancedThema& AdvancedThema() const { return fAdvancedThema; }
  TAdvancedKapitel& AdvancedKapitel() { return fAdvancedKapitel; }
  const TAdvancedKapitel& AdvancedKapitel() const { return fAdvancedKapitel; }
  const TOnGetFrageKontext& OnGetFrageKontext() const { return fOnGetFrageKontext; }
  void SetOnGetFrageKontext(TOnGetFrageKontext AValue) { fOnGetFrageKontext = std::move(AValue); }
  // The engine's contexts by key, which know the variants each question has, so that a walk
  // over a question's variants passes the gaps deleted blocks leave.
  void SetKontextVarianten(const Moduls::Fragen::TListOfFrageKontexten* AValue) {
    fKontextVarianten = AValue;
  }

  // The question's sort value plus ten thousand per variant; 0 without a question.
  int GetSortierung() const;
  int GetAnzahlAbhaengigkeitenMitVarianteEins() const;

  // A master context made for a question that has no context of its own points at a bare
  // question, catalogue and answer type that outlive it and are shared by other placeholders.
  void SetPlatzhalter(const TFrage& AFrage, const TKatalog& AKatalog,
                      const TAntwortTyp& AAntwortTyp);
  bool IstPlatzhalter() const { return fPlatzhalter; }

  // The question's ID; 0 without a question.
  int FrageID() const { return Frage ? Frage->ID() : 0; }

  // The flags first, so that they share a word.
  bool HatAbhaengigeFragen = false;
  bool IstAbhaengig = false;
  bool Modified = false;
  bool WerdenKontakteAutomatischGezaehlt = false;
  int Variante = 0;
  int PatientID = 0;
  const TFrage* Frage = nullptr;
  const TKatalog* Katalog = nullptr;
  const TAntwortTyp* AntwortTyp = nullptr;
  // Rules in the order of the index: ascending TermNummer, then Reihenfolge.
  std::vector<const TFragenAbhaengigkeit*> Abhaengigkeiten;
  // Master contexts: every context of every master question the rules name.
  std::vector<TFrageKontext*> AbhaengendeFrageRecords;
  // Dependent contexts, informed when the visibility changes.
  std::vector<TFrageKontext*> AbhaengigeFrageRecords;
  std::string PatNr;
  // The answer type's base type; the text is the master data's, which outlives the engine.
  std::string_view BasisTyp;

 private:
  friend class Moduls::Fragen::TListOfSortedKontexten;
  friend class TAufbauWeitergabe;
  friend class TGehalteneTerme;
  // The part before the first " - ", trimmed; the whole text when it has none.
  static std::string_view WertTeil(std::string_view AText);
  // The value part of the answer, as GetWertFromAntwort.
  std::string_view WertTeilDerAntwort() const;
  TFrageKontext* GetKontext(int AFrageID, int AVariante) const;
  // The lowest variant above AVariante in which the engine holds a context of the question; 0
  // when there is none.
  int NaechsteVariante(int AFrageID, int AVariante) const;
  int ZaehleVariantenMitWert(const TFrageKontext& AVorgabeFrage, std::string_view AWert,
                             int AGenug) const;
  bool Vergleiche(const TFrageKontext& AVorgabeFrage, std::string_view AFrageAntwort,
                  std::string_view AOperator) const;
  // The value a rule with a comparison question compares with: that question's value in this
  // variant, else in variant 1, else empty.
  std::string WertDerVergleichsFrage(const TFragenAbhaengigkeit& ARegel) const;
  // Whether the master holds the rule's comparison, visibility aside; a counting rule gives
  // every master the same result, counted once into AGezaehlt.
  bool Trifft(const TFrageKontext& AMaster, const TFragenAbhaengigkeit& ARegel,
              std::string_view AWert, std::optional<bool>& AGezaehlt) const;
  // Whether a master's term can hold: it is visible, or its question counts also hidden.
  static bool ZaehltMit(const TFrageKontext& AMaster);
  // Evaluates and answers whether the visibility changed; errors keep it. Within a build
  // AAufbau skips an evaluation that cannot change it.
  bool SichtbarkeitNeuBewertet(TAufbauWeitergabe* AAufbau = nullptr);
  // Passes a change on to the dependents, theirs in turn; AStartGewechselt: this context's own
  // change counts towards its limit.
  void GibWechselWeiter(bool AStartGewechselt, TAufbauWeitergabe* AAufbau = nullptr);
  static void MeldeZyklus(TFrageKontext& AKontext);
  // Changes of one context's visibility within one walk that passes a change on; rules whose
  // visibilities depend on one another in a cycle could flip them without end.
  static constexpr int kMaxWechsel = 64;

  bool fReadOnly = false;
  bool fSichtbar = false;
  bool fAufgeklappt = false;
  bool fWirdEinzelwertAutomatischGezaehlt = false;
  bool fPlatzhalter = false;
  // Changes of the visibility in the walk that is passing a change on; 0 outside one.
  int fWechsel = 0;
  // Stamps of the build's passing on: the last evaluation, the last change of a master.
  std::uint64_t fAusgewertet = 0;
  std::uint64_t fEingabeGeaendert = 0;
  // The terms the build that is running keeps for this context; null without.
  TGehalteneTerme* fGehalten = nullptr;
  std::string fAlteAntwort;
  std::string fAntwort;
  std::string FReferenzAntwort;
  TAdvancedThema fAdvancedThema;
  TAdvancedKapitel fAdvancedKapitel;
  TOnGetFrageKontext fOnGetFrageKontext;
  const Moduls::Fragen::TListOfFrageKontexten* fKontextVarianten = nullptr;
  // The ordered list that holds the context (one at most), so that the list knows whether it
  // holds a context without a scan.
  const Moduls::Fragen::TListOfSortedKontexten* fListe = nullptr;
};

}  // namespace Qvz::Statics::KatalogRecords
