// The build of a patient's questionnaire on an empty engine.
#include <algorithm>

#include "base/Text.h"
#include "questionnaire/engine/Fragen.h"
#include "questionnaire/patient/PatientDaten.h"

namespace Qvz::Moduls::Fragen {
namespace {

// Stands between the stored value and its label in an answer text, as in "2 - ja". Finding it in
// an answer means that the label is already there.
constexpr const char* kTrenner = " - ";
// Database answers of this catalogue are set in their context but not handed to the store.
constexpr int kKatalogOhneDatenbankAntworten = 9;

bool Enthaelt(const std::string& AText, const std::string& ATeil) {
  return AText.find(ATeil) != std::string::npos;
}

// The cached answers of a store in question and variant order, so that a build does not
// depend on the order of the cache.
std::vector<const Models::PatientenKDS::TPatientenAntwort*> Geordnet(const TPatientenKDS& AKDS) {
  // The list holds pointers into the store, so it has to be used up before the store changes or
  // goes away.
  std::vector<const Models::PatientenKDS::TPatientenAntwort*> antworten;
  antworten.reserve(AKDS.Antworten().size());
  for (const auto& [key, a] : AKDS.Antworten()) antworten.push_back(&a);
  std::sort(antworten.begin(), antworten.end(), [](const auto* a, const auto* b) {
    // Question first, then variant: (12,2), (7,1), (12,1) come out as (7,1), (12,1), (12,2).
    return a->FrageID != b->FrageID ? a->FrageID < b->FrageID : a->Variante < b->Variante;
  });
  return antworten;
}

// The ordered insertion puts a variant that arrives after a lower one of the same question in
// front of it; arriving from the highest down, the variants end up in ascending order, each
// block of a repeatable topic behind the block before it. The patient's answer of a variant
// stays ahead of the facility's.
TArrayOfPatientenAntworten NachVarianteAbsteigend(TArrayOfPatientenAntworten AAntworten) {
  // The sort has to be stable because equal variants carry no other mark of their origin. With 1
  // and 2 from the patient followed by 1 from the facility, the result is 2, the patient's 1, the
  // facility's 1; an unstable sort could swap the last two.
  std::stable_sort(AAntworten.begin(), AAntworten.end(),
                   [](const auto& a, const auto& b) { return a.Variante > b.Variante; });
  return AAntworten;
}

}  // namespace

// Takes a snapshot of the sorted list, so that a caller can loop over it while contexts are being
// added. The pointers do not own anything and become invalid once the list releases its contexts.
std::vector<TFrageKontext*> TFragenMod::SortierteKontexte() const {
  std::vector<TFrageKontext*> kontexte;
  kontexte.reserve(static_cast<std::size_t>(FListOfSortedKontexten.Count()));
  for (const auto& k : FListOfSortedKontexten) kontexte.push_back(k.get());
  return kontexte;
}

// The steps build on each other: the store is read, its answers are grouped by question, contexts
// are made from the groups and linked, and at the end derived answers are computed from the linked
// contexts. The sorted list and the placeholders are not emptied here, so a repeated build needs
// EntferneAlleDynamischenObjekte first.
void TFragenMod::CreateListOfFrageKontexten(int APatientID, const std::string& APatNr,
                                            const std::string& AMandantID, int AMandantSQLID,
                                            TDateTime AGueltigAm) {
  // The destructor ends the build state on each way out, including an exception from any step
  // below. Without it a failed build would leave FImAufbau set.
  struct TAufbau {
    TFragenMod& M;
    ~TAufbau() {
      M.FImAufbau = false;
      M.FEinrichtungsTexte.reset();
    }
  } aufbau{*this};
  FImAufbau = true;
  FGueltigAm = AGueltigAm;
  FPatientID = APatientID;
  FPatNr = APatNr;
  FMandantID = AMandantID;
  FMandantSQLID = AMandantSQLID;

  // Destroys the previous store before the new one is constructed; the assignment alone would let
  // both exist for a moment.
  FPatientenKDS.reset();
  FPatientenKDS = std::make_unique<TPatientenKDS>(Connection(), FZarnipPfad + "dat\\", FMandantID,
                                                  FMandantSQLID, FStammdaten);
  FPatientenKDS->LesePatient(FPatientID, FPatNr);

  BauePatientenAntwortenDictionary();
  CopyAllDataToListOfFrageKontexten();

  FPatientDaten.reset();
  FPatientDaten = std::make_unique<TPatientDaten>(FZarnipPfad + "dat", AMandantID, AMandantSQLID,
                                                  AGueltigAm, Connection());

  FPatientenKDS->SammleSchreibvorgaenge();
  try {
    // For a patient reported as complete nothing is derived or stored, but dependent questions are
    // still informed. An exception here or in the write below discards what was gathered and is
    // passed on to the caller.
    SchreibeAbgeleiteteAntworten(IstBadoVollstaendig(FPatientID));
    FPatientenKDS->SchreibeGesammelte();
  } catch (...) {
    FPatientenKDS->VerwirfGesammelte();
    throw;
  }
  // After an exception the entries stay, which does no harm to the next build because
  // BauePatientenAntwortenDictionary clears before it fills.
  FPatientenAntwortenDictionary.clear();
}

// Groups the answers of two stores by question: the patient's first, then those of the facility,
// which is read like a patient under its negated SQL ID. This order is what later lets the
// patient's answer win over the facility's.
void TFragenMod::BauePatientenAntwortenDictionary() {
  FPatientenAntwortenDictionary.clear();
  // The facility's patient number is padded with blanks to six characters: 42 gives "-42" plus
  // four blanks, cut to "-42" plus three. The records carry it trimmed.
  const std::string einrichtung = ("-" + std::to_string(FMandantSQLID) + "    ").substr(0, 6);
  const auto uebernimm = [this](const TPatientenKDS& AKDS, const std::string& APatNr) {
    for (const auto* a : Geordnet(AKDS))
      FPatientenAntwortenDictionary[a->FrageID].push_back(
          {APatNr, a->FrageID, a->Variante, a->Antwort});
  };
  uebernimm(*FPatientenKDS, Trim(FPatientenKDS->PatNr()));
  // An engine built for the facility itself has read the facility's answers already.
  if (-FMandantSQLID == FPatientenKDS->PatientID()) return;
  TPatientenKDS einrichtungsKDS(Connection(), FZarnipPfad + "dat\\", FMandantID, FMandantSQLID,
                                FStammdaten);
  einrichtungsKDS.LesePatient(-FMandantSQLID, einrichtung);
  uebernimm(einrichtungsKDS, Trim(einrichtung));
}

// Creates one context per question and variant. It relies on the dictionary being filled, and it
// runs in display order.
void TFragenMod::CopyAllDataToListOfFrageKontexten() {
  FListOfFrageKontexten.clear();
  const auto& auswahl = Stammdaten().MeineAuswahlVonAntworten();
  // Gives an unanswered question one pass through the loop below, so that it still gets a context,
  // as variant 1 and without an answer being set.
  const TArrayOfPatientenAntworten ohneAntwort{{FPatNr, 0, 1, ""}};
  for (const auto& bezuege : Stammdaten().FragenInAnzeigeReihenfolge()) {
    const TFrage* frage = bezuege.Frage;
    const auto& katalog = bezuege.Katalog ? *bezuege.Katalog : frage->Katalog();
    // A question is dropped when its catalogue is inactive and also not meant for facilities; one
    // of the two is enough to keep it.
    if (!IstKatalogAktiv(katalog.ID()) && !katalog.FuerEinrichtungen()) continue;
    const auto& antwortTyp = bezuege.AntwortTyp ? *bezuege.AntwortTyp : frage->AntwortTyp();
    const auto it = FPatientenAntwortenDictionary.find(frage->ID());
    const bool mitAntworten = it != FPatientenAntwortenDictionary.end();
    // The helper sorts a copy, so the dictionary keeps its order. The temporary it returns lives
    // until the loop ends.
    for (const auto& record : mitAntworten ? NachVarianteAbsteigend(it->second) : ohneAntwort) {
      auto kontext = ErstelleFrageKontext(bezuege, record.Variante);
      if (mitAntworten) {
        // A bare "2" whose label is "ja" becomes "2 - ja". A text that already has the separator,
        // or a value without a label, is taken as it is.
        const std::string label = auswahl.GetBezeichnung(frage->ID(), record.Antwort);
        kontext->SetAntwort(!Enthaelt(record.Antwort, kTrenner) && !label.empty()
                                ? record.Antwort + kTrenner + label
                                : record.Antwort);
      }
      if (antwortTyp.SQLFeldName() == "Kontaktzahl") {
        kontext->WerdenKontakteAutomatischGezaehlt = WerdenKontakteAutomatischGezaehlt();
        // The check for the single value is made just when contacts are counted automatically at
        // all; otherwise its flag keeps its initial state.
        if (kontext->WerdenKontakteAutomatischGezaehlt)
          kontext->SetWirdEinzelwertAutomatischGezaehlt(
              WirdEinzelwertAutomatischGezaehlt(FPatientID, FPatNr, FMandantID, FMandantSQLID));
      }
      // Patient and facility both answered this question and variant: the first context
      // stays and takes the second answer only when its own is empty.
      if (TFrageKontext* vorhanden = FindeKontext(frage->ID(), kontext->Variante)) {
        // Works because the patient's record comes first: with an empty patient answer and "3"
        // from the facility the context shows "3", with "2" from the patient it stays "2". The
        // second context is discarded unregistered.
        if (vorhanden->GetAntwort().empty()) vorhanden->SetAntwort(kontext->GetAntwort());
        continue;
      }
      RegistriereFrageKontext(std::move(kontext));
    }
  }
  // Has to run after the last answer is registered and before linking, because the loops over a
  // master's variants end at the first missing number.
  FuelleLueckenInWiederholern();
  VerknuepfeKontexte();
}

void TFragenMod::VerknuepfeKontexte() {
  const auto& stammdaten = Stammdaten();
  // Placeholders made here are not visited.
  for (TFrageKontext* k : SortierteKontexte()) {
    // Dependencies are resolved now that each answered question has its contexts; during creation
    // a master later in display order would have looked missing.
    if (k->IstAbhaengig) ErmittleAbhaengigkeitsListenFuerFrageFrame(*k);
    const int id = k->FrageID();
    // Numeric summands start collapsed, and so do questions that feed a condition, the latter
    // whatever their answer type.
    if (stammdaten.FragenDerenSummeIchBilde().Items().Find(id) &&
        k->AntwortTyp->BasisTyp() == "Zahl")
      k->SetAufgeklappt(false);
    if (stammdaten.FragenDerenAntwortIchBedinge().Items().Find(id)) k->SetAufgeklappt(false);
    const int referenz = k->Frage->ReferenzInfoID();
    // An ID of 0 or less means no reference. The referenced answer comes from the same variant; if
    // that context is missing, the reference answer stays unset here.
    if (referenz > 0)
      if (const TFrageKontext* r = FindeKontext(referenz, k->Variante))
        k->SetReferenzAntwort(r->GetAntwort());
  }
}

void TFragenMod::ErmittleAbhaengigkeitsListenFuerFrageFrame(TFrageKontext& AFrageKontext) {
  const auto* verweise = Stammdaten().FragenVonDenenIchAbhaenge().Verweise(AFrageKontext.FrageID());
  if (!verweise) return;
  const auto verbinde = [&AFrageKontext](TFrageKontext& AMaster) {
    AFrageKontext.AbhaengendeFrageRecords.push_back(&AMaster);
    AMaster.AbhaengigeFrageRecords.push_back(&AFrageKontext);
  };
  // Every rule names at least one master context.
  AFrageKontext.Abhaengigkeiten.reserve(AFrageKontext.Abhaengigkeiten.size() + verweise->size());
  AFrageKontext.AbhaengendeFrageRecords.reserve(AFrageKontext.AbhaengendeFrageRecords.size() +
                                                verweise->size());
  for (const auto& verweis : *verweise) {
    AFrageKontext.Abhaengigkeiten.push_back(verweis.Regel);
    const int masterID = verweis.VorgabeFrageID;
    TFrageKontext* zuletzt = nullptr;
    TFrageKontext* master = FindeKontext(masterID, AFrageKontext.Variante);
    TFrageKontext* erster = master ? nullptr : KontextDerErstenVariante(masterID);
    // In variant 1 the master's first remaining variant stands in for a deleted variant 1.
    if (!master && AFrageKontext.Variante == 1) master = erster;
    if (master) {
      if (master->AdvancedThema().Wiederholbar() && AFrageKontext.AdvancedThema().Wiederholbar()) {
        verbinde(*master);
        zuletzt = master;
      } else {
        FuerJedeVariante(masterID, [&](TFrageKontext& m) {
          verbinde(m);
          zuletzt = &m;
        });
      }
    } else if (erster) {
      verbinde(*erster);
      zuletzt = erster;
    } else {
      zuletzt = &ErstellePlatzhalter(verweis, KatalogIDVon(AFrageKontext));
      AFrageKontext.AbhaengendeFrageRecords.push_back(zuletzt);
    }
    zuletzt->HatAbhaengigeFragen = true;
  }
}

TFrageKontext& TFragenMod::ErstellePlatzhalter(
    const Models::FragenVonDenenIchAbhaenge::TFragenVonDenenIchAbhaenge::TVerweis& AVerweis,
    int AKatalogID) {
  const int masterID = AVerweis.VorgabeFrageID;
  // A missing answer type raises the question's own error.
  const Models::CustomAntwortTypen::TAntwortTyp& antwortTyp =
      AVerweis.BlosserMasterAntwortTyp ? *AVerweis.BlosserMasterAntwortTyp
                                       : Stammdaten().Fragen().Items().Get(masterID).AntwortTyp();
  auto platzhalter = std::make_unique<TFrageKontext>();
  platzhalter->SetOnGetFrageKontext([this](int AFrageID, int AVar, TFrageKontext*& AKontext) {
    DoOnGetFrageKontext(AFrageID, AVar, AKontext);
  });
  platzhalter->SetSichtbar(true);
  // The bare records are shared: a build makes thousands of placeholders. The answer type
  // tells what the master is; the placeholder's own base type stays empty, so that the build
  // does not answer it from the patient data as if it were the master.
  platzhalter->SetPlatzhalter(*AVerweis.BlosseMasterFrage,
                              Stammdaten().FragenVonDenenIchAbhaenge().LeererKatalog(), antwortTyp);
  platzhalter->Variante = 1;
  platzhalter->SetAntwort(GetAntwort(masterID, 1, AKatalogID, FPatientID, FPatNr));
  return RegistrierePlatzhalter(std::move(platzhalter));
}

void TFragenMod::SchreibeAbgeleiteteAntworten(bool AVollstaendig) {
  std::vector<TFrageKontext*> kontexte = SortierteKontexte();
  for (const auto& p : FPlatzhalterKontexte) kontexte.push_back(p.get());
  // Each master variant informs the same dependents; most of those evaluations see nothing new.
  Statics::KatalogRecords::TAufbauWeitergabe weitergabe(FWeitergabeZaehler);
  for (TFrageKontext* k : kontexte) {
    if (!AVollstaendig) {
      if (k->BasisTyp == "Datenbank" && SchreibeDatenbankAntwort(*k))
        weitergabe.AntwortGeaendert(k->FrageID());
      const int katalogID = KatalogIDVon(*k);
      const bool abgeleitet = k->AdvancedThema().Wiederholbar() ||
                              (k->AntwortTyp && (k->AntwortTyp->BasisTyp() == "Summe" ||
                                                 k->AntwortTyp->BasisTyp() == "Bedingung"));
      if (IstKatalogAktiv(katalogID) && abgeleitet &&
          !FPatientenKDS->Antworten().count(TPatientenKDS::Key(k->FrageID(), k->Variante)))
        FPatientenKDS->SpeichereAntwort(FPatientID, FPatNr, k->FrageID(), k->Variante,
                                        k->GetWertFromAntwort());
    }
    if (k->HatAbhaengigeFragen) k->InformiereAbhaengigeFragen(weitergabe);
  }
}

bool TFragenMod::SchreibeDatenbankAntwort(TFrageKontext& AFrageKontext) {
  const auto& typ = *AFrageKontext.AntwortTyp;
  if (typ.SQLFeldName() == "Kontaktzahl" && !(AFrageKontext.WerdenKontakteAutomatischGezaehlt &&
                                              AFrageKontext.GetWirdEinzelwertAutomatischGezaehlt()))
    return false;
  if (!typ.OptionalerWert().empty() &&
      Enthaelt("|" + typ.OptionalerWert() + "|", "|" + AFrageKontext.GetAntwort() + "|"))
    return false;
  std::string antwort = GetAntwortAusDB(typ.SQLFeldName(), typ.Formatierung());
  if (Enthaelt(antwort, kTrenner) && typ.Untertyp() != "CheckBox")
    antwort = Trim(antwort.substr(0, antwort.find(kTrenner)));
  const bool geaendert = antwort != AFrageKontext.GetAntwort();
  AFrageKontext.SetAntwort(antwort);
  // A database answer is stored once, as variant 1.
  if (KatalogIDVon(AFrageKontext) != kKatalogOhneDatenbankAntworten &&
      !FPatientenKDS->Antworten().count(TPatientenKDS::Key(AFrageKontext.FrageID(), 1)))
    FPatientenKDS->SpeichereAntwort(FPatientID, "", AFrageKontext.FrageID(), 1, antwort);
  return geaendert;
}

// Contexts and placeholders refer to each other by plain pointers, so they are dropped together.
// Pointers obtained earlier from FindeKontext or SortierteKontexte are invalid afterwards.
void TFragenMod::EntferneAlleDynamischenObjekte() {
  FListOfFrageKontexten.clear();
  FPlatzhalterKontexte.clear();
  FListOfSortedKontexten.Clear();
  FListOfAdvancedKapitel.clear();
}

}  // namespace Qvz::Moduls::Fragen
