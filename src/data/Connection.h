#pragma once
// Database connections: the embedded SQLite database or SQL Server through ODBC, a pool of
// sessions with one connection string in place of the one shared connection, and the
// dialect that holds what differs between the two.
#include <Poco/Data/Session.h>
#include <Poco/Data/SessionPool.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Settings.h"

namespace Qvz::Data {

enum class TDialectKind { SQLite, SqlServer };

// What differs between SQL Server and SQLite.
class TDialect {
 public:
  explicit TDialect(TDialectKind kind) : FKind(kind) {}
  TDialectKind Kind() const { return FKind; }
  bool IsSQLite() const { return FKind == TDialectKind::SQLite; }
  // The statement that reads the identity of the row the same statement batch inserted.
  std::string LastIdentitySQL() const;
  // "SELECT TOP n ..." on SQL Server; SQLite takes "LIMIT n" at the end.
  std::string Top(int n, const std::string& selectRest) const;
  // SQL Server answers the identity of an insert (or the row count of an update) in its own
  // batch; SQLite runs the statement alone and then the read on the same connection.
  bool IdentityInInsertBatch() const { return !IsSQLite(); }
  // The insert followed by the read of its own identity (SCOPE_IDENTITY, not @@IDENTITY, so
  // that a row a trigger writes into another table cannot answer instead).
  std::string InsertWithIdentitySQL(const std::string& insertSql) const;
  // The same for the number of rows an update changed (ODBC drivers do not all report it).
  std::string UpdateWithRowCountSQL(const std::string& updateSql) const;
  std::string RowCountSQL() const;
  // "Anzahl" of the columns named :TableName and :ColumnName; SQLite has the catalogue mirrored.
  std::string ColumnExistsSQL() const;
  // "Anzahl" of the tables and views named :TableName.
  std::string TableExistsSQL() const;

 private:
  TDialectKind FKind;
};

// How to reach a database: the POCO connector, its connection string and the dialect.
struct TConnectionParams {
  std::string Connector;         // "SQLite" or "ODBC"
  std::string ConnectionString;  // file path for SQLite, ODBC string otherwise
  TDialectKind Dialect = TDialectKind::SQLite;
};

// Connection parameters from the four keys of VYQ.CON and the settings. For SQLite the
// key DATABASE names the database file, relative to the server directory.
TConnectionParams BuildConnectionParams(const std::string& server, const std::string& database,
                                        const std::string& user, const std::string& password,
                                        const TServerSettings& settings,
                                        const std::string& serverDirectory);
// A value in the braces ODBC requires, so that ";" or "}" stays part of the value.
std::string QuoteOdbcValue(const std::string& value);

void RegisterConnectors();

class TServerConnection;

// One database session, used by one request or one questionnaire engine at a time. A
// connection of the server's pool takes its session on first use.
class TADOConnection {
 public:
  TADOConnection(Poco::Data::Session session, TDialect dialect);
  TADOConnection(std::shared_ptr<TServerConnection> source, TDialect dialect);
  // Opens the session on demand; throws Qvz::EDatabaseError when the database cannot be reached.
  Poco::Data::Session& Session();
  const TDialect& Dialect() const { return FDialect; }
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction();
  // An ODBC session reads a text or binary value of at most this many bytes (1 KB unless
  // set); the embedded database has no such limit. Returns the size that held before.
  std::size_t SetMaxFieldSize(std::size_t bytes);
  // The session threw a connection error; it is not put back into the pool.
  void MarkBroken() { FBroken = true; }
  bool Broken() const { return FBroken; }

 private:
  std::shared_ptr<TServerConnection> FSource;
  std::optional<Poco::Data::Session> FSession;
  TDialect FDialect;
  bool FBroken = false;
};

// Opens a session of its own (a questionnaire engine's, a test's, a tool's).
std::unique_ptr<TADOConnection> OpenConnection(const TConnectionParams& params);

// The process-wide connection of the server: a pool of sessions on one connection string.
// A session is opened on demand, so a database that was unreachable at start is reached by
// the first request after it comes up.
class TServerConnection : public std::enable_shared_from_this<TServerConnection> {
 public:
  explicit TServerConnection(TConnectionParams params, int maxSessions = 32);
  ~TServerConnection();
  const TConnectionParams& Params() const { return FParams; }
  // Opens one session to see that the database answers; throws with the driver's message.
  void Open();
  // A connection for one request; it takes a pooled session on first use and gives it back
  // when the last query on it is gone.
  std::shared_ptr<TADOConnection> Lease();
  Poco::Data::Session TakeSession();

 private:
  TConnectionParams FParams;
  int FMaxSessions;
  std::mutex FMutex;
  std::unique_ptr<Poco::Data::SessionPool> FPool;
};

// The process-wide object, set by the server's start-up; null before it.
std::shared_ptr<TServerConnection> ServerConnection();
void SetServerConnection(std::shared_ptr<TServerConnection> connection);

}  // namespace Qvz::Data
