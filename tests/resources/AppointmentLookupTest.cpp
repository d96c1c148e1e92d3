// Appointment types for the app, the timing settings and the collision setting.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Favourites of user 102: 1, 11 and the excluded 2 (absence), 3 (inactive) and 12 (area 10);
// user 103 has 10 (released) and 11. Type 13 has the window colour and no duration.
const std::string TypeSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO m0TerminArten (ID, Art, v_text1, Text, v_color, v_dauer, Gruppe, Prioritaet, MaxAnzahlTeilnehmer, AbwArt, v_bereich, Aktiv, MobilFreigegeben) VALUES (12, 'S', 'Sonder', 'Bereich 10', 0, 10, 'Intern', 1, 1, 2, 10, 1, 1);
INSERT INTO m0TerminArten (ID, Art, v_text1, Text, v_color, v_dauer, Gruppe, Prioritaet, MaxAnzahlTeilnehmer, AbwArt, v_bereich, Aktiv, MobilFreigegeben) VALUES (13, 'F', 'Fenster', 'Systemfarbe', -16777211, NULL, NULL, 2, NULL, 2, 1, 1, 0);
UPDATE m0TerminArten SET MobilFreigegeben = 1 WHERE ID = 10;
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (1, 102);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (11, 102);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (2, 102);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (3, 102);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (12, 102);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (10, 103);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (11, 103);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (13, 104);
INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES (1, 104);
)";

// The IDs come back sorted as text, so "10" stands before "2" and expected lists must be written
// in that order. The order the server sends is not checked by callers of this helper.
std::vector<std::string> TypeIDs(const std::string& body) {
  std::vector<std::string> ids;
  // The conversion to std::string throws if TerminArtID is a JSON number, and at() throws if the
  // key is missing, so the helper also holds the reply to IDs sent as strings. An empty array
  // gives an empty vector.
  for (const auto& t : nlohmann::json::parse(body)) ids.push_back(t.at("TerminArtID"));
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(Terminart, ReleasedFavouritesFirstElseAllOfThem) {
  // One server serves every case, which works because the requests only read.
  TTestServer server(TypeSeed);
  struct Case {
    std::string path;
    std::vector<std::string> ids;
  };
  // Each path is type ID, then user ID, and type 0 asks for the whole list. User 103 has
  // favourites 10 and 11, but 0/103 yields only 10 because that one is released, while 11/103
  // still finds 11. An unknown user such as 999 gets an empty list with status 200, not an error.
  const std::vector<Case> cases = {
      // 102's only released favourite (12) is in area 10, so none qualifies: all of them.
      {"0/102", {"1", "11"}}, {"1/102", {"1"}}, {"10/102", {}},  // not among 102's favourites
      {"0/103", {"10"}},   // one released favourite: only that one
      {"11/103", {"11"}},  // asked for one that is not released: the unrestricted statement
      {"0/999", {}},
  };
  for (const auto& c : cases) {
    const auto r = server.Get("/rest/default/Terminart/" + c.path, AdminAuth());
    // The assertion ends the test here on a failure, since TypeIDs would throw on an error text
    // that is not JSON.
    ASSERT_EQ(r.Status, 200) << c.path << r.Body;
    EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(TypeIDs(r.Body), c.ids) << c.path;
  }
  // The role list in the token decides: one containing "manager" is admitted, while the plain user
  // gets 403 for the same path.
  EXPECT_EQ(server.Get("/rest/default/Terminart/0/103", Bearer(MakeToken("m", "standard,manager")))
                .Status,
            200);
  EXPECT_EQ(server.Get("/rest/default/Terminart/0/103", UserAuth()).Status, 403);
}

TEST(Terminart, WithoutTheReleaseColumnEveryFavouriteQualifies) {
  // The column is dropped after the seed has run, because the seed itself writes MobilFreigegeben.
  // With the column, the same request returns only 10.
  TTestServer server(TypeSeed + "ALTER TABLE m0TerminArten DROP COLUMN MobilFreigegeben;\n");
  EXPECT_EQ(TypeIDs(server.Get("/rest/default/Terminart/0/103", AdminAuth()).Body),
            (std::vector<std::string>{"10", "11"}));
}

TEST(Terminart, ObjectKeysColourAndDurationRules) {
  TTestServer server(TypeSeed);
  // An empty list is "[]", two characters long, so a longer body means that at least one type was
  // found.
  EXPECT_EQ(server.Get("/rest/default/Terminart/0/104", AdminAuth()).Body.size() > 2, true);
  const auto one = server.Get("/rest/default/Terminart/13/104", AdminAuth());
  // Comparing the raw text fixes the key order and the quoting of numbers too. Type 13 is stored
  // with colour -16777211 and comes out as 16777215. Its NULL duration becomes "0", whereas the
  // NULL group and NULL participant limit become empty strings.
  EXPECT_EQ(one.Body,
            R"([{"TerminArtID":"13","Art":"F","Text":"Fenster","Bemerkung":"Systemfarbe",)"
            R"("Farbe":"16777215","Dauer":"0","Gruppe":"","Prioritaet":"2","MaxTeilnehmer":""}])");
  EXPECT_EQ(
      server.Get("/rest/default/Terminart/1/104", AdminAuth()).Body,
      R"([{"TerminArtID":"1","Art":"E","Text":"Einzel","Bemerkung":"Einzelgespr\u00E4ch",)"
      R"("Farbe":"255","Dauer":"50","Gruppe":"Therapie","Prioritaet":"3","MaxTeilnehmer":"1"}])");
}

TEST(ZeitWerte, StoredValuesAndDefaults) {
  const std::string defaults =
      R"([{"ZeitBisZurEntkopplung":"30"},{"ZeitBisZurEntkopplungEinheit":"3"},)"
      R"({"ZeitBisZurSperrung":"10"},{"ZeitBisZurSperrungEinheit":"3"},)"
      R"({"ZeitBisZurSynchronisierung":"60"},{"ZeitBisZurSynchronisierungEinheit":"1"}])";
  struct Case {
    std::string seed, body;
  };
  // In the second case the stored 5 replaces the default 10. The 99 belongs to another section, so
  // ZeitBisZurEntkopplung stays 30. A row whose value is NULL counts as present and gives an empty
  // string instead of the default 1.
  const std::vector<Case> cases = {
      {"", defaults},
      {"INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES ('ProgrammEinstellungen', "
       "'ZeitBisZurSperrung', '5');\n"
       "INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES ('AndereSektion', "
       "'ZeitBisZurEntkopplung', '99');\n"
       "INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES ('ProgrammEinstellungen', "
       "'ZeitBisZurSynchronisierungEinheit', NULL);\n",
       R"([{"ZeitBisZurEntkopplung":"30"},{"ZeitBisZurEntkopplungEinheit":"3"},)"
       R"({"ZeitBisZurSperrung":"5"},{"ZeitBisZurSperrungEinheit":"3"},)"
       R"({"ZeitBisZurSynchronisierung":"60"},{"ZeitBisZurSynchronisierungEinheit":""}])"},
  };
  for (const auto& c : cases) {
    // A new server for each case keeps the rows of one seed out of the next.
    TTestServer server(c.seed);
    // Both numbers must give the same body: the last path segment does not select different
    // settings here.
    for (const char* mandant : {"1", "7"}) {
      const auto r = server.Get(std::string("/rest/default/ZeitWerte/") + mandant, AdminAuth());
      EXPECT_EQ(r.Status, 200);
      EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
      EXPECT_EQ(r.Body, c.body) << c.seed;
    }
  }
}

TEST(ZeitWerte, WithoutTheTableTheErrorReplyNotTheDefaults) {
  // A missing table is an error, unlike an empty one, which yields the defaults.
  TTestServer server("DROP TABLE VyqParameter;\n");
  const auto r = server.Get("/rest/default/ZeitWerte/1", AdminAuth());
  EXPECT_EQ(r.Status, 500);
  // rfind with position 0 tests for a prefix; the database's own message after it is left open.
  EXPECT_EQ(r.Body.rfind("Internal server error: [EDatabaseError] ", 0), 0u) << r.Body;
}

TEST(VyqParameter, TheCollisionSettingAsStored) {
  // The statement is left open after the key, so each case appends its value and the closing
  // bracket.
  const std::string row =
      "INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES ('ProgrammEinstellungen', "
      "'KollisionsPruefungBenutzer', ";
  struct Case {
    std::string seed, body;
  };
  // Without a matching row the reply is an array holding one empty object, not an empty array.
  // With two rows for the same key, '0' and then '1', the first one inserted is reported.
  const std::vector<Case> cases = {
      {row + "'1');\n", R"([{"KollisionsPruefungBenutzer":"1"}])"},
      {"", "[{}]"},
      {"INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES ('Andere', "
       "'KollisionsPruefungBenutzer', '1');\n",
       "[{}]"},
      {row + "'0');\n" + row + "'1');\n", R"([{"KollisionsPruefungBenutzer":"0"}])"},
  };
  for (const auto& c : cases) {
    TTestServer server(c.seed);
    const auto r = server.Get("/rest/default/VyqParameter", AdminAuth());
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(r.Body, c.body) << c.seed;
    EXPECT_EQ(server.Get("/rest/default/VyqParameter", UserAuth()).Status, 403);
  }
}

}  // namespace
}  // namespace Qvz::Testing
