#pragma once
// One chapter of a patient's questionnaire with the question a navigation indicator leads to.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::KapitelApp {

class TKapitelApp : public TRestRessource {
 public:
  std::string Get(int AKapitelID, int AFrageID, int AThemenID, int APatientID, int AVariante,
                  const std::string& AIndikator);
  static void Register();
};

}  // namespace Qvz::Models::KapitelApp
