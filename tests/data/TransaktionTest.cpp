// Transactions: a write transaction holds the database's write lock from its start, so that
// what it reads stays true until it writes; any transaction ends with its scope.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/Transaktion.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

using TModus = TTransaktion::TModus;

// An insert of another session that does not wait for a lock.
bool OtherSessionWrites(Testing::TTestHome& home) {
  TQvzADOQuery q(home.Connect("SQLite"));
  q.CommandTimeout = 0;
  q.SetSQL("INSERT INTO T (Wert) VALUES ('andere')");
  try {
    q.ExecSQL();
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

TEST(Transaktion, AWriteTransactionHoldsTheWriteLockFromItsStart) {
  struct Case {
    TModus Modus;
    bool OthersWriteBeforeItWrites;
    bool ItWritesAfterItsRead;  // else the database refuses the write on an outdated read
  };
  for (const Case c : {Case{TModus::Normal, true, false}, Case{TModus::Schreiben, false, true}}) {
    Testing::TTestHome home("CREATE TABLE T (ID INTEGER PRIMARY KEY, Wert TEXT);");
    auto connection = home.Connect("SQLite");
    {
      TTransaktion transaktion(*connection, c.Modus);
      TQvzADOQuery q(connection);
      q.SetSQL("SELECT COUNT(*) AS Anzahl FROM T");
      q.Open();
      EXPECT_EQ(OtherSessionWrites(home), c.OthersWriteBeforeItWrites);
      q.SetSQL("INSERT INTO T (Wert) VALUES ('eigene')");
      q.CommandTimeout = 0;
      bool written = true;
      try {
        q.ExecSQL();
        transaktion.Commit();
      } catch (const EDatabaseError&) {
        written = false;
      }
      EXPECT_EQ(written, c.ItWritesAfterItsRead);
    }
    EXPECT_TRUE(OtherSessionWrites(home));
    EXPECT_EQ(home.Rows("SELECT COUNT(*) FROM T WHERE Wert = 'eigene'")[0][0],
              c.ItWritesAfterItsRead ? "1" : "0");
  }
}

// A write transaction left without commit is rolled back and frees the lock, also for a
// pooled session, which goes back to its pool outside any transaction.
TEST(Transaktion, AWriteTransactionLeftWithoutCommitIsRolledBack) {
  Testing::TTestHome home("CREATE TABLE T (ID INTEGER PRIMARY KEY, Wert TEXT);");
  auto server = std::make_shared<TServerConnection>(
      TConnectionParams{"SQLite", home.DatabasePath().string(), TDialectKind::SQLite});
  for (int i = 0; i < 2; ++i) {
    auto lease = server->Lease();
    EXPECT_FALSE(lease->InTransaction());
    TTransaktion transaktion(*lease, TModus::Schreiben);
    EXPECT_TRUE(lease->InTransaction());
    TQvzADOQuery q(lease);
    q.SetSQL("INSERT INTO T (Wert) VALUES ('verworfen')");
    q.ExecSQL();
  }
  EXPECT_TRUE(OtherSessionWrites(home));
  EXPECT_EQ(home.Rows("SELECT Wert FROM T"), (std::vector<std::vector<std::string>>{{"andere"}}));
}

// SQL Server holds the rows a write transaction reads with update locks.
TEST(Transaktion, TablesReadForAWriteCarryTheLockHintsOnSqlServer) {
  EXPECT_EQ(TDialect(TDialectKind::SqlServer).TableForWrite("Termine"),
            "Termine WITH (UPDLOCK, HOLDLOCK)");
  EXPECT_EQ(TDialect(TDialectKind::SQLite).TableForWrite("Termine"), "Termine");
}

}  // namespace
}  // namespace Qvz::Data
