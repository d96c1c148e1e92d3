#pragma once
// Database connections: the embedded SQLite database or SQL Server through ODBC, a pool of
// sessions with one connection string in place of the one shared connection, and the
// dialect that holds what differs between the two.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Settings.h"

struct sqlite3;

namespace Poco::Data {
class Session;
}

namespace Qvz::Data {

// Seconds a statement, and the opening of a session, may wait for the database.
inline constexpr int DefaultCommandTimeout = 30;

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
  // The table as a read of a write transaction names it: SQL Server then holds an update
  // lock on the rows read (and the range they lie in) until the transaction ends, as
  // SQLite's write transaction holds its database's write lock from its start.
  std::string TableForWrite(const std::string& table) const;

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
// key DATABASE names the database file, relative to the server directory. Throws
// Qvz::EDatabaseError when the ODBC driver cannot check the certificate the settings ask for.
TConnectionParams BuildConnectionParams(const std::string& server, const std::string& database,
                                        const std::string& user, const std::string& password,
                                        const TServerSettings& settings,
                                        const std::string& serverDirectory);

void RegisterConnectors();

class TServerConnection;
class TDatabaseFile;

// One database session, used by one request or one questionnaire engine at a time. A
// connection of the server's pool takes its session on first use.
class TADOConnection {
 public:
  // file: the embedded database file the session is counted on, if any.
  TADOConnection(Poco::Data::Session session, TDialect dialect,
                 std::shared_ptr<TDatabaseFile> file = nullptr);
  TADOConnection(std::shared_ptr<TServerConnection> source, TDialect dialect);
  // A pooled session goes back to its pool.
  ~TADOConnection();
  TADOConnection(const TADOConnection&) = delete;
  TADOConnection& operator=(const TADOConnection&) = delete;
  // Opens the session on demand; throws Qvz::EDatabaseError when the database cannot be
  // reached, or when the file of the session was replaced (the session is closed then).
  Poco::Data::Session& Session();
  // A pooled session goes back to its pool now; the next statement takes one again.
  void GiveBackSession();
  const TDialect& Dialect() const { return FDialect; }
  // The session is SQLite's own connector (not SQLite through ODBC): read through SQLite.
  bool IsEmbeddedSQLite() const { return FEmbedded; }
  sqlite3* SQLiteHandle();
  // How long the next statements may wait for the database: SQLite's busy time-out, the
  // ODBC statement's query time-out.
  void SetCommandTimeout(int seconds);
  // SQLite has INFORMATION_SCHEMA as a mirror of its catalogue: a statement that reads it
  // first brings the mirror up to date if the schema changed since.
  void BeforeStatement(const std::string& sql);
  void BeginTrans();
  // A transaction that writes what it has read: on the embedded database it takes the write
  // lock at once (BEGIN IMMEDIATE), so that no other writer comes between its read and its
  // write; its reads name their tables with TDialect::TableForWrite for SQL Server.
  void BeginWriteTrans();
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
  [[noreturn]] void LeaveReplacedFile();

  std::shared_ptr<TServerConnection> FSource;
  std::unique_ptr<Poco::Data::Session> FSession;
  std::shared_ptr<TDatabaseFile> FFile;
  std::uint64_t FGeneration = 0;  // of FFile when the session was opened or taken
  TDialect FDialect;
  bool FEmbedded = false;
  int FCommandTimeout = -1;  // as applied to the session, -1 before
  bool FBroken = false;
  // A write transaction of the embedded database, begun past the connector, which does not
  // know of it.
  bool FWriteTransaction = false;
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
  // The embedded database file; null for ODBC.
  const std::shared_ptr<TDatabaseFile>& File() const { return FFile; }
  // Opens one session to see that the database answers; throws with the driver's message.
  void Open();
  // A connection for one request; it takes a pooled session on first use and gives it back
  // when the last query on it is gone.
  std::shared_ptr<TADOConnection> Lease();
  // An idle session, or a new one; a session whose database file was replaced is closed,
  // never handed out. Throws Qvz::EDatabaseError.
  Poco::Data::Session TakeSession();
  // A session back into the pool; a broken one, or one that cannot be rolled back, is closed.
  void GiveBack(Poco::Data::Session session, bool broken);

 private:
  // Closes the idle sessions, of a file that was replaced.
  void CloseIdle();
  void Discard(Poco::Data::Session& session);
  // Counts a session closed, or one that failed to open.
  void Closed();

  TConnectionParams FParams;
  std::shared_ptr<TDatabaseFile> FFile;
  int FMaxSessions;
  std::mutex FMutex;
  struct TIdleSession;
  // Takes from FIdle, which holds at least one; FMutex is held.
  Poco::Data::Session TakeIdle();
  std::vector<TIdleSession> FIdle;
  int FOpen = 0;  // idle and taken
};

// The process-wide object, set by the server's start-up; null before it.
std::shared_ptr<TServerConnection> ServerConnection();
void SetServerConnection(std::shared_ptr<TServerConnection> connection);

}  // namespace Qvz::Data
