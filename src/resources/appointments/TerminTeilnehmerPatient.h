#pragma once
// One client by ID, for a participant the app shows.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::TerminTeilnehmerPatient {

class TTerminTeilnehmerPatient : public TRestRessource {
 public:
  std::string Get(int ATeilnehmerID);
  bool ValidiereRequestObjectInhalt(const TJson& RequestObject) override;
  static void Register();
};

}  // namespace Qvz::Models::TerminTeilnehmerPatient
