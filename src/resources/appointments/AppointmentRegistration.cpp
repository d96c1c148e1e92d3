#include "resources/appointments/MonatsTermine.h"
#include "resources/Registration.h"
#include "resources/appointments/Termin.h"
#include "resources/appointments/Terminart.h"
#include "resources/VyqParameter.h"
#include "resources/appointments/ZeitWerte.h"

namespace Qvz::Resources {

void RegisterAppointmentResources() {
  Models::Termin::TTermin::Register();
  Models::Terminart::TTerminart::Register();
  Models::MonatsTermine::TMonatsTermine::Register();
  Models::ZeitWerte::TZeitWerte::Register();
  Models::VyqParameter::TVyqParameter::Register();
}

}  // namespace Qvz::Resources
