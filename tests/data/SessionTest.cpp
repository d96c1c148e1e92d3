// Sessions as the database changes under them: a schema changed by the desktop program, a
// lock held by another process, a database file replaced or unopenable.
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Data/Session.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "support/ConnectorTest.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

int Count(TQvzADOQuery& q, const std::string& sql) {
  q.SetSQL(sql);
  q.Open();
  return q.FieldByName("Anzahl").AsInteger();
}

using SessionTest = Testing::TConnectorTest;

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

ZARNIP_INSTANTIATE_ON_CONNECTORS(SessionTest);

// Takes an exclusive lock on a session of its own; the thread returned ends it after `hold`.
std::thread HoldExclusiveLock(Testing::TTestHome& home, std::chrono::milliseconds hold) {
  auto holder = home.Connect("SQLite");
  TQvzADOQuery lock(holder);
  lock.SetSQL("BEGIN EXCLUSIVE");
  lock.ExecSQL();
  return std::thread([holder, hold] {
    std::this_thread::sleep_for(hold);
    TQvzADOQuery end(holder);
    end.SetSQL("COMMIT");
    end.ExecSQL();
  });
}

// The query's command time-out is the time a statement waits on a lock, not SQLite's own.
TEST(SessionTimeout, LockedDatabaseFailsAfterTheCommandTimeout) {
  Testing::TTestHome home("CREATE TABLE T (ID INTEGER);");
  std::thread release = HoldExclusiveLock(home, std::chrono::seconds(3));
  TQvzADOQuery q(home.Connect("SQLite"));
  q.CommandTimeout = 1;
  q.SetSQL("INSERT INTO T VALUES (1)");
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  release.join();
  // Once the lock is gone the same query goes through.
  q.SetSQL("INSERT INTO T VALUES (1)");
  EXPECT_EQ(q.ExecSQL(), 1);
}

// A statement that meets a lock waits for it within its time-out, and goes through.
TEST(SessionTimeout, LockReleasedWithinTheTimeoutLetsTheStatementThrough) {
  Testing::TTestHome home("CREATE TABLE T (ID INTEGER);");
  std::thread release = HoldExclusiveLock(home, std::chrono::milliseconds(300));
  TQvzADOQuery q(home.Connect("SQLite"));
  q.CommandTimeout = 20;
  q.SetSQL("INSERT INTO T VALUES (1)");
  EXPECT_EQ(q.ExecSQL(), 1);
  release.join();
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

// A thread gets back the session it used last, whose pages its core still holds, even when
// another thread gave one back after it.
TEST(ServerConnection, AThreadGetsBackTheSessionItGaveBack) {
  Testing::TTestHome home;
  auto server = std::make_shared<TServerConnection>(
      TConnectionParams{"SQLite", home.DatabasePath().string(), TDialectKind::SQLite});
  const auto handle = [](Poco::Data::Session& s) {
    return Poco::Data::SQLite::Utility::dbHandle(s);
  };
  const auto onOtherThread = [](auto f) { std::thread(f).join(); };

  Poco::Data::Session mine = server->TakeSession();
  sqlite3* const myHandle = handle(mine);
  std::optional<Poco::Data::Session> theirs;
  onOtherThread([&] { theirs.emplace(server->TakeSession()); });
  sqlite3* const theirHandle = handle(*theirs);
  ASSERT_NE(myHandle, theirHandle);

  server->GiveBack(std::move(mine), false);
  onOtherThread([&] { server->GiveBack(std::move(*theirs), false); });
  // Given back last, the other thread's session is not the one this thread gets.
  Poco::Data::Session again = server->TakeSession();
  EXPECT_EQ(handle(again), myHandle);
  sqlite3* taken = nullptr;
  onOtherThread([&] {
    Poco::Data::Session s = server->TakeSession();
    taken = handle(s);
    server->GiveBack(std::move(s), false);
  });
  EXPECT_EQ(taken, theirHandle);
  server->GiveBack(std::move(again), false);
}

}  // namespace
}  // namespace Qvz::Data
