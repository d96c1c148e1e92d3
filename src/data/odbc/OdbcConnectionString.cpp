/*
 * Builds the connection text as "Key=value;" pairs, each configured value passing through
 * QuoteOdbcValue, and ends it with encryption options that depend on the driver.
 */
#include "data/odbc/OdbcConnectionString.h"

#include "base/Exceptions.h"

namespace Qvz::Data {

// Only a closing brace needs escaping, by doubling it: the value a}b;c becomes {a}}b;c}, and an
// empty value becomes {}.
std::string QuoteOdbcValue(const std::string& value) {
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

std::string OdbcConnectionString(const std::string& server, const std::string& database,
                                 const std::string& user, const std::string& password,
                                 const TServerSettings& settings) {
  // A non-empty refusal becomes the exception's message before the login enters any text.
  if (const auto refusal = CertificateCheckRefusal(settings); !refusal.empty())
    throw EDatabaseError(refusal);
  const bool freetds = IsFreeTdsDriver(settings.OdbcDriver);
  std::string s = "Driver=" + QuoteOdbcValue(settings.OdbcDriver) + ";";
  s += "Server=" + QuoteOdbcValue(server) + ";";
  s += "Database=" + QuoteOdbcValue(database) + ";";
  s += "UID=" + QuoteOdbcValue(user) + ";";
  s += "PWD=" + QuoteOdbcValue(password) + ";";
  if (freetds) {
    // Only with TrustServerCertificate=true: encrypted, the certificate taken unchecked.
    s += "Encryption=require;ClientCharset=UTF-8;";
  } else {
    // Encryption is requested whatever the setting; TrustServerCertificate=false yields "no", so
    // the driver checks the certificate.
    s += "Encrypt=yes;";
    s += std::string("TrustServerCertificate=") + (settings.TrustServerCertificate ? "yes" : "no") +
         ";";
  }
  return s;
}

}  // namespace Qvz::Data
