#pragma once
// The picture of a participant's documentation entry: read back as raw bytes, or stored
// from a multipart upload.
#include <string>
#include <vector>

#include "resources/uploads/BildUpload.h"

namespace Qvz::Models::UnterschriftBild {

class TUnterschriftBild : public BildUpload::TBildUpload {
 public:
  Rest::TStreamResult Get(int AID);
  std::string Post(std::vector<Rest::TFormParam> AParams);
  static void Register();
};

}  // namespace Qvz::Models::UnterschriftBild
