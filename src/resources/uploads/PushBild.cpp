/*
 * Stores the uploaded "image" files in AppBilder; the base class finds the row and runs the
 * transaction.
 */
#include "resources/uploads/PushBild.h"

#include "rest/Resource.h"

namespace Qvz::Models::PushBild {

std::string TPushBild::Post(std::vector<Rest::TFormParam> AParams) {
  // Has to come first, as the storing works on FQuery.
  ErstelleADOKomponenten();
  SpeichereBilderNachID(AParams, "AppBilder");
  return "";
}

void TPushBild::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TPushBild>("Qvz.Models.PushBild", "TPushBild", "PushBild")
          .Post("", Roles("admin"), "application/json", &TPushBild::Post, FormParams()));
}

}  // namespace Qvz::Models::PushBild
