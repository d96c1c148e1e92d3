/*
 * Turns each session operation into the Poco property or feature of that name, so that callers
 * need only a forward declaration of the session.
 */
#include "data/odbc/OdbcSession.h"

#include <Poco/Data/ODBC/Connector.h>
#include <Poco/Data/Session.h>

namespace Qvz::Data {

void RegisterOdbcConnector() { Poco::Data::ODBC::Connector::registerConnector(); }

void SetQueryTimeout(Poco::Data::Session& session, int seconds) {
  session.setProperty("queryTimeout", seconds);
}

void LeaveAutoCommit(Poco::Data::Session& session) { session.setFeature("autoCommit", false); }

void ReturnToAutoCommit(Poco::Data::Session& session) { session.setFeature("autoCommit", true); }

std::size_t SetMaxFieldSize(Poco::Data::Session& session, std::size_t bytes) {
  // Read before the next line overwrites it, so the caller can restore it; AnyCast throws if the
  // property holds another type than std::size_t.
  const auto before = Poco::AnyCast<std::size_t>(session.getProperty("maxFieldSize"));
  session.setProperty("maxFieldSize", Poco::Any(bytes));
  return before;
}

}  // namespace Qvz::Data
