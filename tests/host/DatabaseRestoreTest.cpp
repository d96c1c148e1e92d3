// A backup restored while the server runs, by deleting the database file and moving the
// backup in its place: the sessions of the old file must not hand its log to the new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Pairs one further device of the user; the new row's ID, or "" when the pairing failed.
std::string Pair(TTestServer& server, const std::string& benutzer) {
  const nlohmann::json info = {{"Modus", 2},
                               {"BenutzerID", benutzer},
                               {"DeviceToken", "tok"},
                               {"DeviceTyp", "iPad"},
                               {"GekoppeltAm", "2024-03-05 10:00:00"},
                               {"LetzteSynchronisierung", "2024-03-05 10:00:00"}};
  const auto r =
      server.PostForm("/rest/default/AppGeraete", {{"AppGeraeteInfo", info.dump()}}, AdminAuth());
  if (r.Status != 200) return "";
  return nlohmann::json::parse(r.Body).at(0).at("NeueIDVomServer").get<std::string>();
}

TEST(DatabaseRestore, ABackupMovedInPlaceKeepsItsRowsAndEveryAcknowledgedNewOne) {
  TTestServer server;
  // In parallel, so that the pool holds several sessions of the old file.
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) Pair(server, "1");
    });
  for (auto& t : threads) t.join();

  const auto database = server.Home().DatabasePath();
  const auto backup = server.Home().Path() / "backup.db";
  server.Home().Exec("VACUUM INTO '" + backup.string() + "'");
  std::filesystem::remove(database);
  std::filesystem::rename(backup, database);

  std::set<std::string> acknowledged;
  for (int i = 0; i < 50; ++i) {
    const std::string id = Pair(server, "2");
    if (!id.empty() && id != "0") acknowledged.insert(id);
  }
  // The server recovers: the last pairings are written to the restored file.
  EXPECT_FALSE(acknowledged.empty());
  EXPECT_EQ(Pair(server, "3").empty(), false);
  server.Stop();

  EXPECT_EQ(server.Home().Rows("PRAGMA integrity_check"),
            (std::vector<std::vector<std::string>>{{"ok"}}));
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM AppGeraete WHERE BenutzerID = 1")[0][0],
            "300");
  std::set<std::string> stored;
  for (const auto& row : server.Home().Rows("SELECT ID FROM AppGeraete WHERE BenutzerID = 2"))
    stored.insert(row[0]);
  EXPECT_EQ(stored, acknowledged);
}

}  // namespace
}  // namespace Qvz::Testing
