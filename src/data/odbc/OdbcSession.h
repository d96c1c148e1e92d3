#pragma once
// The ODBC half of a session: its statement time-out, the auto-commit mode it leaves for a
// transaction, and the size of the text and binary values it reads.
#include <cstddef>

namespace Poco::Data {
class Session;
}

namespace Qvz::Data {

void RegisterOdbcConnector();

void SetQueryTimeout(Poco::Data::Session& session, int seconds);
// An ODBC session runs in auto-commit mode, in which it refuses a transaction; it is
// switched off for the transaction only, so that a pooled session goes back as it came.
void LeaveAutoCommit(Poco::Data::Session& session);
void ReturnToAutoCommit(Poco::Data::Session& session);
// Returns the size that held before.
std::size_t SetMaxFieldSize(Poco::Data::Session& session, std::size_t bytes);

}  // namespace Qvz::Data
