/*
 * Checks the user list and the app profile, both open to admins only. Each test starts its own
 * server on the shared account seed, sometimes with SQL added to change the clients, and compares
 * bodies as text, so key order counts. The list route filters by "UserID", while the profile route
 * takes the user's "ID" followed by a mode that decides which clients and rights are included.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AccountSeed.h"
#include "rest/Json.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

TEST(AccountBenutzer, ListsActiveUsers) {
  TTestServer server(AccountSeed);
  const std::string all =
      R"([{"ID":"1","AnmeldeName":"admin","AnzeigeName":"Administrator","UserID":"101"},)"
      R"({"ID":"2","AnmeldeName":"pflege","AnzeigeName":"Petra Pflege","UserID":"102"},)"
      R"({"ID":"3","AnmeldeName":"therapie","AnzeigeName":"Thomas Therapie","UserID":"103"},)"
      R"({"ID":"7","AnmeldeName":"sieben","AnzeigeName":"Sieben","UserID":"107"}])";
  // The filter is matched against "UserID", so 102 finds the user whose "ID" is 2. 0 means no
  // filter, and text that is not a number ends up the same way.
  const std::pair<const char*, std::string> cases[] = {
      {"0", all},
      {"abc", all},  // not a number: bound as 0
      {"102", R"([{"ID":"2","AnmeldeName":"pflege","AnzeigeName":"Petra Pflege","UserID":"102"}])"},
      {"105", "[]"},  // inactive
      {"999", "[]"},
  };
  for (const auto& [id, expected] : cases) {
    const auto r = server.Get(std::string("/rest/default/Benutzer/") + id, AdminAuth());
    EXPECT_EQ(r.Status, 200) << id;
    // The body is JSON, yet this route declares it as plain text.
    EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(r.Body, expected) << id;
  }
}

TEST(AccountAppBenutzer, ProfileWithClientsAndRightsNumberedFromOne) {
  TTestServer server(AccountSeed);
  // Each path is the user's ID and the mode. User 5 is inactive and still gets a profile, with
  // "Aktiv" set to "0", although the user list leaves such users out.
  const std::pair<const char*, std::string> cases[] = {
      {"2/1",
       R"([{"ID":"2","Anzeigename":"Petra Pflege","Version":"1.0.0.0","Aktiv":"1","Gesperrt":"0",)"
       R"("Mandant1":{"ID":"1","Name":"Fachklinik Am See","Recht1":{"RechtID":"391"}},)"
       R"("Mandant2":{"ID":"2","Name":"Tagesklinik"}}])"},
      // Mode 2: one client, the right 1066 alone, whatever the user's roles.
      {"3/2",
       R"([{"ID":"3","Anzeigename":"Thomas Therapie","Version":"1.0.0.0","Aktiv":"1","Gesperrt":"1",)"
       R"("Mandant1":{"ID":"1","Name":"Fachklinik Am See","Recht1":{"RechtID":"1066"}}}])"},
      {"5/0",
       R"([{"ID":"5","Anzeigename":"Egon Ehemalig","Version":"1.0.0.0","Aktiv":"0","Gesperrt":"0",)"
       R"("Mandant1":{"ID":"1","Name":"Fachklinik Am See"},"Mandant2":{"ID":"2","Name":"Tagesklinik"}}])"},
      // No such user: empty fields, the clients all the same.
      {"999/1",
       R"([{"ID":"","Anzeigename":"","Version":"1.0.0.0","Aktiv":"0","Gesperrt":"0",)"
       R"("Mandant1":{"ID":"1","Name":"Fachklinik Am See"},"Mandant2":{"ID":"2","Name":"Tagesklinik"}}])"},
  };
  for (const auto& [path, expected] : cases) {
    const auto r = server.Get(std::string("/rest/default/AppBenutzer/") + path, AdminAuth());
    EXPECT_EQ(r.Status, 200) << path;
    EXPECT_EQ(r.Body, expected) << path;
  }
}

TEST(AccountAppBenutzer, RightsThroughSeveralRolesKeepEveryRow) {
  TTestServer server(AccountSeed);
  const auto r = server.Get("/rest/default/AppBenutzer/1/1", AdminAuth());
  ASSERT_EQ(r.Status, 200);
  const auto mandant = Json::Parse(r.Body)[0]["Mandant1"];
  std::vector<std::string> keys, rights;
  for (const auto& [k, v] : mandant.items()) {
    keys.push_back(k);
    if (k.rfind("Recht", 0) == 0) rights.push_back(v["RechtID"]);
  }
  // Six rows lead to four different rights. Duplicates are not merged, and the numbering runs on
  // through them from 1 to 6.
  EXPECT_EQ(keys, (std::vector<std::string>{"ID", "Name", "Recht1", "Recht2", "Recht3", "Recht4",
                                            "Recht5", "Recht6"}));
  // Sorting makes the check independent of the order in which the rights arrive. They are sorted
  // as text, which puts "1152" before "391".
  std::sort(rights.begin(), rights.end());
  // Role 20 holds 852 and 1152 and is reached once per sub-role; 5 is no right of the app.
  EXPECT_EQ(rights, (std::vector<std::string>{"1066", "1152", "1152", "391", "852", "852"}));
}

TEST(AccountAppBenutzer, OlderInstallationsNameClientsInKlinikName) {
  // The table is replaced by one that has only the name column of older installations. Client 2
  // has an empty name and is left out, and the numbering closes the gap: client 4 becomes
  // "Mandant2".
  const std::string seed = std::string(AccountSeed) + R"(
DROP TABLE MxVarLog;
CREATE TABLE MxVarLog (MandantID INTEGER PRIMARY KEY, KlinikName VARCHAR(200) COLLATE NOCASE);
INSERT INTO MxVarLog VALUES (1, 'Klinik A'), (2, ''), (4, 'Klinik D');
)";
  TTestServer server(seed);
  EXPECT_EQ(server.Get("/rest/default/AppBenutzer/7/1", AdminAuth()).Body,
            R"([{"ID":"7","Anzeigename":"Sieben","Version":"1.0.0.0","Aktiv":"1","Gesperrt":"0",)"
            R"("Mandant1":{"ID":"1","Name":"Klinik A"},"Mandant2":{"ID":"4","Name":"Klinik D"}}])");
}

TEST(AccountAppBenutzer, ModeTwoWithoutClients) {
  TTestServer server(std::string(AccountSeed) + "DELETE FROM MxVarLog;\n");
  // Mode 2 has to deliver right 1066 even when there is no client to attach it to, so a client
  // with ID "0" and an empty name carries it. Mode 1 simply has no client key in that case.
  EXPECT_EQ(
      server.Get("/rest/default/AppBenutzer/2/2", AdminAuth()).Body,
      R"([{"ID":"2","Anzeigename":"Petra Pflege","Version":"1.0.0.0","Aktiv":"1","Gesperrt":"0",)"
      R"("Mandant1":{"ID":"0","Name":"","Recht1":{"RechtID":"1066"}}}])");
  EXPECT_EQ(
      server.Get("/rest/default/AppBenutzer/2/1", AdminAuth()).Body,
      R"([{"ID":"2","Anzeigename":"Petra Pflege","Version":"1.0.0.0","Aktiv":"1","Gesperrt":"0"}])");
}

TEST(AccountAppBenutzer, AdminRoutesRefuseOthers) {
  TTestServer server(AccountSeed);
  for (const char* path : {"/rest/default/AppBenutzer/1/1", "/rest/default/Benutzer/0"}) {
    const auto none = server.Get(path);
    EXPECT_EQ(none.Status, 403);
    EXPECT_EQ(none.Body, "Token missing, not valid or expired");
    // The negative lifetime makes the token expired from the start. Its admin role does not help:
    // the answer is the same as without a token, not "Forbidden".
    const auto expired = server.Get(path, Bearer(MakeToken("admin", "standard,admin", -5)));
    EXPECT_EQ(expired.Status, 403);
    EXPECT_EQ(expired.Body, "Token missing, not valid or expired");
    const auto standard = server.Get(path, UserAuth());
    EXPECT_EQ(standard.Status, 403);
    EXPECT_EQ(standard.Body, "Forbidden");
  }
}

}  // namespace
}  // namespace Qvz::Testing
