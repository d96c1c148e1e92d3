#pragma once
// The questionnaire catalogue master data: every catalogue list, relation index and derived
// map, loaded once at start-up and only read afterwards, and the display texts of stored
// answer values.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "questionnaire/catalogue/answers/AntwortPakete.h"
#include "questionnaire/catalogue/answers/AntwortTypen.h"
#include "questionnaire/catalogue/answers/Antworten.h"
#include "questionnaire/catalogue/answers/AntwortenAbhaengigkeiten.h"
#include "questionnaire/catalogue/answers/DatenbankFelder.h"
#include "questionnaire/catalogue/indexes/FragenDerenAntwortIchBedinge.h"
#include "questionnaire/catalogue/indexes/FragenDerenSummeIchBilde.h"
#include "questionnaire/catalogue/indexes/FragenDieMeineAntwortBedingen.h"
#include "questionnaire/catalogue/indexes/FragenDieMichReferenzieren.h"
#include "questionnaire/catalogue/indexes/FragenDieVonMirAbhaengen.h"
#include "questionnaire/catalogue/indexes/FragenUeberDieIchSummiere.h"
#include "questionnaire/catalogue/indexes/FragenVonDenenIchAbhaenge.h"
#include "questionnaire/catalogue/indexes/MasterFragen.h"
#include "questionnaire/catalogue/indexes/MeineAlternativen.h"
#include "questionnaire/catalogue/indexes/MeineAuswahlVonAntworten.h"
#include "questionnaire/catalogue/indexes/MeineExportBezeichnungen.h"
#include "questionnaire/catalogue/indexes/MeineIndividuellenAntworten.h"
#include "questionnaire/catalogue/indexes/MeineKatalogFreigaben.h"
#include "questionnaire/catalogue/indexes/MeineVorgabeAntworten.h"
#include "questionnaire/catalogue/indexes/MeineWiederholer.h"
#include "questionnaire/catalogue/questions/AlternativFragen.h"
#include "questionnaire/catalogue/questions/Fragen.h"
#include "questionnaire/catalogue/questions/FragenAbhaengigkeiten.h"
#include "questionnaire/catalogue/questions/FragenAntworten.h"
#include "questionnaire/catalogue/questions/FragenBedingungen.h"
#include "questionnaire/catalogue/structure/Kapitel.h"
#include "questionnaire/catalogue/structure/KatalogFreigaben.h"
#include "questionnaire/catalogue/structure/Kataloge.h"
#include "questionnaire/catalogue/structure/Themen.h"

namespace Qvz::Models::KDSStammDaten {

using TKataloge = Models::Kataloge::TKataloge;
using TKapitelListe = Models::Kapitel::TKapitel;
using TThemen = Models::Themen::TThemen;
using TFragen = Models::Fragen::TFragen;
using TAntworten = Models::Antworten::TAntworten;
using TAlternativFragen = Models::AlternativFragen::TAlternativFragen;
using TFragenAbhaengigkeiten = Models::FragenAbhaengigkeiten::TFragenAbhaengigkeiten;
using TAntwortenAbhaengigkeiten = Models::AntwortenAbhaengigkeiten::TAntwortenAbhaengigkeiten;
using TAntwortPakete = Models::AntwortPakete::TAntwortPakete;
using TAntwortTypen = Models::AntwortTypen::TAntwortTypen;
using TFragenAntworten = Models::FragenAntworten::TFragenAntworten;
using TFragenBedingungen = Models::FragenBedingungen::TFragenBedingungen;
using TKatalogFreigaben = Models::KatalogFreigaben::TKatalogFreigaben;
using TDatenbankFelder = Models::DatenbankFelder::TDatenbankFelder;
using TKatamneseFelder = Models::DatenbankFelder::TKatamneseFelder;
using TMeineAuswahlVonAntworten = Models::MeineAuswahlVonAntworten::TMeineAuswahlVonAntworten;
using TFragenVonDenenIchAbhaenge = Models::FragenVonDenenIchAbhaenge::TFragenVonDenenIchAbhaenge;
using TFragenDieVonMirAbhaengen = Models::FragenDieVonMirAbhaengen::TFragenDieVonMirAbhaengen;
using TMeineAlternativen = Models::MeineAlternativen::TMeineAlternativen;
using TMeineIndividuellenAntworten =
    Models::MeineIndividuellenAntworten::TMeineIndividuellenAntworten;
using TFragenUeberDieIchSummiere = Models::FragenUeberDieIchSummiere::TFragenUeberDieIchSummiere;
using TFragenDerenSummeIchBilde = Models::FragenDerenSummeIchBilde::TFragenDerenSummeIchBilde;
using TFragenDieMeineAntwortBedingen =
    Models::FragenDieMeineAntwortBedingen::TFragenDieMeineAntwortBedingen;
using TFragenDerenAntwortIchBedinge =
    Models::FragenDerenAntwortIchBedinge::TFragenDerenAntwortIchBedinge;
using TMeineKatalogFreigaben = Models::MeineKatalogFreigaben::TMeineKatalogFreigaben;
using TMeineWiederholer = Models::MeineWiederholer::TMeineWiederholer;
using TMeineVorgabeAntworten = Models::MeineVorgabeAntworten::TMeineVorgabeAntworten;
using TMeineExportBezeichnungen = Models::MeineExportBezeichnungen::TMeineExportBezeichnungen;
using TFragenDieMichReferenzieren = Models::FragenDieMichReferenzieren::TFragenDieMichReferenzieren;
using TMasterFragen = Models::MasterFragen::TMasterFragen;
using TFrage = Models::CustomFragen::TFrage;
using TNotifyEvent = CustomKDSListe::TNotifyEvent;

// Import source code -> product text, from the section [ImportQuellen] of the settings.
using TImportQuellen = std::map<std::string, std::string>;

// A question with the records a build reads of it: its chapter, its topic (null without one),
// its catalogue and answer type (null when their lists lack them: the question's own
// accessors then raise the error).
struct TFrageMitBezuegen {
  const TFrage* Frage;
  const CustomKapitel::TKapitel* Kapitel;
  const CustomThemen::TThema* Thema;
  const CustomKataloge::TKatalog* Katalog;
  const CustomAntwortTypen::TAntwortTyp* AntwortTyp;
};

class TKDSStammdaten {
 public:
  // Stores the values and reads the catalogue releases; LadeKataloge reads everything.
  TKDSStammdaten(std::shared_ptr<Data::TADOConnection> AConnection, std::string ADatenPfad,
                 TDateTime AGueltigAm, TImportQuellen AImportQuellen = {});
  ~TKDSStammdaten();
  TKDSStammdaten(const TKDSStammdaten&) = delete;
  TKDSStammdaten& operator=(const TKDSStammdaten&) = delete;

  // Frees whatever is loaded and builds every list, index and map in their fixed order.
  // Errors pass out; what was built stays until the container is freed, and Loaded stays
  // false.
  void LadeKataloge();
  bool Loaded() const { return fLoaded; }
  // The step LadeKataloge was at, for the log when it fails.
  const std::string& LadeSchritt() const { return fLadeSchritt; }
  TDateTime GueltigAm() const { return fGueltigAm; }

  void SetOnProgress(TNotifyEvent AOnProgress) { fOnProgress = std::move(AOnProgress); }
  // Progress target of every list created with this container as owner.
  void DoOnInternalProgress(const CustomKDSListe::TKDSListenBasis* ASender);

  // Display text of a stored answer value: value, " - " and label where the question's
  // answer type has one.
  std::string GetAntwortByFrageIDAndWert(int AFrageID, const std::string& AWert) const;
  // Reporting answer of a selectable answer, found by its label.
  std::string GetBerichtswesenAntwortByFrageIDAndWert(int AFrageID, const std::string& AWert) const;
  // The catalogue's question with that export designation (the last one listed), or null.
  const TFrage* GetFrageByExportBezeichnerAndKatalogID(const std::string& AExportBezeichner,
                                                       int AKatalogID) const;

  // The lists; each throws when it is not loaded.
  const TKataloge& Kataloge() const { return Liste(fKataloge); }
  const TKapitelListe& Kapitel() const { return Liste(fKapitel); }
  const TThemen& Themen() const { return Liste(fThemen); }
  const TFragen& Fragen() const { return Liste(fFragen); }
  const TAntworten& Antworten() const { return Liste(fAntworten); }
  const TAlternativFragen& AlternativFragen() const { return Liste(fAlternativFragen); }
  const TFragenAbhaengigkeiten& FragenAbhaengigkeiten() const {
    return Liste(fFragenAbhaengigkeiten);
  }
  const TAntwortenAbhaengigkeiten& AntwortenAbhaengigkeiten() const {
    return Liste(fAntwortenAbhaengigkeiten);
  }
  const TAntwortPakete& AntwortPakete() const { return Liste(fAntwortPakete); }
  const TAntwortTypen& AntwortTypen() const { return Liste(fAntwortTypen); }
  const TFragenAntworten& FragenAntworten() const { return Liste(fFragenAntworten); }
  const TFragenBedingungen& FragenBedingungen() const { return Liste(fFragenBedingungen); }
  const TMeineAuswahlVonAntworten& MeineAuswahlVonAntworten() const {
    return Liste(fMeineAuswahlVonAntworten);
  }
  const TFragenVonDenenIchAbhaenge& FragenVonDenenIchAbhaenge() const {
    return Liste(fFragenVonDenenIchAbhaenge);
  }
  const TFragenDieVonMirAbhaengen& FragenDieVonMirAbhaengen() const {
    return Liste(fFragenDieVonMirAbhaengen);
  }
  const TMeineAlternativen& MeineAlternativen() const { return Liste(fMeineAlternativen); }
  const TMeineIndividuellenAntworten& MeineIndividuellenAntworten() const {
    return Liste(fMeineIndividuellenAntworten);
  }
  const TFragenUeberDieIchSummiere& FragenUeberDieIchSummiere() const {
    return Liste(fFragenUeberDieIchSummiere);
  }
  const TFragenDerenSummeIchBilde& FragenDerenSummeIchBilde() const {
    return Liste(fFragenDerenSummeIchBilde);
  }
  const TFragenDieMeineAntwortBedingen& FragenDieMeineAntwortBedingen() const {
    return Liste(fFragenDieMeineAntwortBedingen);
  }
  const TFragenDerenAntwortIchBedinge& FragenDerenAntwortIchBedinge() const {
    return Liste(fFragenDerenAntwortIchBedinge);
  }
  const TKatalogFreigaben& KatalogFreigaben() const { return Liste(fKatalogFreigaben); }
  const TMeineKatalogFreigaben& MeineKatalogFreigaben() const {
    return Liste(fMeineKatalogFreigaben);
  }
  const TMeineWiederholer& MeineWiederholer() const { return Liste(fMeineWiederholer); }
  const TMeineVorgabeAntworten& MeineVorgabeAntworten() const {
    return Liste(FMeineVorgabeAntworten);
  }
  const TMeineExportBezeichnungen& MeineExportBezeichnungen() const {
    return Liste(FMeineExportBezeichnungen);
  }
  const TFragenDieMichReferenzieren& FragenDieMichReferenzieren() const {
    return Liste(FFragenDieMichReferenzieren);
  }
  const TMasterFragen& MasterFragen() const { return Liste(FMasterFragen); }
  const TDatenbankFelder& DatenbankFelder() const { return Liste(fDatenbankFelder); }
  const TKatamneseFelder& KatamneseFelder() const { return Liste(FKatamneseFelder); }
  const TMeineVorgabeAntworten& MeineVorgabeAntwortenFuerEinrichtungen() const {
    return Liste(FMeineVorgabeAntwortenFuerEinrichtungen);
  }

  // Every question in display order (chapter sort value and name, topic sort value, question
  // sort value, question ID; list order within ties), worked out at the first call: every
  // build walks it. A question whose chapter or topic is missing raises EListError.
  const std::vector<TFrageMitBezuegen>& FragenInAnzeigeReihenfolge() const;

  // The display text of a discharge-form code ("1 - regulär"), empty for an unknown code.
  static std::string GetAntwortFuerEntlassungsForm(const std::string& AWert);

 private:
  template <class T>
  static const T& Liste(const std::unique_ptr<T>& AListe) {
    if (!AListe) throw Exception("Die Katalogstammdaten sind nicht geladen.");
    return *AListe;
  }
  void LoescheKataloge();
  std::string GetIndividuelleBezeichnung(int AFrageID, const std::string& AWert) const;
  std::string GetAntwortFuerGeschlecht(const std::string& AWert, const std::string& AVorgabeWert,
                                       const TFrage& AFrage) const;
  static std::string GetAntwortFuerBundesland(const std::string& AWert);
  static std::string GetAntwortFuerArbeitsunfaehigkeitszeiten(const std::string& AWert);
  static std::string GetAntwortFuerArbeitsfaehigkeit(const std::string& AWert);
  static std::string GetAntwortFuerUmfang(const std::string& AWert);
  static std::string GetAntwortFuerKatamneseVerweigert(const std::string& AWert);
  std::string GetAntwortFuerImportiertVon(const std::string& AWert) const;
  static std::string GetAntwortFuerImportiertAm(const std::string& AWert);

  TNotifyEvent fOnProgress;
  std::shared_ptr<Data::TADOConnection> fConnection;
  std::string fDatenPfad;
  TDateTime fGueltigAm;
  std::unique_ptr<TKataloge> fKataloge;
  std::unique_ptr<TKapitelListe> fKapitel;
  std::unique_ptr<TThemen> fThemen;
  std::unique_ptr<TFragen> fFragen;
  std::unique_ptr<TAntworten> fAntworten;
  std::unique_ptr<TAlternativFragen> fAlternativFragen;
  std::unique_ptr<TFragenAbhaengigkeiten> fFragenAbhaengigkeiten;
  std::unique_ptr<TAntwortenAbhaengigkeiten> fAntwortenAbhaengigkeiten;
  std::unique_ptr<TAntwortPakete> fAntwortPakete;
  std::unique_ptr<TAntwortTypen> fAntwortTypen;
  std::unique_ptr<TFragenAntworten> fFragenAntworten;
  std::unique_ptr<TFragenBedingungen> fFragenBedingungen;
  std::unique_ptr<TMeineAuswahlVonAntworten> fMeineAuswahlVonAntworten;
  std::unique_ptr<TFragenVonDenenIchAbhaenge> fFragenVonDenenIchAbhaenge;
  std::unique_ptr<TFragenDieVonMirAbhaengen> fFragenDieVonMirAbhaengen;
  std::unique_ptr<TMeineAlternativen> fMeineAlternativen;
  std::unique_ptr<TMeineIndividuellenAntworten> fMeineIndividuellenAntworten;
  std::unique_ptr<TFragenUeberDieIchSummiere> fFragenUeberDieIchSummiere;
  std::unique_ptr<TFragenDerenSummeIchBilde> fFragenDerenSummeIchBilde;
  std::unique_ptr<TFragenDieMeineAntwortBedingen> fFragenDieMeineAntwortBedingen;
  std::unique_ptr<TFragenDerenAntwortIchBedinge> fFragenDerenAntwortIchBedinge;
  std::unique_ptr<TKatalogFreigaben> fKatalogFreigaben;
  std::unique_ptr<TMeineKatalogFreigaben> fMeineKatalogFreigaben;
  std::unique_ptr<TMeineWiederholer> fMeineWiederholer;
  std::unique_ptr<TMeineVorgabeAntworten> FMeineVorgabeAntworten;
  std::unique_ptr<TMeineExportBezeichnungen> FMeineExportBezeichnungen;
  std::unique_ptr<TFragenDieMichReferenzieren> FFragenDieMichReferenzieren;
  std::unique_ptr<TMasterFragen> FMasterFragen;
  std::unique_ptr<TDatenbankFelder> fDatenbankFelder;
  std::unique_ptr<TKatamneseFelder> FKatamneseFelder;
  bool fLoaded = false;
  std::unique_ptr<TMeineVorgabeAntworten> FMeineVorgabeAntwortenFuerEinrichtungen;
  TImportQuellen fImportQuellen;
  std::string fLadeSchritt;
  mutable std::mutex fAnzeigeLock;
  mutable std::optional<std::vector<TFrageMitBezuegen>> fFragenInAnzeige;
};

// The process-wide master data; null until the set-up has loaded it completely.
std::shared_ptr<const TKDSStammdaten> KDSStammdaten();
void SetKDSStammdaten(std::shared_ptr<const TKDSStammdaten> AStammdaten);

}  // namespace Qvz::Models::KDSStammDaten
