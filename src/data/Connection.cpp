/*
 * Hands out database sessions and counts the pooled ones, for SQLite on a file and for SQL Server
 * through ODBC. BuildConnectionParams settles connector and dialect, and TDialect then supplies
 * the SQL text that differs. A connection from Lease takes a session from the pool on first use
 * and returns it when destroyed, while one from OpenConnection owns its session. Before a session
 * is used again, the generation of its database file is compared with the one it started on, and a
 * session of a replaced file is given up. FMutex guards FIdle and FOpen; sessions are opened,
 * tested and closed outside it.
 */
#include "data/Connection.h"

#include <Poco/Data/Session.h>
#include <Poco/Exception.h>
#include <Poco/String.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/Exceptions.h"
#include "data/odbc/OdbcConnectionString.h"
#include "data/odbc/OdbcSession.h"
#include "data/sqlite/DatabaseFile.h"
#include "data/sqlite/SQLiteSession.h"
#include "data/sqlite/WalGroupSync.h"

namespace Qvz::Data {
namespace {

// Atomic, so that SetServerConnection can swap the pool while requests read it; whoever loaded the
// old pointer keeps that pool alive until letting go of it.
std::atomic<std::shared_ptr<TServerConnection>> gServerConnection;

// The one question of the backend: SQLite's own connector on a file, or ODBC.
bool IsEmbedded(const TConnectionParams& params) { return params.Connector == "SQLite"; }

// A new session waits for the database no longer than a statement would.
void PrepareSession(Poco::Data::Session& session, const TConnectionParams& params) {
  // Connector and dialect are separate questions: SQLite reached through ODBC is not embedded, so
  // it gets the query time-out and then the catalogue mirror below.
  if (IsEmbedded(params)) {
    if (params.Dialect == TDialectKind::SQLite)
      PrepareEmbeddedSession(session, DefaultCommandTimeout);
    return;
  }
  SetQueryTimeout(session, DefaultCommandTimeout);
  // SQLite through ODBC reads the catalogue from the mirror as well.
  if (params.Dialect == TDialectKind::SQLite) CreateInformationSchema(session);
}

Poco::Data::Session NewSession(const TConnectionParams& params) {
  Poco::Data::Session session(params.Connector, params.ConnectionString, DefaultCommandTimeout);
  PrepareSession(session, params);
  return session;
}

// What can be told before a session is opened: SQLite would create a missing file.
void CheckConnectionParams(const TConnectionParams& params) {
  if (params.ConnectionString.empty())
    throw EDatabaseError("Es ist keine Verbindungszeichenfolge angegeben.");
  if (IsEmbedded(params)) CheckDatabaseFile(params.ConnectionString);
}

}  // namespace

std::string TDialect::LastIdentitySQL() const {
  return IsSQLite() ? "SELECT last_insert_rowid() AS ID" : "SELECT SCOPE_IDENTITY() AS ID";
}

// For SQLite the caller must run LastIdentitySQL next, on the same session. For SQL Server "INSERT
// INTO T (A) VALUES (?)" becomes "SET NOCOUNT ON; INSERT INTO T (A) VALUES (?); SELECT
// SCOPE_IDENTITY() AS ID", so the markers keep their order.
std::string TDialect::InsertWithIdentitySQL(const std::string& insertSql) const {
  if (IsSQLite()) return insertSql;
  // Without NOCOUNT the insert's row count would come back as the batch's first result.
  return "SET NOCOUNT ON; " + insertSql + "; " + LastIdentitySQL();
}

std::string TDialect::UpdateWithRowCountSQL(const std::string& updateSql) const {
  if (IsSQLite()) return updateSql;
  // NOCOUNT silences only the count message; @@ROWCOUNT is still set, but it has to be read
  // directly after the update, since later statements overwrite it.
  return "SET NOCOUNT ON; " + updateSql + "; " + RowCountSQL();
}

std::string TDialect::RowCountSQL() const {
  return IsSQLite() ? "SELECT changes() AS Anzahl" : "SELECT @@ROWCOUNT AS Anzahl";
}

std::string TDialect::ColumnExistsSQL() const {
  return "SELECT COUNT(*) AS Anzahl FROM INFORMATION_SCHEMA.COLUMNS "
         "WHERE TABLE_NAME = :TableName AND COLUMN_NAME = :ColumnName";
}

std::string TDialect::TableExistsSQL() const {
  return "SELECT COUNT(*) AS Anzahl FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = :TableName";
}

std::string TDialect::TableForWrite(const std::string& table) const {
  return IsSQLite() ? table : table + " WITH (UPDLOCK, HOLDLOCK)";
}

// selectRest is the text after the word SELECT, with any ORDER BY, because LIMIT is put behind it:
// for n = 5, "Name FROM T" becomes "SELECT Name FROM T LIMIT 5" or "SELECT TOP 5 Name FROM T".
std::string TDialect::Top(int n, const std::string& selectRest) const {
  if (IsSQLite()) return "SELECT " + selectRest + " LIMIT " + std::to_string(n);
  return "SELECT TOP " + std::to_string(n) + " " + selectRest;
}

TConnectionParams BuildConnectionParams(const std::string& server, const std::string& database,
                                        const std::string& user, const std::string& password,
                                        const TServerSettings& settings,
                                        const std::string& serverDirectory) {
  TConnectionParams p;
  if (settings.Driver == "sqlite") {
    p.Connector = "SQLite";
    p.Dialect = TDialectKind::SQLite;
    // Joined to the server directory, an empty name would yield the directory itself; the
    // connection string stays empty instead, and CheckConnectionParams reports it when a session
    // is wanted.
    if (database.empty()) return p;
    std::filesystem::path file(database);
    // With serverDirectory "/srv/q" the name "data/a.db" gives "/srv/q/data/a.db"; an absolute
    // path stays as it is.
    if (file.is_relative()) file = std::filesystem::path(serverDirectory) / file;
    p.ConnectionString = file.string();
    return p;
  }
  p.Connector = "ODBC";
  p.Dialect = TDialectKind::SqlServer;
  p.ConnectionString = OdbcConnectionString(server, database, user, password, settings);
  return p;
}

void RegisterConnectors() {
  // OpenConnection and the pool's constructor both come through here, possibly on several threads;
  // call_once runs the registration once and lets the others wait until it is done.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterEmbeddedConnector();
    RegisterOdbcConnector();
  });
}

// Initialisers run in the order in which the class declares the members: FSession and FFile must
// stay declared before FEmbedded and FGeneration, which read them.
TADOConnection::TADOConnection(Poco::Data::Session session, TDialect dialect,
                               std::shared_ptr<TDatabaseFile> file)
    : FSession(std::make_unique<Poco::Data::Session>(std::move(session))),
      FFile(std::move(file)),
      FGeneration(FFile ? FFile->Generation() : 0),
      FDialect(dialect),
      FEmbedded(Poco::icompare(FSession->connector(), "sqlite") == 0) {}

// Takes no session yet; Session does that on first use and sets FGeneration then. The pool is read
// through FSource because source has been moved from.
TADOConnection::TADOConnection(std::shared_ptr<TServerConnection> source, TDialect dialect)
    : FSource(std::move(source)),
      FFile(FSource->File()),
      FDialect(dialect),
      FEmbedded(IsEmbedded(FSource->Params())) {}

TADOConnection::~TADOConnection() {
  // GiveBack asks the connector for an open transaction, and the connector does not know of this
  // one, so it is rolled back here first. If that fails, the pool is told to close the session.
  if (FWriteTransaction) {
    try {
      RollbackTrans();
    } catch (const std::exception&) {
      FBroken = true;
    }
  }
  if (FSource && FSession) FSource->GiveBack(std::move(*FSession), FBroken);
  if (!FSource && FSession && FFile) {
    // The session is destroyed before the file is told, so that it is not counted closed while
    // still open.
    FSession.reset();
    FFile->Closed();
  }
}

// For example, a session taken at generation 3 is refused once the file stands at 4: this call
// throws, and on a pooled connection the next call takes a new session.
Poco::Data::Session& TADOConnection::Session() {
  if (FSession && FFile && FFile->Generation() != FGeneration) LeaveReplacedFile();
  if (!FSession) {
    if (!FSource) throw EDatabaseError(TDatabaseFile::ReplacedText);
    FSession = std::make_unique<Poco::Data::Session>(FSource->TakeSession());
    if (FFile) FGeneration = FFile->Generation();
  }
  return *FSession;
}

void TADOConnection::GiveBackSession() {
  // Inside a transaction the session is kept, because GiveBack would roll the work back.
  if (!FSource || !FSession || InTransaction()) return;
  FSource->GiveBack(std::move(*FSession), FBroken);
  FSession.reset();
}

// What the session would still write goes to a file that nobody reads any more; a session
// of its own cannot be opened again here, so the connection is broken.
void TADOConnection::LeaveReplacedFile() {
  // The write transaction ends with the closed session, so nothing may be rolled back later.
  FWriteTransaction = false;
  if (FSource) {
    FSource->GiveBack(std::move(*FSession), true);
  } else {
    try {
      FSession->close();
    } catch (const Poco::Exception&) {
    }
    FFile->Closed();
    FBroken = true;
  }
  FSession.reset();
  throw EDatabaseError(TDatabaseFile::ReplacedText);
}

void TADOConnection::BeginTrans() {
  auto& session = Session();
  try {
    // CommitTrans and RollbackTrans undo this with ReturnToAutoCommit once the transaction has
    // ended.
    if (!FEmbedded) LeaveAutoCommit(session);
    session.begin();
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}
void TADOConnection::BeginWriteTrans() {
  if (!FEmbedded) return BeginTrans();
  BeginImmediate(SQLiteHandle());
  // Set only after BeginImmediate has returned, so a failed start leaves nothing to commit or roll
  // back.
  FWriteTransaction = true;
}

void TADOConnection::CommitTrans() {
  // Going on to Session would take a fresh session from the pool and commit there, as if the lost
  // work had been written.
  if (!FSession) throw EDatabaseError(TDatabaseFile::ReplacedText);
  if (FWriteTransaction) {
    CommitEmbedded(SQLiteHandle());
    // If the commit throws, the flag stays set, so that the caller or the destructor can still
    // roll back.
    FWriteTransaction = false;
    return;
  }
  auto& session = Session();
  try {
    session.commit();
    if (!FEmbedded) ReturnToAutoCommit(session);
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(FailureText(e.displayText()));
  }
}
void TADOConnection::RollbackTrans() {
  // A session of a replaced file was closed, and its transaction with it.
  if (!FSession) return;
  if (FWriteTransaction) {
    // A failed statement may have ended the transaction already.
    FWriteTransaction = false;
    RollbackEmbedded(SQLiteHandle());
    return;
  }
  auto& session = Session();
  try {
    session.rollback();
    if (!FEmbedded) ReturnToAutoCommit(session);
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

std::size_t TADOConnection::SetMaxFieldSize(std::size_t bytes) {
  auto& session = Session();
  if (FEmbedded) return bytes;
  try {
    return Data::SetMaxFieldSize(session, bytes);
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

sqlite3* TADOConnection::SQLiteHandle() { return Data::SQLiteHandle(Session()); }

void TADOConnection::SetCommandTimeout(int seconds) {
  if (seconds == FCommandTimeout) return;
  if (FEmbedded)
    SetBusyTimeout(SQLiteHandle(), seconds);
  else
    SetQueryTimeout(Session(), seconds);
  FCommandTimeout = seconds;
}

void TADOConnection::BeforeStatement(const std::string& sql) {
  // The dialect is asked, not FEmbedded, because SQLite through ODBC uses the mirror too.
  if (!FDialect.IsSQLite() || !ReadsInformationSchema(sql)) return;
  try {
    RefreshInformationSchema(Session());
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

bool TADOConnection::InTransaction() {
  // FSession is tested directly; calling Session would open one just to answer the question.
  return FWriteTransaction || (FSession && FSession->isTransaction());
}

std::unique_ptr<TADOConnection> OpenConnection(const TConnectionParams& params) {
  RegisterConnectors();
  CheckConnectionParams(params);
  std::shared_ptr<TDatabaseFile> file;
  if (IsEmbedded(params)) {
    file = TDatabaseFile::Of(params.ConnectionString);
    // Stands before the try block on purpose: only after it has succeeded does a failed opening
    // have to be answered with Closed.
    file->BeforeOpen();
  }
  try {
    return std::make_unique<TADOConnection>(NewSession(params), TDialect(params.Dialect), file);
  } catch (const Poco::Exception& e) {
    if (file) file->Closed();
    throw EDatabaseError(e.displayText());
  } catch (...) {
    if (file) file->Closed();
    throw;
  }
}

struct TServerConnection::TIdleSession {
  Poco::Data::Session Session;
  std::thread::id LastUser;
};

TServerConnection::TServerConnection(TConnectionParams params, int maxSessions)
    : FParams(std::move(params)), FMaxSessions(maxSessions) {
  RegisterConnectors();
  if (IsEmbedded(FParams)) FFile = TDatabaseFile::Of(FParams.ConnectionString);
}

TServerConnection::~TServerConnection() { CloseIdle(); }

void TServerConnection::Open() { GiveBack(TakeSession(), false); }

// shared_from_this needs the pool to be owned by a shared_ptr. The connection holds that pointer,
// so the pool outlives its leased connections.
std::shared_ptr<TADOConnection> TServerConnection::Lease() {
  return std::make_shared<TADOConnection>(shared_from_this(), TDialect(FParams.Dialect));
}

// Tests idle sessions until one is usable; with none left it opens a new one, or throws at once,
// without waiting, if FMaxSessions are open. Each failed test takes a session out of FIdle, so the
// loop moves towards one of these ends.
Poco::Data::Session TServerConnection::TakeSession() {
  CheckConnectionParams(FParams);
  for (;;) {
    std::optional<Poco::Data::Session> idle;
    {
      std::lock_guard lock(FMutex);
      if (FIdle.empty()) {
        if (FOpen >= FMaxSessions)
          throw EDatabaseError("Alle " + std::to_string(FMaxSessions) +
                               " Datenbankverbindungen sind belegt.");
        // The place is reserved under the lock before the slow opening, so that threads opening at
        // the same time cannot exceed the maximum; each failure below has to release it.
        ++FOpen;
        break;
      }
      idle.emplace(TakeIdle());
    }
    bool usable = false, moved = false;
    try {
      // Tested without the lock, so a slow answer does not hold up other threads; the session is
      // still counted in FOpen.
      usable = idle->isConnected();
      moved = usable && FFile && FileHasMoved(*idle);
    } catch (const Poco::Exception&) {
      usable = false;
    }
    if (usable && !moved) return std::move(*idle);
    Discard(*idle);
    if (moved) {
      // The other idle sessions belong to the replaced file as well, so they are closed before the
      // next pass.
      FFile->Replaced();
      CloseIdle();
    }
  }
  try {
    if (FFile) FFile->BeforeOpen();
  } catch (...) {
    // Closed would also report a closing to the file, but BeforeOpen failed, so only the pool's
    // own count is taken back.
    std::lock_guard lock(FMutex);
    --FOpen;
    throw;
  }
  try {
    return NewSession(FParams);
  } catch (const Poco::Exception& e) {
    Closed();
    throw EDatabaseError(e.displayText());
  } catch (...) {
    Closed();
    throw;
  }
}

void TServerConnection::CloseIdle() {
  std::vector<TIdleSession> idle;
  {
    // The lock covers only the swap: Discard reaches Closed, which locks FMutex again, and a
    // std::mutex must not be locked twice by one thread.
    std::lock_guard lock(FMutex);
    idle.swap(FIdle);
  }
  for (auto& i : idle) Discard(i.Session);
}

// An error on closing is ignored, because the session is given up either way and its place in the
// pool must become free.
void TServerConnection::Discard(Poco::Data::Session& session) {
  try {
    session.close();
  } catch (const Poco::Exception&) {
  }
  Closed();
}

void TServerConnection::Closed() {
  if (FFile) FFile->Closed();
  std::lock_guard lock(FMutex);
  --FOpen;
}

// Takes the session by value, so the caller has none left. An open transaction is rolled back
// before the session becomes idle; otherwise the next user would continue it.
void TServerConnection::GiveBack(Poco::Data::Session session, bool broken) {
  // A session of a replaced file is closed, so that the new file can be opened.
  bool keep = !broken && !(FFile && FFile->IsReplaced());
  try {
    if (keep && session.isTransaction()) session.rollback();
  } catch (const Poco::Exception&) {
    keep = false;
  }
  if (!keep) {
    Discard(session);
    return;
  }
  std::lock_guard lock(FMutex);
  FIdle.push_back({std::move(session), std::this_thread::get_id()});
}

// The session this thread gave back last, whose pages are likely still in this core's
// cache; else the one given back last.
Poco::Data::Session TServerConnection::TakeIdle() {
  auto pick = std::prev(FIdle.end());
  for (auto it = FIdle.rbegin(); it != FIdle.rend(); ++it)
    if (it->LastUser == std::this_thread::get_id()) {
      // it.base() points one past the element that the reverse iterator names, so prev leads back
      // to it.
      pick = std::prev(it.base());
      break;
    }
  Poco::Data::Session session = std::move(pick->Session);
  FIdle.erase(pick);
  return session;
}

std::shared_ptr<TServerConnection> ServerConnection() { return gServerConnection.load(); }

void SetServerConnection(std::shared_ptr<TServerConnection> connection) {
  gServerConnection.store(std::move(connection));
}

}  // namespace Qvz::Data
