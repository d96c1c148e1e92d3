#pragma once
// Stores one answer of a patient's questionnaire, with the creation and deletion of repeated
// blocks and the emptying of answers that became hidden.
#include <string>

#include "data/RestRessource.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Models::Antwort {

class TAntwort : public TRestRessource {
 public:
  std::string Put(const std::string& AAntwortInfo);
  static void Register();

 private:
  struct TAntwortInfo {
    std::string Antwort;
    std::string FrageIDText;
    int FrageID = 0;
    std::string PatientIDText;
    int PatientID = 0;
    int Variante = 0;
    bool NeuerWiederholer = false;
    bool WiederholerLoeschen = false;
  };
  static TAntwortInfo LeseAntwortInfo(const std::string& AAntwortInfo);
  void SpeichereAntwort(Moduls::Fragen::TFragenMod& AEngine, const TAntwortInfo& AInfo);
  // Empties, depth-first, the answers of the dependents that are hidden now.
  static void LoescheAntwortenDerUnsichtbarenFragen(
      Moduls::Fragen::TFragenMod& AEngine, Statics::KatalogRecords::TFrageKontext& AKontext,
      int APatientID);
};

}  // namespace Qvz::Models::Antwort
