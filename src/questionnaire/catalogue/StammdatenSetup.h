#pragma once
// The catalogue master data's place in the process-wide set-up: created and loaded after
// the server connection, freed after it at the stop.
#include <memory>

#include "base/DateTime.h"
#include "data/Connection.h"

namespace Qvz::Questionnaire {

// Creates and loads the master data for the reference date on a connection of the server's
// pool and publishes it (Models::KDSStammDaten::KDSStammdaten()). When the load fails, it
// logs the reason, frees what it built and rethrows; nothing is published.
void ErstelleKDSStammdaten(const std::shared_ptr<Data::TServerConnection>& AConnection,
                           TDateTime AGueltigAm);
void FreigebenKDSStammdaten();

}  // namespace Qvz::Questionnaire
