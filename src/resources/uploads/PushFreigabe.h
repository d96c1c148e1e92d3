#pragma once
// A release decision made in the app, stored into its row of AppFreigaben.
#include <string>

#include "resources/uploads/PushWert.h"

namespace Qvz::Models::PushFreigabe {

class TPushFreigabe : public PushWert::TPushWert {
 public:
  std::string Put(const std::string& AFreigabeInfo);
  static void Register();
};

}  // namespace Qvz::Models::PushFreigabe
