#pragma once
// The days of a period on which the user has appointments, for a month view.
#include <string>

#include "base/DateTime.h"
#include "data/RestRessource.h"

namespace Qvz::Models::MonatsTermine {

class TMonatsTermine : public TRestRessource {
 public:
  std::string Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis);
  static void Register();
};

}  // namespace Qvz::Models::MonatsTermine
