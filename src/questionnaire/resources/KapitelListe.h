#pragma once
// The chapters of a patient's questionnaire with their question counts; builds the patient's
// engine anew.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::KapitelListe {

class TKapitelListe : public TRestRessource {
 public:
  std::string Get(int AMandantID, int AKatalogArtID, int APatientID, bool ABeginn, bool AVerlauf,
                  bool AEnde, bool AAlleFragen);
  static void Register();
};

}  // namespace Qvz::Models::KapitelListe
