/*
 * Enters the device pairing resource into the shared route registry.
 */
#include "resources/Registration.h"
#include "resources/devices/AppGeraete.h"

namespace Qvz::Resources {

void RegisterDeviceResources() { Models::AppGeraete::TAppGeraete::Register(); }

}  // namespace Qvz::Resources
