#pragma once
// The documentation-completion dates of a patient.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::KatalogeInfo {

class TKatalogeInfo : public TRestRessource {
 public:
  std::string Get(int APatientID);
  bool ValidiereRequestObjectInhalt(const TJson&) override { return true; }
  static void Register();
};

}  // namespace Qvz::Models::KatalogeInfo
