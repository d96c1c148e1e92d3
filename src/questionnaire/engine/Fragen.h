#pragma once
// The questionnaire engine of one patient: a question context for each question and variant
// of the catalogues in use, by key and in display order, the chapters that hold them, the
// patient's answer store and the source of database answers. The engine has a database
// connection of its own and is used by one request at a time.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/DateTime.h"
#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "questionnaire/engine/AntwortTabellen.h"
#include "questionnaire/engine/KatalogRecords.h"
#include "questionnaire/engine/ListOfFrageKontexten.h"
#include "questionnaire/engine/ListOfSortedKontexten.h"
#include "questionnaire/engine/PatientenKDS.h"
#include "questionnaire/patient/CustomPatientDaten.h"

namespace Qvz::Moduls::Fragen {

using Models::KDSStammDaten::TKDSStammdaten;
using Models::PatientenKDS::TPatientenKDS;
using Statics::KatalogRecords::TAdvancedKapitel;
using Statics::KatalogRecords::TAdvancedThema;
using Statics::KatalogRecords::TFrage;

struct TPatientenAntwortenRecord {
  std::string PatNr;
  int FrageID = 0;
  int Variante = 0;
  std::string Antwort;
};
using TArrayOfPatientenAntworten = std::vector<TPatientenAntwortenRecord>;

// Chapters by chapter ID, with the keys of their contexts.
using TListOfAdvancedKapitel = std::map<int, std::unique_ptr<TAdvancedKapitel>>;

class TFragenMod {
 public:
  // Nothing is opened yet: the engine's own connection, on the connection string given, is
  // opened on first use.
  TFragenMod(Data::TConnectionParams AConnectionParams,
             std::shared_ptr<const TKDSStammdaten> AStammdaten);
  virtual ~TFragenMod();
  TFragenMod(const TFragenMod&) = delete;
  TFragenMod& operator=(const TFragenMod&) = delete;

  virtual bool GetIsAdminMode() const { return false; }

  // Builds the questionnaire of a patient on the empty engine: stored answers of patient and
  // facility, one context per answer or an empty one per question of the active and facility
  // catalogues, repeated blocks completed, dependents linked with their masters, database and
  // derived answers written. AMandantID is the client's code, AMandantSQLID its SQL ID.
  virtual void CreateListOfFrageKontexten(int APatientID, const std::string& APatNr,
                                          const std::string& AMandantID, int AMandantSQLID,
                                          TDateTime AGueltigAm);
  // Links a dependent context with its master contexts; a master question without a context
  // gets a placeholder.
  void ErmittleAbhaengigkeitsListenFuerFrageFrame(TFrageKontext& AFrageKontext);
  // Frees every context and chapter: the engine is empty again.
  void EntferneAlleDynamischenObjekte();

  // The callback every context gets: the context of the key, null when there is none.
  void DoOnGetFrageKontext(int AFrageID, int AVariante, TFrageKontext*& FrageKontext) const;
  // The context of the key, null when there is none.
  TFrageKontext* FindeKontext(int AFrageID, int AVariante) const;
  // The context of the key; EListError "Eintrag nicht gefunden" when there is none.
  TFrageKontext& GetKontext(int AFrageID, int AVariante) const;
  // The lowest variant above AVariante in which the engine holds a context of the question; 0
  // when there is none.
  int NaechsteVariante(int AFrageID, int AVariante) const {
    return FListOfFrageKontexten.NaechsteVariante(AFrageID, AVariante);
  }
  // Each context of the question, every variant the engine holds, in ascending order and past
  // the gaps that deleted blocks leave. The action adds and removes no context.
  template <class Aktion>
  void FuerJedeVariante(int AFrageID, Aktion AAktion) const {
    for (int v = 1; v != 0; v = NaechsteVariante(AFrageID, v))
      if (TFrageKontext* k = FindeKontext(AFrageID, v)) AAktion(*k);
  }
  // The context of the question in variant 1 or, when that block was deleted, in its lowest
  // variant; null when the engine holds none.
  TFrageKontext* KontextDerErstenVariante(int AFrageID) const;

  // Deletes the stored answer of the engine's patient.
  void DeleteAntwort(int AFrageID, int AVariante);
  // Removes the context from the dictionary, from every other context's links and from the
  // ordered list, and frees it. Errors are dropped.
  void DeleteFrageKontext(TFrageKontext* AFrageKontext);
  // A copy of the context as variant AVariante, registered like every context; its key.
  std::string DupliziereFrageKontext(const TFrageKontext& AFrageKontext, int AVariante);
  // Files the context's key under its chapter, creating the chapter on first use.
  void OrdneFrageKapitelZu(TFrageKontext& AFrageKontext);
  bool IstKatalogAktiv(int AKatalogID) const;

  // A new context of a catalogue question without an answer, as the build makes them: the
  // question, its catalogue, answer type, topic and chapter, visible, read-only, expanded,
  // bound to this engine. Not yet registered.
  std::unique_ptr<TFrageKontext> ErstelleFrageKontext(const TFrage& AFrage, int AVariante) const;
  // The same with the records of the question looked up already.
  std::unique_ptr<TFrageKontext> ErstelleFrageKontext(
      const Models::KDSStammDaten::TFrageMitBezuegen& AFrage, int AVariante) const;
  // The master data's questions in display order: contexts made in this order are mostly
  // appended by the ordered insertion, without a scan.
  std::vector<const TFrage*> FragenInAnzeigeReihenfolge() const;
  // Adds a context under its key to the dictionary and the ordered list and files it under
  // its chapter; a key that exists is refused and the context freed.
  TFrageKontext& RegistriereFrageKontext(std::unique_ptr<TFrageKontext> AFrageKontext);
  // Keeps a master context that has no place in the ordered list, under its key.
  TFrageKontext& RegistrierePlatzhalter(std::unique_ptr<TFrageKontext> AFrageKontext);

  // Navigation through the chapters.
  TFrageKontext* HoleNaechsteFrage(int AKapitelID, int AFrageID, int AVariante) const;
  TFrageKontext* HoleVorherigeFrage(int AKapitelID, int AFrageID, int AVariante) const;
  TFrageKontext* HoleNaechstesThema(int AKapitelID, int AThemenID, int AFrageID) const;
  TFrageKontext* HoleVorherigesThema(int AKapitelID, int AThemenID, int AFrageID) const;
  TFrageKontext* HoleFrageNachBlock(int AKapitelID, int AFrageID, int AVariante) const;
  TFrageKontext* HoleMasterFrage(int AKapitelID, int AFrageID, int AVariante) const;
  TFrageKontext* HoleWiederholer(int AKapitelID, int AFrageID, int AVariante) const;
  TFrageKontext* HoleOberFrage(int AKapitelID, int AFrageID, int AVariante) const;
  bool GehoertFrageZuFragenBlock(const TFrageKontext& AFrageKontext,
                                 const TFrageKontext& ABlockKontext) const;
  bool PruefeDokuzeitpunktFilter(int AFrageID) const;

  const TListOfFrageKontexten& ListOfFrageKontexten() const { return FListOfFrageKontexten; }
  TListOfSortedKontexten& ListOfSortedKontexten() { return FListOfSortedKontexten; }
  const TListOfSortedKontexten& ListOfSortedKontexten() const { return FListOfSortedKontexten; }
  const TListOfAdvancedKapitel& ListOfAdvancedKapitel() const { return FListOfAdvancedKapitel; }
  const std::string& KatalogIDListe() const { return FKatalogIDListe; }
  void SetKatalogIDListe(std::string AValue);
  TPatientenKDS* PatientenKDS() const { return FPatientenKDS.get(); }
  // The engine's own connection, opened on first use.
  const std::shared_ptr<Data::TADOConnection>& Connection();
  const TKDSStammdaten& Stammdaten() const;
  bool Beginn() const { return FBeginn; }
  void SetBeginn(bool AValue) { FBeginn = AValue; }
  bool Verlauf() const { return FVerlauf; }
  void SetVerlauf(bool AValue) { FVerlauf = AValue; }
  bool Ende() const { return FEnde; }
  void SetEnde(bool AValue) { FEnde = AValue; }
  bool AlleFragen() const { return FAlleFragen; }
  void SetAlleFragen(bool AValue) { FAlleFragen = AValue; }
  int MandantSQLID() const { return FMandantSQLID; }
  int PatientID() const { return FPatientID; }
  TCustomPatientDaten* PatientDaten() const { return FPatientDaten.get(); }
  void SetPatientDaten(std::unique_ptr<TCustomPatientDaten> AValue) {
    FPatientDaten = std::move(AValue);
  }
  int IndexDesGeloeschtenKontext() const { return FIndexDesGeloeschtenKontext; }
  void SetIndexDesGeloeschtenKontext(int AValue) { FIndexDesGeloeschtenKontext = AValue; }

 protected:
  // A scan of the ordered list: the first context from AVon on, forwards or backwards, that
  // the test accepts; null when none does.
  template <class Test>
  TFrageKontext* Suche(int AVon, bool AVorwaerts, Test ATest) const {
    const int n = FListOfSortedKontexten.Count();
    if (AVorwaerts) {
      for (int i = std::max(AVon, 0); i < n; ++i)
        if (ATest(*FListOfSortedKontexten[i])) return FListOfSortedKontexten[i];
    } else {
      for (int i = std::min(AVon, n - 1); i >= 0; --i)
        if (ATest(*FListOfSortedKontexten[i])) return FListOfSortedKontexten[i];
    }
    return nullptr;
  }
  bool IstWaehlbar(const TFrageKontext& AKontext, int AKapitelID) const;
  // Open: every question is asked for, or the question's first variant is unanswered.
  bool IstOffen(const TFrageKontext& AKontext) const;
  // KontextDerErstenVariante; the not-found error of variant 1 when the engine holds none.
  TFrageKontext& GetKontextDerErstenVariante(int AFrageID) const;
  int KatalogIDVon(const TFrageKontext& AKontext) const;
  // Where the topic walk may stop: active, visible, in another topic, filtered, open.
  bool IstInAnderemThema(const TFrageKontext& AKontext, int AThemenID) const;
  // Adds the context under its key; EListError when the key is taken.
  void TrageInDictionaryEin(TFrageKontext& AFrageKontext);
  // The steps of the build.
  void BauePatientenAntwortenDictionary();
  void CopyAllDataToListOfFrageKontexten();
  void SchreibeAbgeleiteteAntworten(bool AVollstaendig);
  // True when the context's answer changed.
  bool SchreibeDatenbankAntwort(TFrageKontext& AFrageKontext);
  void VerknuepfeKontexte();
  // The placeholder of the link's master question, registered; the dependent's catalogue
  // chooses where its answer is read.
  TFrageKontext& ErstellePlatzhalter(
      const Models::FragenVonDenenIchAbhaenge::TFragenVonDenenIchAbhaenge::TVerweis& AVerweis,
      int AKatalogID);
  // The contexts of the ordered list as they stand, for walks that add contexts.
  std::vector<TFrageKontext*> SortierteKontexte() const;
  void EntferneAusDictionary(TFrageKontext& AFrageKontext);

  // First, so that it goes last: everything below refers to the master data.
  std::shared_ptr<const TKDSStammdaten> FStammdaten;
  // Every context by key; the ordered list and the placeholder store own them.
  TListOfFrageKontexten FListOfFrageKontexten;
  TListOfSortedKontexten FListOfSortedKontexten;
  // Master contexts of questions without a context of their own: only in the dictionary.
  std::vector<std::unique_ptr<TFrageKontext>> FPlatzhalterKontexte;
  TDateTime FGueltigAm;
  TListOfAdvancedKapitel FListOfAdvancedKapitel;
  // Stored answers of patient and facility by question ID, while the engine builds.
  std::unordered_map<int, TArrayOfPatientenAntworten> FPatientenAntwortenDictionary;
  // Answers of master questions without a context, by question "." variant "." catalogue "."
  // patient number.
  std::unordered_map<std::string, std::string> FListOfUnsichtbareAntworten;
  // While the engine builds: the facility's stored texts, read at the first that is asked for,
  // so that placeholders do not each cost a statement.
  bool FImAufbau = false;
  std::optional<std::unordered_map<std::string, std::string>> FEinrichtungsTexte;
  std::string FKatalogIDListe;
  // The IDs that stand between two commas of the list, as the text of a whole number: asked for
  // every question of a build.
  std::vector<int> FAktiveKataloge;
  std::unique_ptr<TPatientenKDS> FPatientenKDS;
  Data::TConnectionParams FConnectionParams;
  std::shared_ptr<Data::TADOConnection> FConnection;
  bool FBeginn = false;
  bool FVerlauf = false;
  bool FEnde = false;
  bool FAlleFragen = false;
  int FIndexDesGeloeschtenKontext = 0;
  // The stamps of the builds' passing on of changes.
  std::uint64_t FWeitergabeZaehler = 0;
  int FPatientID = 0;
  int FMandantSQLID = 0;
  std::string FPatNr;
  std::string FZarnipPfad;
  std::string FMandantID;
  std::unique_ptr<TCustomPatientDaten> FPatientDaten;
  // ---- Computations on a built engine: conditional answers, sums and means, answer options
  // from dependencies, repeated blocks, counts, completeness and automatic counting ----
 public:
  // The conditional answer of the context, then its dependents are informed.
  void BildeBedingteAntwort(TFrageKontext& AFrageKontext);
  // The sum or mean answer of the context; a question without summand rows is left alone.
  void BildeSumme(TFrageKontext& AFrageKontext);
  // Pass a changed answer on to the questions that refer to it and to the sums that use it.
  void InformiereReferenzFragen(const TFrageKontext& AFrageKontext);
  void InformiereSummenRecords(const TFrageKontext& AFrageKontext);

  // Rebuilds the table of individual answers of the question's master questions.
  const TIndividuelleAntworten& GetIndividuelleAntworten(int AID);
  const TIndividuelleAntworten& IndividuelleAntworten() const { return IndividuelleAntwortenQry; }
  // Fills AntwortenQry with the options of the question in the variant; their values, each
  // followed by CR LF.
  std::string ErmittleAntworten(int AFrageID, int AVariante, TAntwortOptionen& AntwortenQry);
  // The value of a patient-data field, formatted, from the engine's patient data source.
  std::string GetAntwortAusDB(const std::string& ADBFeldName, const std::string& AFormatierung);

  // Variant AVariante of the topic's block, copied from variant AVariante - 1.
  void DupliziereWiederholerBlock(int AThemenID, int AVariante);
  void LoescheWiederholerBlockAusListOfFrageKontexte(int AThemenID, int AVariante);
  // APatientID is the decimal text the answer request receives.
  void LoescheWiederholerBlockAusDB(const std::string& APatientID, int AVariante,
                                    const TFrageKontext& AFrageKontext);
  // Stores the first answer of a block's master and an empty answer for every other question
  // of the variant that has a context and no stored answer yet.
  void SpeichereWiederholerBlockInDB(const std::string& AAntwort, const std::string& APatientID,
                                     int AVariante, const TFrageKontext& AFrageKontext);
  void FuelleLueckenInWiederholern();
  // The number of contexts of the question, every variant wherever it stands.
  int ErmittleAnzahlDerVarianten(int AFrageID) const;

  int GetAnzahlFragenZuKapitel(const TAdvancedKapitel& AKapitel, bool ABeginn, bool AVerlauf,
                               bool AEnde, bool AAlleFragen) const;
  int GetAnzahlBeantworteteFragenZuKapitel(const TAdvancedKapitel& AKapitel, bool ABeginn,
                                           bool AVerlauf, bool AEnde, bool AAlleFragen) const;
  bool IstBadoVollstaendig(int APatientID);
  bool WerdenKontakteAutomatischGezaehlt();
  bool WirdEinzelwertAutomatischGezaehlt(int APatientID, const std::string& APatNr,
                                         const std::string& AMandantID, int AMandantSQLID);
  // The answer of a master question without a context, cached for the engine's life.
  std::string GetAntwort(int AFrageID, int AVariante, int AKatalogID, int APatientID,
                         const std::string& APatNr);

 protected:
  TPatientenKDS& PatientenKDSGeladen() const;
  // The facility's stored text of the question and variant.
  std::string EinrichtungsText(TPatientenKDS& AKDS, int AFrageID, int AVariante);
  // The contexts that stand for source question AQuelle of the computed context: its own
  // variant in the same topic, otherwise every variant.
  std::vector<TFrageKontext*> KontexteFuerQuelle(const TFrage& AQuelle,
                                                 const TFrageKontext& AFrageKontext) const;

  TIndividuelleAntworten IndividuelleAntwortenQry;
};

}  // namespace Qvz::Moduls::Fragen
