#include "resources/Registration.h"

namespace Qvz::Resources {

void RegisterResources() {
  RegisterAccountResources();
  RegisterAppointmentResources();
}

}  // namespace Qvz::Resources
