// Sessions as the database changes under them: a schema changed by the desktop program, a
// lock held by another process, a database file replaced or unopenable.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

int Count(TQvzADOQuery& q, const std::string& sql) {
  q.SetSQL(sql);
  q.Open();
  return q.FieldByName("Anzahl").AsInteger();
}

class SessionTest : public ::testing::TestWithParam<std::string> {};

// The probes of the resources read INFORMATION_SCHEMA; on SQLite they must see the schema as
// it is now, not as it was when the pooled session opened.
TEST_P(SessionTest, SchemaProbesSeeTheLiveSchema) {
  Testing::TTestHome home("CREATE TABLE Alt (ID INTEGER);");
  auto connection = home.Connect(GetParam());
  TQvzADOQuery q(connection);
  const std::string table =
      "SELECT COUNT(*) AS Anzahl FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'Neu'";
  const std::string column =
      "SELECT COUNT(*) AS Anzahl FROM INFORMATION_SCHEMA.COLUMNS "
      "WHERE TABLE_NAME = 'Alt' AND COLUMN_NAME = 'Freigegeben'";
  EXPECT_EQ(Count(q, table), 0);
  EXPECT_EQ(Count(q, column), 0);
  home.Exec("CREATE TABLE Neu (ID INTEGER); ALTER TABLE Alt ADD COLUMN Freigegeben INTEGER;");
  EXPECT_EQ(Count(q, table), 1);
  EXPECT_EQ(Count(q, column), 1);
  home.Exec("DROP TABLE Neu;");
  EXPECT_EQ(Count(q, table), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionTest, ::testing::Values("SQLite", "ODBC"));

// The query's command time-out is the time a statement waits on a lock, not SQLite's own.
TEST(SessionTimeout, LockedDatabaseFailsAfterTheCommandTimeout) {
  Testing::TTestHome home("CREATE TABLE T (ID INTEGER);");
  auto holder = home.Connect("SQLite");
  TQvzADOQuery lock(holder);
  lock.SetSQL("BEGIN EXCLUSIVE");
  lock.ExecSQL();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    TQvzADOQuery end(holder);
    end.SetSQL("COMMIT");
    end.ExecSQL();
  });
  TQvzADOQuery q(home.Connect("SQLite"));
  q.CommandTimeout = 1;
  q.SetSQL("INSERT INTO T VALUES (1)");
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  release.join();
  // Once the lock is gone the same query goes through.
  q.SetSQL("INSERT INTO T VALUES (1)");
  EXPECT_EQ(q.ExecSQL(), 1);
}

TEST(SessionTimeout, OdbcStatementsCarryTheCommandTimeout) {
  Testing::TTestHome home("CREATE TABLE T (ID INTEGER);");
  auto connection = home.Connect("ODBC");
  TQvzADOQuery q(connection);
  q.CommandTimeout = 7;
  q.SetSQL("SELECT COUNT(*) AS Anzahl FROM T");
  q.Open();
  EXPECT_EQ(Poco::AnyCast<int>(connection->Session().getProperty("queryTimeout")), 7);
}

// A database path that is no database file fails at once with the driver's message.
TEST(ServerConnection, UnopenableDatabaseFailsFast) {
  Testing::TTestHome home;
  const auto directory = home.Path() / "verzeichnis.db";
  std::filesystem::create_directory(directory);
  auto server = std::make_shared<TServerConnection>(
      TConnectionParams{"SQLite", directory.string(), TDialectKind::SQLite});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(server->Open(), EDatabaseError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(DefaultCommandTimeout));
}

// A backup restored by delete and move while the server runs: the pooled sessions still
// hold the deleted file, and what they wrote would be lost.
TEST(ServerConnection, ReplacedDatabaseFileIsNotWrittenThroughOldSessions) {
  Testing::TTestHome home("CREATE TABLE T (ID INTEGER PRIMARY KEY, Wert TEXT);");
  auto server = std::make_shared<TServerConnection>(
      TConnectionParams{"SQLite", home.DatabasePath().string(), TDialectKind::SQLite});
  const auto insert = [&](const std::string& wert) {
    TQvzADOQuery q(server->Lease());
    q.SetSQL("INSERT INTO T (Wert) VALUES (:Wert)");
    q.ParamByName("Wert").SetString(wert);
    q.ExecSQL();
  };
  insert("vorher");
  const auto backup = home.Path() / "backup.db";
  {
    // A consistent copy of the file as it is now, without the WAL of the open sessions.
    TQvzADOQuery q(home.Connect("SQLite"));
    q.SetSQL("VACUUM INTO '" + backup.string() + "'");
    q.ExecSQL();
  }
  std::filesystem::remove(home.DatabasePath());
  std::filesystem::remove(home.Path() / "test.db-wal");
  std::filesystem::remove(home.Path() / "test.db-shm");
  std::filesystem::rename(backup, home.DatabasePath());
  insert("nachher");
  EXPECT_EQ(home.Rows("SELECT Wert FROM T ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"vorher"}, {"nachher"}}));
}

}  // namespace
}  // namespace Qvz::Data
