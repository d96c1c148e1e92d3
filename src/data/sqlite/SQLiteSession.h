#pragma once
// The embedded SQLite database's half of a session: the file check before it opens, its
// set-up (busy handler, WAL, page cache, SQL Server's functions), the INFORMATION_SCHEMA
// mirror, the moved-file check and the transaction statements begun past the connector.
#include <string>

struct sqlite3;

namespace Poco::Data {
class Session;
}

namespace Qvz::Data {

// The page cache of one SQLite session: a month's appointment list touches a few megabytes
// of pages at random, and with SQLite's default 2 MB nearly every read misses and goes to
// the file again.
inline constexpr int SessionCacheKiB = 16 * 1024;

void RegisterEmbeddedConnector();

// Throws Qvz::EDatabaseError when the file is missing or no file SQLite may read and write.
void CheckDatabaseFile(const std::string& path);

// A new session of SQLite's own connector: it waits for the database at most timeoutSeconds.
void PrepareEmbeddedSession(Poco::Data::Session& session, int timeoutSeconds);
sqlite3* SQLiteHandle(Poco::Data::Session& session);
void SetBusyTimeout(sqlite3* db, int seconds);

// SQLite has no INFORMATION_SCHEMA; an attached in-memory database mirrors its TABLES and
// COLUMNS views, created empty here and filled by RefreshInformationSchema.
void CreateInformationSchema(Poco::Data::Session& session);
bool ReadsInformationSchema(const std::string& sql);
// Fills the mirror again if the schema changed since it was filled.
void RefreshInformationSchema(Poco::Data::Session& session);

// The file of the session's main database was deleted or replaced (a backup restored by
// delete and move): writes would go to a file that nobody reads any more.
bool FileHasMoved(Poco::Data::Session& session);

// A write transaction begun past the connector; each throws Qvz::EDatabaseError.
void BeginImmediate(sqlite3* db);
void CommitEmbedded(sqlite3* db);
// Rolls back unless a failed statement has ended the transaction already.
void RollbackEmbedded(sqlite3* db);

}  // namespace Qvz::Data
