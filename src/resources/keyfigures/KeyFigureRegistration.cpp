/*
 * Enters both key-figure resources, the definitions and their calculated values, into the shared
 * route registry.
 */
#include "resources/Registration.h"
#include "resources/keyfigures/Kennzahlen.h"
#include "resources/keyfigures/KennzahlenDaten.h"

namespace Qvz::Resources {

void RegisterKeyFigureResources() {
  Models::Kennzahlen::TKennzahlen::Register();
  Models::KennzahlenDaten::TKennzahlenDaten::Register();
}

}  // namespace Qvz::Resources
