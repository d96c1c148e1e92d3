#include "resources/Registration.h"

namespace Qvz::Resources {

void RegisterResources() {}

}  // namespace Qvz::Resources
