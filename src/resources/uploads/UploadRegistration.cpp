/*
 * Enters the five upload resources for signatures, reports, photos and releases into the shared
 * route registry, where they can be picked up when an application is put together.
 */
#include "resources/Registration.h"
#include "resources/uploads/PushBericht.h"
#include "resources/uploads/PushBild.h"
#include "resources/uploads/PushFreigabe.h"
#include "resources/uploads/PushUnterschrift.h"
#include "resources/uploads/UnterschriftBild.h"

namespace Qvz::Resources {

void RegisterUploadResources() {
  Models::UnterschriftBild::TUnterschriftBild::Register();
  Models::PushUnterschrift::TPushUnterschrift::Register();
  Models::PushBericht::TPushBericht::Register();
  Models::PushBild::TPushBild::Register();
  Models::PushFreigabe::TPushFreigabe::Register();
}

}  // namespace Qvz::Resources
