#pragma once
// The one-row statement of an appointment's figures: participants by kind and status,
// duration, quantity, staff present and the minutes of the type's KTL time code.
#include <string>

#include "data/Connection.h"
#include "data/Query.h"

namespace Qvz::Models::TerminKennzahlen {

// The statement with the parameter :TerminID, in the form of the database.
std::string KennzahlenStatement(const Data::TDialect& ADialect);
// Opens it for the appointment: counts and minutes read as whole numbers, the quantity as
// its column.
void OeffneKennzahlen(Data::TQvzADOQuery& AQuery, int ATerminID);

}  // namespace Qvz::Models::TerminKennzahlen
