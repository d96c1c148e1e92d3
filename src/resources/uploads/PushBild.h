#pragma once
// A photo taken in the app, stored into its row of AppBilder.
#include <string>
#include <vector>

#include "resources/uploads/BildUpload.h"

namespace Qvz::Models::PushBild {

class TPushBild : public BildUpload::TBildUpload {
 public:
  std::string Post(std::vector<Rest::TFormParam> AParams);
  static void Register();
};

}  // namespace Qvz::Models::PushBild
