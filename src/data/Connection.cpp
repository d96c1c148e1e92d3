#include "data/Connection.h"

#include <Poco/Data/ODBC/Connector.h>
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Exception.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>

#include "base/Exceptions.h"

namespace Qvz::Data {
namespace {

std::atomic<std::shared_ptr<TServerConnection>> gServerConnection;

// SQLite would create a missing file; a missing database must fail like an unreachable one.
void CheckDatabaseFile(const TConnectionParams& params) {
  if (params.Connector == "SQLite" && !std::filesystem::exists(params.ConnectionString))
    throw EDatabaseError("Die Datenbank " + params.ConnectionString + " existiert nicht.");
}

// SQLite has no INFORMATION_SCHEMA; a small attached in-memory database mirrors its
// TABLES and COLUMNS views, so that catalogue probes keep the text SQL Server reads.
// The schema belongs to the desktop program and does not change while a session lives.
void MirrorInformationSchema(Poco::Data::Session& session) {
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
  session << "INSERT INTO INFORMATION_SCHEMA.TABLES SELECT 'main', 'dbo', name, "
             "CASE type WHEN 'view' THEN 'VIEW' ELSE 'BASE TABLE' END FROM main.sqlite_master "
             "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'",
      now;
  session << "INSERT INTO INFORMATION_SCHEMA.COLUMNS SELECT 'main', 'dbo', m.name, p.name, "
             "p.cid + 1, p.type, CASE p.\"notnull\" WHEN 0 THEN 'YES' ELSE 'NO' END "
             "FROM main.sqlite_master m JOIN pragma_table_info(m.name) p "
             "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'",
      now;
}

// A pooled session comes back with what was set on it; only a new one needs the set-up,
// and the attached catalogue tells the two apart.
void PrepareSession(Poco::Data::Session& session, const TConnectionParams& params) {
  if (params.Dialect != TDialectKind::SQLite) return;
  using namespace Poco::Data::Keywords;
  int prepared = 0;
  session << "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'INFORMATION_SCHEMA'",
      into(prepared), now;
  if (prepared) return;
  session << "PRAGMA busy_timeout = 10000", now;
  if (params.Connector == "SQLite") session << "PRAGMA journal_mode = WAL", now;
  MirrorInformationSchema(session);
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
  const bool freetds = settings.OdbcDriver.find("FreeTDS") != std::string::npos;
  std::string s = "Driver=" + QuoteOdbcValue(settings.OdbcDriver) + ";";
  s += "Server=" + QuoteOdbcValue(server) + ";";
  s += "Database=" + QuoteOdbcValue(database) + ";";
  s += "UID=" + QuoteOdbcValue(user) + ";";
  s += "PWD=" + QuoteOdbcValue(password) + ";";
  if (freetds) {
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

TADOConnection::TADOConnection(Poco::Data::Session session, TDialect dialect)
    : FSession(std::move(session)), FDialect(dialect) {}

TADOConnection::TADOConnection(std::shared_ptr<TServerConnection> source, TDialect dialect)
    : FSource(std::move(source)), FDialect(dialect) {}

Poco::Data::Session& TADOConnection::Session() {
  if (!FSession) FSession.emplace(FSource->TakeSession());
  return *FSession;
}

// An ODBC session runs in auto-commit mode, in which it refuses a transaction; it is
// switched off for the transaction only, so that the pooled session goes back as it came.
void TADOConnection::BeginTrans() {
  auto& session = Session();
  if (session.connector() == "ODBC") session.setFeature("autoCommit", false);
  session.begin();
}
void TADOConnection::CommitTrans() {
  auto& session = Session();
  session.commit();
  if (session.connector() == "ODBC") session.setFeature("autoCommit", true);
}
void TADOConnection::RollbackTrans() {
  auto& session = Session();
  session.rollback();
  if (session.connector() == "ODBC") session.setFeature("autoCommit", true);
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

bool TADOConnection::InTransaction() { return FSession && FSession->isTransaction(); }

std::unique_ptr<TADOConnection> OpenConnection(const TConnectionParams& params) {
  RegisterConnectors();
  if (params.ConnectionString.empty())
    throw EDatabaseError("Es ist keine Verbindungszeichenfolge angegeben.");
  CheckDatabaseFile(params);
  try {
    Poco::Data::Session session(params.Connector, params.ConnectionString, 30);
    PrepareSession(session, params);
    return std::make_unique<TADOConnection>(std::move(session), TDialect(params.Dialect));
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

TServerConnection::TServerConnection(TConnectionParams params, int maxSessions)
    : FParams(std::move(params)), FMaxSessions(maxSessions) {
  RegisterConnectors();
}

TServerConnection::~TServerConnection() = default;

void TServerConnection::Open() { TakeSession(); }

std::shared_ptr<TADOConnection> TServerConnection::Lease() {
  return std::make_shared<TADOConnection>(shared_from_this(), TDialect(FParams.Dialect));
}

Poco::Data::Session TServerConnection::TakeSession() {
  if (FParams.ConnectionString.empty())
    throw EDatabaseError("Es ist keine Verbindungszeichenfolge angegeben.");
  CheckDatabaseFile(FParams);
  Poco::Data::SessionPool* pool;
  {
    std::lock_guard lock(FMutex);
    if (!FPool)
      FPool = std::make_unique<Poco::Data::SessionPool>(FParams.Connector, FParams.ConnectionString,
                                                        1, FMaxSessions, 60);
    pool = FPool.get();
  }
  try {
    Poco::Data::Session session = pool->get();
    PrepareSession(session, FParams);
    return session;
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

std::shared_ptr<TServerConnection> ServerConnection() { return gServerConnection.load(); }

void SetServerConnection(std::shared_ptr<TServerConnection> connection) {
  gServerConnection.store(std::move(connection));
}

}  // namespace Qvz::Data
