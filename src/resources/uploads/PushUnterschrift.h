#pragma once
// A signature drawn in the app, stored with its signer and time into its row of
// AppUnterschriften.
#include <string>
#include <vector>

#include "resources/uploads/BildUpload.h"

namespace Qvz::Models::PushUnterschrift {

class TPushUnterschrift : public BildUpload::TBildUpload {
 public:
  std::string Post(std::vector<Rest::TFormParam> AParams);
  static void Register();
};

}  // namespace Qvz::Models::PushUnterschrift
