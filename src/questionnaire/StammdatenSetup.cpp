#include "questionnaire/StammdatenSetup.h"

namespace Qvz::Questionnaire {

// The catalogue lists arrive with the master-data unit; until then there is nothing to load.
void ErstelleKDSStammdaten(const std::shared_ptr<Data::TServerConnection>&, TDateTime) {}

void FreigebenKDSStammdaten() {}

}  // namespace Qvz::Questionnaire
