/*
 * Registers the REST routes of the appointment resources in one call, by running the static
 * Register method of each resource class in turn.
 */
#include "resources/Registration.h"
#include "resources/VyqParameter.h"
#include "resources/appointments/MonatsTermine.h"
#include "resources/appointments/TeilnehmerAnTermin.h"
#include "resources/appointments/Termin.h"
#include "resources/appointments/TerminArtDokuArten.h"
#include "resources/appointments/TerminTeilnehmer.h"
#include "resources/appointments/TerminTeilnehmerDokuArten.h"
#include "resources/appointments/TerminTeilnehmerPatient.h"
#include "resources/appointments/Terminart.h"
#include "resources/appointments/ZeitWerte.h"

namespace Qvz::Resources {

// The Register methods are static functions that add their routes when called, so including a
// resource's header is not enough; a new resource needs its own call.
void RegisterAppointmentResources() {
  Models::Termin::TTermin::Register();
  Models::Terminart::TTerminart::Register();
  Models::MonatsTermine::TMonatsTermine::Register();
  Models::ZeitWerte::TZeitWerte::Register();
  Models::TeilnehmerAnTermin::TTeilnehmerAnTermin::Register();
  Models::TerminTeilnehmer::TTerminTeilnehmer::Register();
  Models::TerminTeilnehmerPatient::TTerminTeilnehmerPatient::Register();
  Models::TerminTeilnehmerDokuArten::TTerminTeilnehmerDokuArten::Register();
  Models::TerminArtDokuArten::TTerminArtDokuArten::Register();
  // This resource's header lies outside the appointments directory, but its route is registered
  // with this group.
  Models::VyqParameter::TVyqParameter::Register();
}

}  // namespace Qvz::Resources
