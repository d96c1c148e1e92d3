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
class TRechenEngine : public TEngineBasis<TRechenMod> {
 public:
  explicit TRechenEngine(const std::string& ASeed, const std::string& AMandantID = "M1",
                         int AMandantSQLID = 1)
      : TEngineBasis(ASeed) {
    (*this)->SetzePatient(kPatient, kPatNr, AMandantID, AMandantSQLID);
  }

  // A registered context of the question in the variant, with an answer and visibility.
  TFrageKontext& Kontext(int AFrageID, int AVariante = 1, const std::string& AAntwort = "",
                         bool ASichtbar = true) {
    auto k = NeuerKontext(AFrageID, AVariante, AAntwort);
    k->SetSichtbar(ASichtbar);
    return (*this)->RegistriereFrageKontext(std::move(k));
  }
  // The patient's stored rows as "question.variant=answer", ordered.
  std::vector<std::string> Zeilen() {
    std::vector<std::string> zeilen;
    for (const auto& r : DB().Home().Rows(
             "SELECT FrageID || '.' || Variante || '=' || Antwort FROM KatalogPatientenAntworten "
             "WHERE PatientID = " +
             N(kPatient) + " ORDER BY FrageID, Variante"))
      zeilen.push_back(r[0]);
    return zeilen;
  }
};

}  // namespace Qvz::Testing::Engine
