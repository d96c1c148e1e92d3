/*
 * Checks the two routes that return distribution lists and their members. Each test starts a
 * server on the account seed plus its own list rows and compares the raw body, so the order of
 * keys and entries counts. One route needs a manager or admin role and returns active lists; the
 * other takes a list ID and works without a token.
 */
#include <gtest/gtest.h>

#include "AccountSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// The members of list 2 are deliberately not in ID order, and 99 has no user behind it. List 4 is
// inactive but has a member.
const std::string ListSeed = std::string(AccountSeed) + R"(
INSERT INTO rvVerteilerListen (ID, Name, Gruppierung, aktiv) VALUES
  (1, 'Team Station 1', 'Pflege', 1),
  (2, 'Therapeuten', 'Therapie', 1),
  (3, 'Leere Liste', 'Sonstiges', 1),
  (4, 'Alte Liste', 'Archiv', 0);
INSERT INTO rvVerteilerListenHabenBenutzer (VerteilerListenID, BenutzerID) VALUES
  (1, 7), (1, 9), (2, 3), (2, 99), (2, 2), (4, 2);
)";

TEST(AccountVerteilerListe, ActiveListsWithMembersCountedFromZero) {
  TTestServer server(ListSeed);
  const std::string expected =
      R"([{"ID":"1","Name":"Team Station 1","Gruppierung":"Pflege",)"
      R"("Benutzer":{"BenutzerID0":"7","BenutzerID1":"9"}},)"
      // The member 99 has no user row: its position is skipped but counted.
      R"({"ID":"2","Name":"Therapeuten","Gruppierung":"Therapie",)"
      R"("Benutzer":{"BenutzerID0":"3","BenutzerID2":"2"}},)"
      R"({"ID":"3","Name":"Leere Liste","Gruppierung":"Sonstiges","Benutzer":{}}])";
  // Either role is enough, even without "standard", and its case does not matter.
  for (const auto& roles : {"standard,admin", "standard,manager", "MANAGER"}) {
    const auto r = server.Get("/rest/default/VerteilerListe", Bearer(MakeToken("x", roles)));
    EXPECT_EQ(r.Status, 200) << roles;
    EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
    EXPECT_EQ(r.Body, expected) << roles;
  }
  // Both refusals have status 403; only the body tells a missing token from a missing role.
  const auto none = server.Get("/rest/default/VerteilerListe");
  EXPECT_EQ(none.Status, 403);
  EXPECT_EQ(none.Body, "Token missing, not valid or expired");
  const auto standard = server.Get("/rest/default/VerteilerListe", UserAuth());
  EXPECT_EQ(standard.Status, 403);
  EXPECT_EQ(standard.Body, "Forbidden");
}

TEST(AccountVerteilerListe, NoActiveListGivesEmptyArray) {
  TTestServer server(std::string(AccountSeed) +
                     "INSERT INTO rvVerteilerListen (ID, Name, Gruppierung, aktiv) VALUES (4, "
                     "'Alte Liste', 'Archiv', 0);\n");
  EXPECT_EQ(server.Get("/rest/default/VerteilerListe", AdminAuth()).Body, "[]");
}

TEST(AccountVerteilerListenHabenBenutzer, MembersWithoutToken) {
  TTestServer server(ListSeed);
  // Unlike the other route, this one keeps member 99 as an empty ID. An existing list without
  // members gives one empty entry, an unknown list gives none.
  const std::pair<const char*, const char*> cases[] = {
      {"1", R"([{"ID":"7"},{"ID":"9"}])"},
      {"2", R"([{"ID":"3"},{"ID":""},{"ID":"2"}])"},
      {"3", R"([{"ID":""}])"},   // a list without members
      {"4", R"([{"ID":"2"}])"},  // inactive, still readable by its ID
      {"77", "[]"},
  };
  for (const auto& [id, expected] : cases) {
    const auto r = server.Get(std::string("/rest/default/VerteilerListenHabenBenutzer/") + id);
    EXPECT_EQ(r.Status, 200) << id;
    EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
    EXPECT_EQ(r.Body, expected) << id;
  }
}

}  // namespace
}  // namespace Qvz::Testing
