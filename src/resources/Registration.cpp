/*
 * Runs the registration of each area in turn; RegisterResources() is the common entry.
 */
#include "resources/Registration.h"

namespace Qvz::Resources {

void RegisterResources() {
  RegisterAccountResources();
  RegisterAppointmentResources();
  RegisterDeviceResources();
  RegisterUploadResources();
  RegisterKeyFigureResources();
}

}  // namespace Qvz::Resources
