/*
 * Enters the appointment resources in the registry. Each class describes its own routes in its
 * static Register(), so a new resource needs one call here.
 */
#include "resources/MonatsTermine.h"
#include "resources/Registration.h"
#include "resources/Termin.h"
#include "resources/Terminart.h"
#include "resources/VyqParameter.h"
#include "resources/ZeitWerte.h"

namespace Qvz::Resources {

void RegisterAppointmentResources() {
  Models::Termin::TTermin::Register();
  Models::Terminart::TTerminart::Register();
  Models::MonatsTermine::TMonatsTermine::Register();
  Models::ZeitWerte::TZeitWerte::Register();
  Models::VyqParameter::TVyqParameter::Register();
}

}  // namespace Qvz::Resources
