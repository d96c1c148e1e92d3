#pragma once
// The ODBC connection string of a SQL Server database, from the login of VYQ.CON and the
// driver settings.
#include <string>

#include "base/Settings.h"

namespace Qvz::Data {

// Throws Qvz::EDatabaseError when the driver cannot check the certificate the settings ask for.
std::string OdbcConnectionString(const std::string& server, const std::string& database,
                                 const std::string& user, const std::string& password,
                                 const TServerSettings& settings);
// A value in the braces ODBC requires, so that ";" or "}" stays part of the value.
std::string QuoteOdbcValue(const std::string& value);

}  // namespace Qvz::Data
