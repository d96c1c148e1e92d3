#pragma once
// What the picture uploads share: the key values of the body's "json" part and the
// "image" file parts, each stored whole into the picture column of the target row.
#include <functional>
#include <string>
#include <vector>

#include "data/RestRessource.h"

namespace Qvz::Models::BildUpload {

using Rest::TFormParam;

class TBildUpload : public TRestRessource {
 protected:
  // Calls ALies for every part named "json" in the order of the body, so that the last one
  // counts. Throws for a "json" part that is a file or not a JSON object, also in a body of
  // file parts only (which binds no parts).
  void LiesJsonTeile(const std::vector<TFormParam>& AParams,
                     const std::function<void(const TJson&)>& ALies) const;
  // The file parts named "image", in the order of the body.
  static std::vector<TFormParam*> BildTeile(std::vector<TFormParam>& AParams);
  // The upload of the resources whose "json" part names the row by "ID": every "image" file
  // part is stored in turn into that row of the table, all of them or none. The pictures'
  // bytes are moved into the statements.
  void SpeichereBilderNachID(std::vector<TFormParam>& AParams, const char* ATabelle);
  // Replaces the picture of the row ID of the table; a missing row stores nothing.
  void SpeichereBild(const char* ATabelle, int AID, std::string ABytes);
};

}  // namespace Qvz::Models::BildUpload
