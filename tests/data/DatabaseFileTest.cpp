// A database file replaced under open sessions (a backup restored by delete and move): no
// session opens on the new file while one of the old file is open, for it would take the old
// file's log for the new file's.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/sqlite/DatabaseFile.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

using TRows = std::vector<std::vector<std::string>>;

TEST(DatabaseFile, TheNewFileOpensOnlyOnceEverySessionOfTheOldOneIsClosed) {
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
  // A session of its own, as a questionnaire engine holds one, left idle.
  auto engine = home.Connect("SQLite");
  TQvzADOQuery read(engine);
  read.SetSQL("SELECT COUNT(*) AS Anzahl FROM T");
  read.Open();
  read.Close();
  int released = 0;
  SetReleaseOnReplacedFile([&] { ++released; });

  home.Exec("VACUUM INTO '" + (home.Path() / "backup.db").string() + "'");
  std::filesystem::remove(home.DatabasePath());
  std::filesystem::rename(home.Path() / "backup.db", home.DatabasePath());

  try {
    insert("verweigert");
    ADD_FAILURE() << "written while a session of the old file is open";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), TDatabaseFile::ReplacedText);
  }
  EXPECT_GE(released, 1);
  // The engine's session is closed at its next use.
  EXPECT_THROW(read.Open(), EDatabaseError);
  EXPECT_TRUE(engine->Broken());
  insert("nachher");
  SetReleaseOnReplacedFile(nullptr);
  server.reset();

  EXPECT_EQ(home.Rows("PRAGMA integrity_check"), (TRows{{"ok"}}));
  EXPECT_EQ(home.Rows("SELECT Wert FROM T ORDER BY ID"), (TRows{{"vorher"}, {"nachher"}}));
}

}  // namespace
}  // namespace Qvz::Data
