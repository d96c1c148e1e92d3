#include "data/sqlite/SQLiteSession.h"

#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Data/Session.h>
#include <Poco/String.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <thread>

#include "base/Exceptions.h"
#include "data/sqlite/SqlServerFunctions.h"
#include "data/sqlite/WalGroupSync.h"

namespace Qvz::Data {
namespace {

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

// A statement of transaction control on the embedded database.
void ExecEmbedded(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return;
  const std::string text = error ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  throw EDatabaseError(FailureText(text));
}

}  // namespace

void RegisterEmbeddedConnector() {
  // SQLite counts its memory under one process-wide mutex on every allocation; with many
  // sessions at work that mutex is what they wait for. The count is never read here.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  Poco::Data::SQLite::Connector::registerConnector();
}

// SQLite would create a missing file; a missing database must fail like an unreachable one.
// A path that is no file it can read and write (a directory, no permission) would let it
// wait the whole busy time-out on every set-up.
void CheckDatabaseFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    throw EDatabaseError("Die Datenbank " + path + " existiert nicht.");
  if (!std::filesystem::is_regular_file(path, error) || access(path.c_str(), R_OK | W_OK) != 0)
    throw EDatabaseError("Die Datenbank " + path + " kann nicht geöffnet werden.");
}

void PrepareEmbeddedSession(Poco::Data::Session& session, int timeoutSeconds) {
  using namespace Poco::Data::Keywords;
  sqlite3* db = SQLiteHandle(session);
  SetBusyTimeout(db, timeoutSeconds);
  std::string journal;
  session << "PRAGMA journal_mode = WAL", into(journal), now;
  // Without a log (a file system that refuses it) every commit keeps its own full sync.
  if (Poco::icompare(journal, "wal") == 0) SyncCommitsInGroups(db);
  session << "PRAGMA cache_size = -" + std::to_string(SessionCacheKiB), now;
  RegisterSqlServerFunctions(db);
  // Filled by the first statement that reads it: most sessions (a questionnaire engine's,
  // one for each rebuild) never do.
  CreateInformationSchema(session);
}

sqlite3* SQLiteHandle(Poco::Data::Session& session) {
  return Poco::Data::SQLite::Utility::dbHandle(session);
}

void SetBusyTimeout(sqlite3* db, int seconds) {
  sqlite3_busy_handler(db, &RetryBusyEveryMillisecond,
                       reinterpret_cast<void*>(static_cast<std::intptr_t>(seconds) * 1000));
}

// The mirror keeps the catalogue probes in the text SQL Server reads. The desktop program
// may change the schema while a session lives: the mirror keeps the schema version it was
// filled at as its user_version and is filled again when that differs.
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

bool ReadsInformationSchema(const std::string& sql) {
  return ContainsNoCase(sql, "INFORMATION_SCHEMA");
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

bool FileHasMoved(Poco::Data::Session& session) {
  int moved = 0;
  sqlite3_file_control(SQLiteHandle(session), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
  return moved != 0;
}

void BeginImmediate(sqlite3* db) { ExecEmbedded(db, "BEGIN IMMEDIATE"); }

void CommitEmbedded(sqlite3* db) { ExecEmbedded(db, "COMMIT"); }

void RollbackEmbedded(sqlite3* db) {
  if (!sqlite3_get_autocommit(db)) ExecEmbedded(db, "ROLLBACK");
}

}  // namespace Qvz::Data
