/*
 * Keeps the catalogue master data of one validity date in memory and turns stored answer values
 * into the texts that go with them. The constructor loads only the releases; LadeKataloge reads
 * the tables and then computes the indexes from them, and LoescheKataloge drops everything,
 * indexes before the lists they point into. A container is shared read-only through
 * SetKDSStammdaten and KDSStammdaten. Answer lookups go from the question ID to the question, on
 * to its answer type, and choose the text by that type's base type. The display order is computed
 * on first request and cached.
 */
#include "questionnaire/catalogue/KDSStammDaten.h"

#include <algorithm>
#include <atomic>

#include "base/Regional.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Models::KDSStammDaten {
namespace {

using namespace CustomAntwortTypen;
using ClassHelper::Generics::AnsiUpperCase;

// Null until the first SetKDSStammdaten. The atomic pointer lets one thread replace the container
// while others fetch it.
std::atomic<std::shared_ptr<const TKDSStammdaten>> gKDSStammdaten;

// The part before the first " - ", all of it when there is none.
std::string WertTeil(const std::string& AText) {
  // The blanks belong to the separator: "3 - anderes" gives "3", while "1-2" stays whole.
  const std::size_t at = AText.find(" - ");
  return at == std::string::npos ? AText : AText.substr(0, at);
}

// A text shorter than the prefix does not match; an empty prefix matches every text.
bool BeginntMit(const std::string& AText, const std::string& APrefix) {
  return AText.compare(0, APrefix.size(), APrefix) == 0;
}

// An optional entry stands for the value when it is the value itself or the value followed
// by " - " and a label; a mere prefix ("10 - zehn" for 1) does not count.
bool EintragZumWert(const std::string& AEintrag, const std::string& AWert) {
  return AEintrag == AWert || BeginntMit(AEintrag, AWert + " - ");
}

// A value read as an integer; a text that is none counts as 0.
int AlsZahl(const std::string& AWert) { return TryStrToInt(AWert).value_or(0); }

}  // namespace

// The caller shares ownership, so pointers into the container stay usable as long as it keeps the
// returned pointer, even when a new container is set meanwhile.
std::shared_ptr<const TKDSStammdaten> KDSStammdaten() { return gKDSStammdaten.load(); }

// The former container is not destroyed here if a reader still holds it; it goes with its last
// holder.
void SetKDSStammdaten(std::shared_ptr<const TKDSStammdaten> AStammdaten) {
  gKDSStammdaten.store(std::move(AStammdaten));
}

TKDSStammdaten::TKDSStammdaten(std::shared_ptr<Data::TADOConnection> AConnection,
                               std::string ADatenPfad, TDateTime AGueltigAm,
                               TImportQuellen AImportQuellen)
    : fConnection(std::move(AConnection)),
      fDatenPfad(std::move(ADatenPfad)),
      fGueltigAm(AGueltigAm),
      fImportQuellen(std::move(AImportQuellen)) {
  // Only the releases are loaded at construction. The other lists and indexes stay empty until
  // LadeKataloge has run.
  fLadeSchritt = "KatalogFreigaben";
  fKatalogFreigaben =
      std::make_unique<TKatalogFreigaben>(this, fConnection, fDatenPfad, fGueltigAm);
  // The index is computed from the list, so the list must exist first.
  fMeineKatalogFreigaben = std::make_unique<TMeineKatalogFreigaben>(this, *fKatalogFreigaben);
}

// Clearing explicitly keeps the order of destruction independent of the order in which the members
// are declared.
TKDSStammdaten::~TKDSStammdaten() { LoescheKataloge(); }

// Reached through the callback that TKDSListenBasis sets up. A list that reports while loading is
// still inside its constructor, so the owner's member for it is empty at that moment; a progress
// target must not reach for the list through the owner.
void TKDSStammdaten::DoOnInternalProgress(const CustomKDSListe::TKDSListenBasis* ASender) {
  if (fOnProgress) fOnProgress(ASender);
}

// Replaces everything loaded before, so pointers and references handed out earlier become invalid.
// When a step throws, fLoaded stays false, fLadeSchritt still names the failed step, and the lists
// built up to then remain until the next clearing.
void TKDSStammdaten::LadeKataloge() {
  LoescheKataloge();
  fLoaded = false;
  // Takes the list class from the type of the member, so a new table needs just one line below,
  // provided that its constructor takes the same four arguments.
  const auto Tabelle = [&](auto& AFeld, const char* ATabelle) {
    using T = typename std::remove_reference_t<decltype(AFeld)>::element_type;
    // Set before the list is built, because the constructor itself does the loading and may throw.
    fLadeSchritt = std::string("Tabelle ") + ATabelle;
    AFeld = std::make_unique<T>(this, fConnection, fDatenPfad, fGueltigAm);
  };
  Tabelle(fKataloge, "Kataloge");
  Tabelle(fKapitel, "KatalogKapitel");
  Tabelle(fThemen, "KatalogThemen");
  Tabelle(fAntwortPakete, "KatalogAntwortPakete");
  Tabelle(fFragen, "KatalogFragen");
  Tabelle(fAntworten, "KatalogAntworten");
  Tabelle(fAlternativFragen, "KatalogAlternativFragen");
  Tabelle(fFragenAbhaengigkeiten, "KatalogFragenAbhaengigkeiten");
  Tabelle(fAntwortenAbhaengigkeiten, "KatalogAntwortenAbhaengigkeiten");
  Tabelle(fAntwortTypen, "KatalogAntwortTypen");
  Tabelle(fFragenAntworten, "KatalogFragenAntworten");
  Tabelle(fFragenBedingungen, "KatalogFragenBedingungen");
  Tabelle(fDatenbankFelder, "faDatenbankFelder");
  Tabelle(FKatamneseFelder, "KatamneseDatenbankFelder");

  // From here on the steps compute indexes from lists already in memory. They dereference the
  // members directly, so each must come after all the lists and indexes it is given. The step
  // names matter here: a failed lookup by Get says only "Eintrag nicht gefunden", and the columns
  // in brackets narrow down where the key came from.
  fLadeSchritt = "TMeineAuswahlVonAntworten (KatalogFragenAntworten.AntwortID)";
  fMeineAuswahlVonAntworten =
      std::make_unique<TMeineAuswahlVonAntworten>(this, *fFragenAntworten, *fAntworten);
  fLadeSchritt =
      "TFragenVonDenenIchAbhaenge (KatalogFragenAbhaengigkeiten.FrageID, VorgabeFrageID)";
  fFragenVonDenenIchAbhaenge =
      std::make_unique<TFragenVonDenenIchAbhaenge>(this, *fFragenAbhaengigkeiten, *fFragen);
  fLadeSchritt = "TFragenDieVonMirAbhaengen";
  fFragenDieVonMirAbhaengen = std::make_unique<TFragenDieVonMirAbhaengen>(*fFragenAbhaengigkeiten);
  fLadeSchritt = "TMeineAlternativen (KatalogAlternativFragen.FrageID)";
  fMeineAlternativen = std::make_unique<TMeineAlternativen>(this, *fAlternativFragen, *fFragen);
  // Loaded a second time because LoescheKataloge has dropped the releases the constructor read.
  Tabelle(fKatalogFreigaben, "KatalogFreigaben");
  fLadeSchritt = "TMeineKatalogFreigaben";
  fMeineKatalogFreigaben = std::make_unique<TMeineKatalogFreigaben>(this, *fKatalogFreigaben);
  fLadeSchritt =
      "TMeineIndividuellenAntworten (KatalogAntwortenAbhaengigkeiten.FrageID, "
      "KatalogFragen.AntwortTypID)";
  fMeineIndividuellenAntworten =
      std::make_unique<TMeineIndividuellenAntworten>(*fAntwortenAbhaengigkeiten, *fFragen);
  fLadeSchritt =
      "TFragenUeberDieIchSummiere (KatalogAntwortenAbhaengigkeiten.FrageID, "
      "KatalogFragen.AntwortTypID)";
  fFragenUeberDieIchSummiere =
      std::make_unique<TFragenUeberDieIchSummiere>(this, *fAntwortenAbhaengigkeiten, *fFragen);
  fLadeSchritt =
      "TFragenDerenSummeIchBilde (KatalogAntwortenAbhaengigkeiten.VorgabeFrageID, "
      "KatalogFragen.AntwortTypID)";
  fFragenDerenSummeIchBilde =
      std::make_unique<TFragenDerenSummeIchBilde>(this, *fAntwortenAbhaengigkeiten, *fFragen);
  fLadeSchritt = "TFragenDieMeineAntwortBedingen";
  fFragenDieMeineAntwortBedingen =
      std::make_unique<TFragenDieMeineAntwortBedingen>(this, *fFragenBedingungen);
  fLadeSchritt = "TFragenDerenAntwortIchBedinge (KatalogFragenBedingungen.VorgabeFrageID)";
  fFragenDerenAntwortIchBedinge =
      std::make_unique<TFragenDerenAntwortIchBedinge>(this, *fFragenBedingungen, *fFragen);
  fLadeSchritt = "TMeineWiederholer";
  fMeineWiederholer = std::make_unique<TMeineWiederholer>(this, *fFragen, *fThemen);
  fLadeSchritt = "TMeineVorgabeAntworten (KatalogFragen.KatalogID)";
  // Needs two earlier indexes besides the questions: the answer choices and the alternatives.
  FMeineVorgabeAntworten = std::make_unique<TMeineVorgabeAntworten>(
      this, false, *fFragen, *fMeineAuswahlVonAntworten, *fMeineAlternativen);
  fLadeSchritt = "TMeineVorgabeAntworten für Einrichtungen (KatalogFragen.KatalogID)";
  // The same class again with its flag set; both results are kept side by side.
  FMeineVorgabeAntwortenFuerEinrichtungen = std::make_unique<TMeineVorgabeAntworten>(
      this, true, *fFragen, *fMeineAuswahlVonAntworten, *fMeineAlternativen);
  fLadeSchritt = "TMeineExportBezeichnungen";
  FMeineExportBezeichnungen = std::make_unique<TMeineExportBezeichnungen>(this, *fFragen);
  fLadeSchritt = "TFragenDieMichReferenzieren";
  FFragenDieMichReferenzieren = std::make_unique<TFragenDieMichReferenzieren>(this, *fFragen);
  fLadeSchritt = "TMasterFragen";
  FMasterFragen = std::make_unique<TMasterFragen>(this, *fFragen);
  fLadeSchritt.clear();
  // Set last, so that a true value means every step above has succeeded.
  fLoaded = true;
}

// Sorts the questions by chapter, theme and own rank, once; later calls return the cached vector.
// The reference outlives the lock and stays valid until LoescheKataloge discards the cache.
const std::vector<TFrageMitBezuegen>& TKDSStammdaten::FragenInAnzeigeReihenfolge() const {
  // Held during the whole computation: a second caller waits and then finds the finished result
  // instead of sorting again.
  std::lock_guard lock(fAnzeigeLock);
  if (fFragenInAnzeige) return *fFragenInAnzeige;
  // The keys are copied into the entries, so that the sort does not chase the records.
  struct TEintrag {
    TFrageMitBezuegen Frage;
    int KapitelSortierung;
    int ThemaSortierung;
    int Sortierung;
    int ID;
  };
  std::vector<TEintrag> eintraege;
  eintraege.reserve(Fragen().Items().Count());
  for (const TFrage& f : Fragen().Items()) {
    const auto& kapitel = f.Kapitel();
    // An ID below 1 means no theme; Thema is then not called and the pointer stays null.
    const CustomThemen::TThema* thema = f.ThemaID() < 1 ? nullptr : &f.Thema();
    // Find gives null for an ID the list lacks, so users of an entry must expect a null catalogue
    // or answer type as well as a null theme.
    eintraege.push_back({{&f, &kapitel, thema, Kataloge().Items().Find(f.KatalogID()),
                          AntwortTypen().Items().Find(f.AntwortTypID())},
                         kapitel.Sortierung(),
                         thema ? thema->Sortierung() : f.Sortierung(),
                         f.Sortierung(),
                         f.ID()});
  }
  // Chapter rank decides first, then chapter name, theme rank, question rank and finally the ID. A
  // question without a theme uses its own rank as theme rank: with rank 5 it stands between themes
  // ranked 4 and 6.
  std::stable_sort(eintraege.begin(), eintraege.end(), [](const TEintrag& a, const TEintrag& b) {
    if (a.KapitelSortierung != b.KapitelSortierung)
      return a.KapitelSortierung < b.KapitelSortierung;
    // Names are compared only for two different chapters of equal rank. Should the names be equal
    // too, the questions of both chapters are ordered together by the keys that follow.
    if (a.Frage.Kapitel != b.Frage.Kapitel)
      if (const int n = ClassHelper::Generics::CompareOrdinal(a.Frage.Kapitel->Bezeichnung(),
                                                              b.Frage.Kapitel->Bezeichnung()))
        return n < 0;
    if (a.ThemaSortierung != b.ThemaSortierung) return a.ThemaSortierung < b.ThemaSortierung;
    if (a.Sortierung != b.Sortierung) return a.Sortierung < b.Sortierung;
    return a.ID < b.ID;
  });
  std::vector<TFrageMitBezuegen> fragen;
  fragen.reserve(eintraege.size());
  for (const auto& e : eintraege) fragen.push_back(e.Frage);
  return fFragenInAnzeige.emplace(std::move(fragen));
}

// The lock covers only the cached order. The lists themselves go without it, so no other thread
// may be using the container meanwhile.
void TKDSStammdaten::LoescheKataloge() {
  {
    std::lock_guard lock(fAnzeigeLock);
    // The cached entries point to questions, chapters, themes, catalogues and answer types, so
    // they go before all of these.
    fFragenInAnzeige.reset();
  }
  // Every index goes before the lists whose items it refers to.
  fDatenbankFelder.reset();
  FKatamneseFelder.reset();
  fMeineWiederholer.reset();
  FMeineVorgabeAntwortenFuerEinrichtungen.reset();
  FMeineVorgabeAntworten.reset();
  FMeineExportBezeichnungen.reset();
  FFragenDieMichReferenzieren.reset();
  FMasterFragen.reset();
  fMeineKatalogFreigaben.reset();
  fKatalogFreigaben.reset();
  fFragenDerenAntwortIchBedinge.reset();
  fFragenDieMeineAntwortBedingen.reset();
  fFragenDerenSummeIchBilde.reset();
  fFragenUeberDieIchSummiere.reset();
  fMeineIndividuellenAntworten.reset();
  fMeineAlternativen.reset();
  fFragenDieVonMirAbhaengen.reset();
  fFragenVonDenenIchAbhaenge.reset();
  fMeineAuswahlVonAntworten.reset();
  fFragenBedingungen.reset();
  fFragenAntworten.reset();
  fAntwortTypen.reset();
  fAntwortPakete.reset();
  fAntwortenAbhaengigkeiten.reset();
  fFragenAbhaengigkeiten.reset();
  fAlternativFragen.reset();
  fAntworten.reset();
  fFragen.reset();
  fThemen.reset();
  fKapitel.reset();
  fKataloge.reset();
}

// Completes a stored value to "value - label". An empty value gives an empty text; an unknown
// question or a base type not handled below gives the value unchanged.
std::string TKDSStammdaten::GetAntwortByFrageIDAndWert(int AFrageID,
                                                       const std::string& AWert) const {
  if (AWert.empty()) return {};
  const TFrage* frage = Fragen().Items().Find(AFrageID);
  if (!frage) return AWert;
  const std::string& vorgabe = frage->AntwortVorgabe();
  // With the default "1 - ja" this is "1"; a stored "1" can then be answered with the full default
  // text, without a lookup.
  const std::string vorgabeWert = WertTeil(vorgabe);
  const TAntwortTyp& typ = frage->AntwortTyp();
  const std::string& basisTyp = typ.BasisTyp();
  // Without a label the plain value is returned, so no text ends in a dangling " - ".
  const auto MitBezeichnung = [&](const std::string& ABezeichnung) {
    return ABezeichnung.empty() ? AWert : AWert + " - " + ABezeichnung;
  };
  if (basisTyp == btAuswahlDefinierterAntworten) {
    if (AWert == vorgabeWert) return vorgabe;
    return MitBezeichnung(MeineAuswahlVonAntworten().GetBezeichnung(AFrageID, AWert));
  }
  // The default is tested before the lookup here too, so its wording takes precedence over labels
  // found through the dependencies.
  if (basisTyp == btIndividuellUeberAbhaengigkeiten) {
    if (AWert == vorgabeWert) return vorgabe;
    return MitBezeichnung(GetIndividuelleBezeichnung(AFrageID, AWert));
  }
  if (basisTyp == btDatenbank) {
    const std::string& feld = typ.SQLFeldName();
    // Matched by prefix, since there are several such fields, "Geschlecht BADO HH" among them; the
    // names below must match exactly, including case.
    if (BeginntMit(feld, "Geschlecht")) return GetAntwortFuerGeschlecht(AWert, vorgabeWert, *frage);
    if (feld == "Entlassungsform") return GetAntwortFuerEntlassungsForm(AWert);
    if (feld == "Bundesland") return GetAntwortFuerBundesland(AWert);
    if (feld == "EBericht.A44") return GetAntwortFuerArbeitsunfaehigkeitszeiten(AWert);
    if (feld == "EBericht.A14") return GetAntwortFuerArbeitsfaehigkeit(AWert);
    if (feld == "EBericht.B0306" || feld == "EBericht.B2930") return GetAntwortFuerUmfang(AWert);
    if (feld == "Katamnese verweigert") return GetAntwortFuerKatamneseVerweigert(AWert);
    if (feld == "Importiert von") return GetAntwortFuerImportiertVon(AWert);
    if (feld == "Importiert am") return GetAntwortFuerImportiertAm(AWert);
    return AWert;
  }
  if (basisTyp == btBedingung) {
    // Here the conditional value comes before the default: if both are the same value, the
    // conditional label wins.
    if (AWert == typ.BedingterWert()) return MitBezeichnung(typ.BedingteBezeichnung());
    if (AWert == vorgabeWert) return vorgabe;
    return AWert;
  }
  return AWert;
}

// Tries the fixed labels first, then the optional values of the answer type, then the default. A
// value found nowhere is returned as it is.
std::string TKDSStammdaten::GetAntwortFuerGeschlecht(const std::string& AWert,
                                                     const std::string& AVorgabeWert,
                                                     const TFrage& AFrage) const {
  const TAntwortTyp& typ = AFrage.AntwortTyp();
  if (AWert == "1") return "1 - männlich";
  if (AWert == "2") return "2 - weiblich";
  if (AWert == "3") {
    // The label of 3 depends on the exact field name; for another field with this prefix the bare
    // value is returned at once.
    if (typ.SQLFeldName() == "Geschlecht") return "3 - ohne Angabe";
    if (typ.SQLFeldName() == "Geschlecht BADO HH") return "3 - anderes";
    return AWert;
  }
  if (AWert == "01") return "01 - männlich";
  if (AWert == "02") return "02 - weiblich";
  // The answer type's optional values, "|"-separated: the first entry for the value.
  for (int i = 0; i < typ.OptionaleWerteCount(); ++i) {
    const std::string eintrag = typ.GetOptionaleWerte(i);
    if (EintragZumWert(eintrag, AWert)) return eintrag;
  }
  if (AWert == AVorgabeWert) return AFrage.AntwortVorgabe();
  return AWert;
}

// Compares the value as a number. Anything without a label, such as 8 or a text that is no number,
// gives an empty text and not the value itself.
std::string TKDSStammdaten::GetAntwortFuerEntlassungsForm(const std::string& AWert) {
  switch (AlsZahl(AWert)) {
    case 1:
      return "1 - regulär";
    case 2:
      return "2 - vorzeitig, auf ärztliche Veranlassung";
    case 3:
      return "3 - vorzeitig, mit ärztlichem Einverständnis";
    case 4:
      return "4 - vorzeitig, gegen ärztlichen Rat";
    case 5:
      return "5 - disziplinarisch";
    case 6:
      return "6 - verlegt";
    case 7:
      return "7 - Weiterbehandlung in anderer Reha";
    case 9:
      return "9 - verstorben";
    default:
      return {};
  }
}

std::string TKDSStammdaten::GetAntwortFuerBundesland(const std::string& AWert) {
  static const char* const laender[] = {"1 - Baden-Württemberg",
                                        "2 - Bayern",
                                        "3 - Berlin",
                                        "4 - Brandenburg",
                                        "5 - Bremen",
                                        "6 - Hamburg",
                                        "7 - Hessen",
                                        "8 - Mecklenburg-Vorpommern",
                                        "9 - Niedersachsen",
                                        "10 - Nordrhein-Westfalen",
                                        "11 - Rheinland-Pfalz",
                                        "12 - Saarland",
                                        "13 - Sachsen",
                                        "14 - Sachsen-Anhalt",
                                        "15 - Schleswig-Holstein",
                                        "16 - Thüringen"};
  const int n = AlsZahl(AWert);
  // The range check also catches the 0 that AlsZahl gives for unreadable text. "16" reads
  // laender[15], the last entry; "17" gives an empty text.
  return n >= 1 && n <= 16 ? laender[n - 1] : std::string();
}

// Compares texts, not numbers, and passes unknown values through: "4" stays "4".
std::string TKDSStammdaten::GetAntwortFuerArbeitsunfaehigkeitszeiten(const std::string& AWert) {
  if (AWert == "1") return "1 - 1 bis unter 3 Monate";
  if (AWert == "2") return "2 - 3 bis unter 6 Monate";
  if (AWert == "3") return "3 - 6 und mehr Monate";
  if (AWert == "9") return "9 - nicht erwerbstätig";
  return AWert;
}

// There is no label for "2"; like other values not listed, it comes back unchanged.
std::string TKDSStammdaten::GetAntwortFuerArbeitsfaehigkeit(const std::string& AWert) {
  if (AWert == "0") return "0 - Maßnahme nicht ordnungsgem. abgeschlossen / gestorben";
  if (AWert == "1") return "1 - arbeitsfähig";
  if (AWert == "3") return "3 - arbeitsunfähig";
  if (AWert == "4") return "4 - Kinder-Reha";
  if (AWert == "5") return "5 - Hausfrau / Hausmann";
  if (AWert == "9") return "9 - Beurteilung nicht erforderlich";
  return AWert;
}

// Serves both EBericht.B0306 and EBericht.B2930, so a change to a label affects both fields.
std::string TKDSStammdaten::GetAntwortFuerUmfang(const std::string& AWert) {
  if (AWert == "0") return "0 - keine Angabe";
  if (AWert == "1") return "1 - 6 Stunden und mehr";
  if (AWert == "2") return "2 - 3 bis unter 6 Stunden";
  if (AWert == "3") return "3 - unter 3 Stunden";
  return AWert;
}

// Any value other than "1" counts as consent, so the original value is lost in the result: "2"
// also gives the "0" text.
std::string TKDSStammdaten::GetAntwortFuerKatamneseVerweigert(const std::string& AWert) {
  if (AWert == "1") return "1 - Kein Einverständnis zur Katamneseteilnahme vor Versand";
  return "0 - Einverständis liegt vor";
}

// The sources are those passed to the constructor. A value that is not among them is reported as
// no import, whatever it was.
std::string TKDSStammdaten::GetAntwortFuerImportiertVon(const std::string& AWert) const {
  auto it = fImportQuellen.find(AWert);
  if (it == fImportQuellen.end()) return "0 - Kein Import";
  return AWert + " - " + it->second;
}

std::string TKDSStammdaten::GetAntwortFuerImportiertAm(const std::string& AWert) {
  if (AWert == "0") return "0 - kein Import";
  return AWert;
}

// Looks for a label on the question itself first, and only then in the questions it depends on.
// The result is empty when neither has one.
std::string TKDSStammdaten::GetIndividuelleBezeichnung(int AFrageID,
                                                       const std::string& AWert) const {
  std::string result;
  // Get throws for a question without entries, so this must be called only for questions that the
  // index holds.
  const auto& zeilen = MeineIndividuellenAntworten().Items().Get(AFrageID);
  const TFrage& frage = Fragen().Items().Get(AFrageID);
  if (BeginntMit(frage.AntwortVorgabe(), AWert + " - ")) {
    result = frage.AntwortVorgabe();
  } else {
    const TAntwortTyp& typ = frage.AntwortTyp();
    // Value and label share the index i. The loop runs to the end, so the last of several equal
    // values decides, whereas GetAntwortFuerGeschlecht takes the first.
    for (int i = 0; i < typ.OptionaleWerteCount(); ++i)
      if (typ.GetOptionaleWerte(i) == AWert) result = typ.GetOptionaleBezeichnungen(i);
  }
  if (result.empty()) {
    // Again the last label found wins, but an empty one never replaces it: "A", "" gives "A", and
    // "A", "B" gives "B".
    for (const auto* zeile : zeilen) {
      std::string b =
          MeineAuswahlVonAntworten().GetIndiBezeichnungByIndiWert(zeile->VorgabeFrageID(), AWert);
      if (!b.empty()) result = std::move(b);
    }
  }
  return result;
}

// Only questions with a choice of defined answers have a separate report text; for others, and for
// unknown questions, the value is returned.
std::string TKDSStammdaten::GetBerichtswesenAntwortByFrageIDAndWert(
    int AFrageID, const std::string& AWert) const {
  if (AWert.empty()) return {};
  const TFrage* frage = Fragen().Items().Find(AFrageID);
  if (frage && frage->AntwortTyp().BasisTyp() == btAuswahlDefinierterAntworten)
    return MeineAuswahlVonAntworten().GetBerichtswenBerichtswesenAntwort(AFrageID, AWert);
  return AWert;
}

// Returns null when the name is unknown or none of its questions belongs to the catalogue. The
// question stays owned by the container and must not be used after LoescheKataloge.
const TFrage* TKDSStammdaten::GetFrageByExportBezeichnerAndKatalogID(
    const std::string& AExportBezeichner, int AKatalogID) const {
  // The index maps a name to a text of question IDs, one per line. The search is exact, so it
  // finds only keys stored in upper case, umlauts included.
  const std::string* ids =
      MeineExportBezeichnungen().Items().Find(AnsiUpperCase(AExportBezeichner));
  if (!ids) return nullptr;
  const TFrage* result = nullptr;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = ids->find("\r\n", start);
    // For "12\r\n40" the first pass finds the break at 2, reads "12" and continues at 4; the
    // second finds none, takes the rest, "40", and ends the loop.
    const std::string zeile = ids->substr(start, end == std::string::npos ? end : end - start);
    // Each line must be a number, so the text may not end in a line break. IDs without a question
    // are skipped.
    const TFrage* frage = Fragen().Items().Find(StrToInt(zeile));
    // No early exit: if several questions of the catalogue share the name, the last one listed is
    // returned.
    if (frage && frage->KatalogID() == AKatalogID) result = frage;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return result;
}

}  // namespace Qvz::Models::KDSStammDaten
