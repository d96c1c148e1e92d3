#pragma once
// Engines for the computations: a small catalogue, a patient whose stored answers the engine's
// store has loaded, contexts made question by question, and a patient data source the test
// fills in place of the database.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "questionnaire/engine/EngineFixture.h"
#include "questionnaire/patient/CustomPatientDaten.h"

namespace Qvz::Testing::Engine {

using Models::PatientenKDS::TPatientenKDS;
using Moduls::Fragen::TCustomPatientDaten;

inline constexpr int kPatient = 7;
inline constexpr const char* kPatNr = "P7";

// An engine set to a patient as the build sets it: patient, client and a loaded store.
class TRechenMod : public TFragenMod {
 public:
  using TFragenMod::TFragenMod;
  void SetzePatient(int APatientID, const std::string& APatNr, const std::string& AMandantID,
                    int AMandantSQLID) {
    FPatientID = APatientID;
    FPatNr = APatNr;
    FMandantID = AMandantID;
    FMandantSQLID = AMandantSQLID;
    FPatientenKDS = std::make_unique<TPatientenKDS>(Connection(), "dat\\", AMandantID,
                                                    AMandantSQLID, FStammdaten);
    FPatientenKDS->LesePatient(APatientID, APatNr);
  }
};

// Answers by field name and records every call.
class TPatientDatenDouble : public TCustomPatientDaten {
 public:
  explicit TPatientDatenDouble(std::map<std::string, std::string> AWerte)
      : FWerte(std::move(AWerte)) {}
  std::string GetAntwortAusDB(int APatientID, const std::string& APatNr,
                              const std::string& ADBFeldName,
                              const std::string& AFormatierung) override {
    Aufrufe.push_back(N(APatientID) + "|" + APatNr + "|" + ADBFeldName + "|" + AFormatierung);
    const auto it = FWerte.find(ADBFeldName);
    return it == FWerte.end() ? "" : it->second;
  }
  std::vector<std::string> Aufrufe;

 private:
  std::map<std::string, std::string> FWerte;
};

// A stored answer row.
inline std::string Gespeichert(int AFrageID, int AVariante, const std::string& AAntwort,
                               int APatientID = kPatient) {
  return Insert("KatalogPatientenAntworten", {{"PatientID", N(APatientID)},
                                              {"FrageID", N(AFrageID)},
                                              {"Variante", N(AVariante)},
                                              {"Antwort", Q(AAntwort)}});
}

// An engine over the seed for patient 7 ("P7") of client "M1" (SQL ID 1), catalogues 1 and 2
// active, all documentation times.
class TRechenEngine {
 public:
  explicit TRechenEngine(const std::string& ASeed, const std::string& AMandantID = "M1",
                         int AMandantSQLID = 1)
      : FDB(ASeed) {
    FStammdaten = FDB.Lade();
    FEngine = std::make_unique<TRechenMod>(
        Data::TConnectionParams{"SQLite", FDB.Home().DatabasePath().string(),
                                Data::TDialectKind::SQLite},
        FStammdaten);
    FEngine->SetKatalogIDListe(",1,2,");
    FEngine->SetBeginn(true);
    FEngine->SetVerlauf(true);
    FEngine->SetEnde(true);
    FEngine->SetzePatient(kPatient, kPatNr, AMandantID, AMandantSQLID);
  }
  TRechenMod& operator*() { return *FEngine; }
  TRechenMod* operator->() { return FEngine.get(); }
  Katalog::TKatalogDB& DB() { return FDB; }

  TFrageKontext& Kontext(int AFrageID, int AVariante = 1, const std::string& AAntwort = "",
                         bool ASichtbar = true) {
    auto k = FEngine->ErstelleFrageKontext(FStammdaten->Fragen().Items().Get(AFrageID), AVariante);
    k->SetAntwort(AAntwort);
    k->SetSichtbar(ASichtbar);
    return FEngine->RegistriereFrageKontext(std::move(k));
  }
  // Links the dependent with the master both ways.
  static void Verbinde(TFrageKontext& AAbhaengig, TFrageKontext& AMaster) {
    AAbhaengig.AbhaengendeFrageRecords.push_back(&AMaster);
    AMaster.AbhaengigeFrageRecords.push_back(&AAbhaengig);
  }
  // Gives every registered dependent the master data's rules and links it with every variant
  // of each master.
  void Verknuepfe() {
    const auto& index = FStammdaten->FragenVonDenenIchAbhaenge().Items();
    for (const auto& k : FEngine->ListOfSortedKontexten()) {
      const auto* regeln = index.Find(k->FrageID());
      if (!regeln) continue;
      for (const auto* r : *regeln) {
        k->Abhaengigkeiten.push_back(r);
        FEngine->FuerJedeVariante(r->VorgabeFrageID(), [&](TFrageKontext& m) { Verbinde(*k, m); });
      }
    }
  }
  std::vector<std::string> Reihenfolge() {
    std::vector<std::string> keys;
    for (const auto& k : FEngine->ListOfSortedKontexten()) keys.push_back(k->GetKey());
    return keys;
  }
  // The patient's stored rows as "question.variant=answer", ordered.
  std::vector<std::string> Zeilen() {
    std::vector<std::string> zeilen;
    for (const auto& r : FDB.Home().Rows(
             "SELECT FrageID || '.' || Variante || '=' || Antwort FROM KatalogPatientenAntworten "
             "WHERE PatientID = " +
             N(kPatient) + " ORDER BY FrageID, Variante"))
      zeilen.push_back(r[0]);
    return zeilen;
  }

 private:
  Katalog::TKatalogDB FDB;
  std::shared_ptr<const Models::KDSStammDaten::TKDSStammdaten> FStammdaten;
  std::unique_ptr<TRechenMod> FEngine;
};

}  // namespace Qvz::Testing::Engine
