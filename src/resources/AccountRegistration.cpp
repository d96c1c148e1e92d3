#include "resources/Registration.h"

namespace Qvz::Resources {

void RegisterAccountResources() {}

}  // namespace Qvz::Resources
