#include "resources/Registration.h"

namespace Qvz::Resources {

void RegisterAppointmentResources() {}

}  // namespace Qvz::Resources
