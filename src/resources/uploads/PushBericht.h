#pragma once
// A report text written in the app, stored into its row of AppBerichte.
#include <string>

#include "resources/uploads/PushWert.h"

namespace Qvz::Models::PushBericht {

class TPushBericht : public PushWert::TPushWert {
 public:
  std::string Put(const std::string& ABerichtInfo);
  static void Register();
};

}  // namespace Qvz::Models::PushBericht
