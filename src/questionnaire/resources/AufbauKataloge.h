#pragma once
// Which questionnaire catalogues are active for a client facility and a catalogue kind, and
// the build of a patient's engine over exactly those catalogues.
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "data/Connection.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Models::AufbauKataloge {

using Moduls::Fragen::TFragenMod;

// The joins and conditions of the catalogue selection over Kataloge K, behind the selected
// columns; the parameters are MandantID and KatalogArt. Whether a catalogue has questions is
// not part of it.
extern const char* const KatalogAuswahlSQL;

class TFragenKataloge {
 public:
  // AConnection runs the selection; the engine opens its own connection with AEngineParams.
  TFragenKataloge(std::shared_ptr<Data::TADOConnection> AConnection,
                  Data::TConnectionParams AEngineParams,
                  std::shared_ptr<const KDSStammDaten::TKDSStammdaten> AStammdaten);

  // A new engine, built for the patient over the catalogues of the client and kind.
  std::unique_ptr<TFragenMod> BaueKatalogNeuAuf(int APatientID, int AMandantID, int AKatalogArt);
  // "," followed by each selected catalogue ID and ","; "," when none is selected.
  std::string GetKatalogIDListe(int AMandantID, int AKatalogArt) const;
  // The chapters of the questions of the selected catalogues, each once, by sort value and
  // name.
  std::vector<int> GetKapitelIDs(int AMandantID, int AKatalogArt) const;
  // 1 January of the previous calendar year.
  static TDateTime GetGueltigAm(TDateTime AHeute);
  // "M1" for client 1, "N3" for client 13; empty from 60 on.
  static std::string GibMandantenIDVonMandantSQLID(int ASQLID);

 private:
  std::shared_ptr<Data::TADOConnection> FConnection;
  Data::TConnectionParams FEngineParams;
  std::shared_ptr<const KDSStammDaten::TKDSStammdaten> FStammdaten;
  int FMandantID = 0;
  int FKatalogArt = 0;
};

}  // namespace Qvz::Models::AufbauKataloge
