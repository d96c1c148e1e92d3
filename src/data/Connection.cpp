#include "data/Connection.h"

#include <Poco/Data/ODBC/Connector.h>
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Exception.h>
#include <Poco/String.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "base/Exceptions.h"
#include "data/sqlite/DatabaseFile.h"
#include "data/sqlite/SqlServerFunctions.h"
#include "data/sqlite/WalGroupSync.h"

namespace Qvz::Data {
namespace {

std::atomic<std::shared_ptr<TServerConnection>> gServerConnection;

// SQLite would create a missing file; a missing database must fail like an unreachable one.
// A path that is no file it can read and write (a directory, no permission) would let it
// wait the whole busy time-out on every set-up.
void CheckDatabaseFile(const TConnectionParams& params) {
  if (params.Connector != "SQLite") return;
  const std::string& path = params.ConnectionString;
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    throw EDatabaseError("Die Datenbank " + path + " existiert nicht.");
  if (!std::filesystem::is_regular_file(path, error) || access(path.c_str(), R_OK | W_OK) != 0)
    throw EDatabaseError("Die Datenbank " + path + " kann nicht geöffnet werden.");
}

// SQLite has no INFORMATION_SCHEMA; a small attached in-memory database mirrors its
// TABLES and COLUMNS views, so that catalogue probes keep the text SQL Server reads. The
// desktop program may change the schema while a session lives: the mirror keeps the schema
// version it was filled at as its user_version and is filled again when that differs.
void CreateInformationSchema(Poco::Data::Session& session) {
  using namespace Poco::Data::Keywords;
  session << "ATTACH DATABASE ':memory:' AS INFORMATION_SCHEMA", now;
  session << "CREATE TABLE INFORMATION_SCHEMA.TABLES (TABLE_CATALOG TEXT COLLATE NOCASE, "
             "TABLE_SCHEMA TEXT COLLATE NOCASE, TABLE_NAME TEXT COLLATE NOCASE, "
             "TABLE_TYPE TEXT COLLATE NOCASE)",
      now;
  session << "CREATE TABLE INFORMATION_SCHEMA.COLUMNS (TABLE_CATALOG TEXT COLLATE NOCASE, "
             "TABLE_SCHEMA TEXT COLLATE NOCASE, TABLE_NAME TEXT COLLATE NOCASE, "
             "COLUMN_NAME TEXT COLLATE NOCASE, ORDINAL_POSITION INTEGER, "
             "DATA_TYPE TEXT COLLATE NOCASE, IS_NULLABLE TEXT COLLATE NOCASE)",
      now;
}

void RefreshInformationSchema(Poco::Data::Session& session) {
  using namespace Poco::Data::Keywords;
  int live = 0, mirrored = 0;
  session << "PRAGMA main.schema_version", into(live), now;
  session << "PRAGMA INFORMATION_SCHEMA.user_version", into(mirrored), now;
  if (live == mirrored && live != 0) return;
  // The version read before the copy: a change during it is seen by the next check.
  session << "DELETE FROM INFORMATION_SCHEMA.TABLES", now;
  session << "DELETE FROM INFORMATION_SCHEMA.COLUMNS", now;
  session << "INSERT INTO INFORMATION_SCHEMA.TABLES SELECT 'main', 'dbo', name, "
             "CASE type WHEN 'view' THEN 'VIEW' ELSE 'BASE TABLE' END FROM main.sqlite_master "
             "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'",
      now;
  session << "INSERT INTO INFORMATION_SCHEMA.COLUMNS SELECT 'main', 'dbo', m.name, p.name, "
             "p.cid + 1, p.type, CASE p.\"notnull\" WHEN 0 THEN 'YES' ELSE 'NO' END "
             "FROM main.sqlite_master m JOIN pragma_table_info(m.name) p "
             "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'",
      now;
  session << "PRAGMA INFORMATION_SCHEMA.user_version = " + std::to_string(live), now;
}

// SQLite's own busy time-out sleeps ever longer between tries, up to 100 ms, so that under
// many writers a waiting statement sleeps on long after the lock is free. This one tries
// again every millisecond until the time-out has passed.
int RetryBusyEveryMillisecond(void* timeoutMs, int count) {
  thread_local std::chrono::steady_clock::time_point start;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) start = now;
  if (now - start >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs)))
    return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

void SetBusyTimeout(sqlite3* db, int seconds) {
  sqlite3_busy_handler(db, &RetryBusyEveryMillisecond,
                       reinterpret_cast<void*>(static_cast<std::intptr_t>(seconds) * 1000));
}

// A new session waits for the database no longer than a statement would.
void PrepareSession(Poco::Data::Session& session, const TConnectionParams& params) {
  using namespace Poco::Data::Keywords;
  if (params.Connector == "ODBC") session.setProperty("queryTimeout", DefaultCommandTimeout);
  if (params.Dialect != TDialectKind::SQLite) return;
  if (params.Connector == "SQLite") {
    sqlite3* db = Poco::Data::SQLite::Utility::dbHandle(session);
    SetBusyTimeout(db, DefaultCommandTimeout);
    std::string journal;
    session << "PRAGMA journal_mode = WAL", into(journal), now;
    // Without a log (a file system that refuses it) every commit keeps its own full sync.
    if (Poco::icompare(journal, "wal") == 0) SyncCommitsInGroups(db);
    session << "PRAGMA cache_size = -" + std::to_string(SessionCacheKiB), now;
    RegisterSqlServerFunctions(db);
  }
  // Filled by the first statement that reads it: most sessions (a questionnaire engine's,
  // one for each rebuild) never do.
  CreateInformationSchema(session);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < part.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                  std::tolower(static_cast<unsigned char>(part[k])))
      ++k;
    if (k == part.size()) return true;
  }
  return false;
}

// The file of the session's main database was deleted or replaced (a backup restored by
// delete and move): writes would go to a file that nobody reads any more.
bool FileHasMoved(Poco::Data::Session& session) {
  int moved = 0;
  sqlite3_file_control(Poco::Data::SQLite::Utility::dbHandle(session), "main",
                       SQLITE_FCNTL_HAS_MOVED, &moved);
  return moved != 0;
}

// A statement of transaction control on the embedded database.
void ExecEmbedded(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return;
  const std::string text = error ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  throw EDatabaseError(FailureText(text));
}

}  // namespace

std::string TDialect::LastIdentitySQL() const {
  return IsSQLite() ? "SELECT last_insert_rowid() AS ID" : "SELECT SCOPE_IDENTITY() AS ID";
}

std::string TDialect::InsertWithIdentitySQL(const std::string& insertSql) const {
  if (IsSQLite()) return insertSql;
  // Without NOCOUNT the insert's row count would come back as the batch's first result.
  return "SET NOCOUNT ON; " + insertSql + "; " + LastIdentitySQL();
}

std::string TDialect::UpdateWithRowCountSQL(const std::string& updateSql) const {
  if (IsSQLite()) return updateSql;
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

std::string TDialect::Top(int n, const std::string& selectRest) const {
  if (IsSQLite()) return "SELECT " + selectRest + " LIMIT " + std::to_string(n);
  return "SELECT TOP " + std::to_string(n) + " " + selectRest;
}

std::string QuoteOdbcValue(const std::string& value) {
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

TConnectionParams BuildConnectionParams(const std::string& server, const std::string& database,
                                        const std::string& user, const std::string& password,
                                        const TServerSettings& settings,
                                        const std::string& serverDirectory) {
  TConnectionParams p;
  if (settings.Driver == "sqlite") {
    p.Connector = "SQLite";
    p.Dialect = TDialectKind::SQLite;
    if (database.empty()) return p;
    std::filesystem::path file(database);
    if (file.is_relative()) file = std::filesystem::path(serverDirectory) / file;
    p.ConnectionString = file.string();
    return p;
  }
  p.Connector = "ODBC";
  p.Dialect = TDialectKind::SqlServer;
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
    s += "Encrypt=yes;";
    s += std::string("TrustServerCertificate=") + (settings.TrustServerCertificate ? "yes" : "no") +
         ";";
  }
  p.ConnectionString = s;
  return p;
}

void RegisterConnectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SQLite counts its memory under one process-wide mutex on every allocation; with many
    // sessions at work that mutex is what they wait for. The count is never read here.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Poco::Data::SQLite::Connector::registerConnector();
    Poco::Data::ODBC::Connector::registerConnector();
  });
}

TADOConnection::TADOConnection(Poco::Data::Session session, TDialect dialect,
                               std::shared_ptr<TDatabaseFile> file)
    : FSession(std::move(session)),
      FFile(std::move(file)),
      FGeneration(FFile ? FFile->Generation() : 0),
      FDialect(dialect),
      FEmbedded(Poco::icompare(FSession->connector(), "sqlite") == 0) {}

TADOConnection::TADOConnection(std::shared_ptr<TServerConnection> source, TDialect dialect)
    : FSource(std::move(source)),
      FFile(FSource->File()),
      FDialect(dialect),
      FEmbedded(FSource->Params().Connector == "SQLite") {}

TADOConnection::~TADOConnection() {
  if (FWriteTransaction) {
    try {
      RollbackTrans();
    } catch (const std::exception&) {
      FBroken = true;
    }
  }
  if (FSource && FSession) FSource->GiveBack(std::move(*FSession), FBroken);
  if (!FSource && FSession && FFile) {
    FSession.reset();
    FFile->Closed();
  }
}

Poco::Data::Session& TADOConnection::Session() {
  if (FSession && FFile && FFile->Generation() != FGeneration) LeaveReplacedFile();
  if (!FSession) {
    if (!FSource) throw EDatabaseError(TDatabaseFile::ReplacedText);
    FSession.emplace(FSource->TakeSession());
    if (FFile) FGeneration = FFile->Generation();
  }
  return *FSession;
}

void TADOConnection::GiveBackSession() {
  if (!FSource || !FSession || InTransaction()) return;
  FSource->GiveBack(std::move(*FSession), FBroken);
  FSession.reset();
}

// What the session would still write goes to a file that nobody reads any more; a session
// of its own cannot be opened again here, so the connection is broken.
void TADOConnection::LeaveReplacedFile() {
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

// An ODBC session runs in auto-commit mode, in which it refuses a transaction; it is
// switched off for the transaction only, so that the pooled session goes back as it came.
void TADOConnection::BeginTrans() {
  auto& session = Session();
  try {
    if (session.connector() == "ODBC") session.setFeature("autoCommit", false);
    session.begin();
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}
void TADOConnection::BeginWriteTrans() {
  if (!FEmbedded) return BeginTrans();
  ExecEmbedded(SQLiteHandle(), "BEGIN IMMEDIATE");
  FWriteTransaction = true;
}

void TADOConnection::CommitTrans() {
  if (!FSession) throw EDatabaseError(TDatabaseFile::ReplacedText);
  if (FWriteTransaction) {
    ExecEmbedded(SQLiteHandle(), "COMMIT");
    FWriteTransaction = false;
    return;
  }
  auto& session = Session();
  try {
    session.commit();
    if (session.connector() == "ODBC") session.setFeature("autoCommit", true);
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
    if (!sqlite3_get_autocommit(SQLiteHandle())) ExecEmbedded(SQLiteHandle(), "ROLLBACK");
    return;
  }
  auto& session = Session();
  try {
    session.rollback();
    if (session.connector() == "ODBC") session.setFeature("autoCommit", true);
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

std::size_t TADOConnection::SetMaxFieldSize(std::size_t bytes) {
  auto& session = Session();
  if (session.connector() != "ODBC") return bytes;
  try {
    const auto before = Poco::AnyCast<std::size_t>(session.getProperty("maxFieldSize"));
    session.setProperty("maxFieldSize", Poco::Any(bytes));
    return before;
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

sqlite3* TADOConnection::SQLiteHandle() { return Poco::Data::SQLite::Utility::dbHandle(Session()); }

void TADOConnection::SetCommandTimeout(int seconds) {
  if (seconds == FCommandTimeout) return;
  if (FEmbedded)
    SetBusyTimeout(SQLiteHandle(), seconds);
  else if (Poco::icompare(Session().connector(), "odbc") == 0)
    Session().setProperty("queryTimeout", seconds);
  FCommandTimeout = seconds;
}

void TADOConnection::BeforeStatement(const std::string& sql) {
  if (!FDialect.IsSQLite() || !ContainsNoCase(sql, "INFORMATION_SCHEMA")) return;
  try {
    RefreshInformationSchema(Session());
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

bool TADOConnection::InTransaction() {
  return FWriteTransaction || (FSession && FSession->isTransaction());
}

std::unique_ptr<TADOConnection> OpenConnection(const TConnectionParams& params) {
  RegisterConnectors();
  if (params.ConnectionString.empty())
    throw EDatabaseError("Es ist keine Verbindungszeichenfolge angegeben.");
  CheckDatabaseFile(params);
  std::shared_ptr<TDatabaseFile> file;
  if (params.Connector == "SQLite") {
    file = TDatabaseFile::Of(params.ConnectionString);
    file->BeforeOpen();
  }
  try {
    Poco::Data::Session session(params.Connector, params.ConnectionString, DefaultCommandTimeout);
    PrepareSession(session, params);
    return std::make_unique<TADOConnection>(std::move(session), TDialect(params.Dialect), file);
  } catch (const Poco::Exception& e) {
    if (file) file->Closed();
    throw EDatabaseError(e.displayText());
  } catch (...) {
    if (file) file->Closed();
    throw;
  }
}

TServerConnection::TServerConnection(TConnectionParams params, int maxSessions)
    : FParams(std::move(params)), FMaxSessions(maxSessions) {
  RegisterConnectors();
  if (FParams.Connector == "SQLite") FFile = TDatabaseFile::Of(FParams.ConnectionString);
}

TServerConnection::~TServerConnection() { CloseIdle(); }

void TServerConnection::Open() { GiveBack(TakeSession(), false); }

std::shared_ptr<TADOConnection> TServerConnection::Lease() {
  return std::make_shared<TADOConnection>(shared_from_this(), TDialect(FParams.Dialect));
}

Poco::Data::Session TServerConnection::TakeSession() {
  if (FParams.ConnectionString.empty())
    throw EDatabaseError("Es ist keine Verbindungszeichenfolge angegeben.");
  CheckDatabaseFile(FParams);
  for (;;) {
    std::optional<Poco::Data::Session> idle;
    {
      std::lock_guard lock(FMutex);
      if (FIdle.empty()) {
        if (FOpen >= FMaxSessions)
          throw EDatabaseError("Alle " + std::to_string(FMaxSessions) +
                               " Datenbankverbindungen sind belegt.");
        ++FOpen;
        break;
      }
      idle.emplace(TakeIdle());
    }
    bool usable = false, moved = false;
    try {
      usable = idle->isConnected();
      moved = usable && FFile && FileHasMoved(*idle);
    } catch (const Poco::Exception&) {
      usable = false;
    }
    if (usable && !moved) return std::move(*idle);
    Discard(*idle);
    if (moved) {
      FFile->Replaced();
      CloseIdle();
    }
  }
  try {
    if (FFile) FFile->BeforeOpen();
  } catch (...) {
    std::lock_guard lock(FMutex);
    --FOpen;
    throw;
  }
  try {
    Poco::Data::Session session(FParams.Connector, FParams.ConnectionString, DefaultCommandTimeout);
    PrepareSession(session, FParams);
    return session;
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
    std::lock_guard lock(FMutex);
    idle.swap(FIdle);
  }
  for (auto& i : idle) Discard(i.Session);
}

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
