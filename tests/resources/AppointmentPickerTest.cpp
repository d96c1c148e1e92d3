// The client pickers: the clients of a facility by file, name prefix and sort column, and
// one client by ID.
#include <gtest/gtest.h>

#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Facility 1 holds clients 1 to 5 (4 and 5 with the excluded record kinds 'l' and 't', 6 with
// none); client 7 belongs to facility 2.
const std::string PickerSeed = R"(
INSERT INTO dsGruppen (ID, Wert) VALUES (1, 'Gruppe A'), (2, 'Gruppe B'), (3, 'Gruppe C');
INSERT INTO MSPPP (ID, PatNr, Name, Vorname, Aufnahme, MNR, Datei, Gruppe, Protart) VALUES
  (1, 'P-001', ' Müller ', 'Anna', '2024-01-15 00:00:00', 1, 'S1', 1, 'a'),
  (2, 'P-002', 'Mürz', char(9) || 'Bernd', '2024-02-01 09:30:00', 1, 'S2', NULL, 'a'),
  (3, 'P-003', 'Albers', 'Clara', '2023-12-01 00:00:00', 1, 'S1', 2, 'x'),
  (4, 'P-004', 'Müller', 'Dora', '2024-01-01 00:00:00', 1, 'S1', 1, 'l'),
  (5, 'P-005', 'Meyer', 'Emil', '2024-01-01 00:00:00', 1, 'S1', 1, 'T'),
  (6, 'P-006', 'Neumann', 'Frida', '2024-01-01 00:00:00', 1, 'S1', 1, NULL),
  (7, 'P-007', 'Müller', 'Gerd', '2024-01-01 00:00:00', 2, 'S1', 1, 'a'),
  (8, 'P-008', 'M_ller', 'Hans', '2024-01-01 00:00:00', 1, 'PPP', 3, 'a');
)";

// Keeps the order of the reply, so a test can check sorting with it. A body that is not JSON, an
// element without "PatientID" or an ID sent as a number throws, and that fails the test.
std::vector<std::string> IDs(const THttpResult& r) {
  std::vector<std::string> ids;
  for (const auto& p : nlohmann::json::parse(r.Body)) ids.push_back(p.at("PatientID"));
  return ids;
}

// For replies whose order is not under test. The IDs are compared as text, where "10" would come
// before "2", so an expected list has to be written in that order.
std::vector<std::string> Sorted(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Of the eight seeded clients 1 and 3 remain: 4, 5 and 6 drop out by their record kind, 7 by its
// facility, 2 and 8 by their file. The reply trims the stored ' Müller ' and gives the text from
// dsGruppen in place of the group's ID.
TEST(TeilnehmerPicker, ClientObjectsOfAFacility) {
  TTestServer server(PickerSeed);
  const auto r = server.Get("/rest/default/Teilnehmer/1/S1/emptyparam/PatNr/true", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  // ordered_json compares objects with their keys in sequence, so the order of the keys is checked
  // along with the values.
  EXPECT_EQ(
      nlohmann::ordered_json::parse(r.Body),
      nlohmann::ordered_json::parse(
          R"([{"PatientID":"1","PatNr":"P-001","Datei":"S1","Name":"Müller","Vorname":"Anna","MandantID":"1","Gruppe":"Gruppe A"},
                    {"PatientID":"3","PatNr":"P-003","Datei":"S1","Name":"Albers","Vorname":"Clara","MandantID":"1","Gruppe":"Gruppe B"}])"));
}

TEST(TeilnehmerPicker, FiltersByFileAndNamePrefix) {
  TTestServer server(PickerSeed);
  struct Case {
    std::string path;
    std::vector<std::string> ids;
  };
  // Client 1 is stored with a leading blank, so "Mü" misses it, while "%M" finds it because that
  // matches an M anywhere in the name. "M_" finds client 2 as well as 8, since "_" stands for one
  // arbitrary character.
  const std::vector<Case> cases = {
      // Records of kind 'l' or 't' (any case) and without a kind are never listed.
      {"1/ppp/emptyparam", {"1", "2", "3", "8"}},
      {"1/emptyparam/emptyparam", {"1", "2", "3", "8"}},
      {"1/S1/emptyparam", {"1", "3"}},
      // The placeholders are exact: in upper case they name a file.
      {"1/PPP/emptyparam", {"8"}},
      {"1/ppp/EMPTYPARAM", {}},
      // A prefix of the stored text, compared as the database compares; "%" and "_" are the
      // database's wildcards.
      {"1/ppp/" + UrlEncode("Mü"), {"2"}},
      {"1/ppp/" + UrlEncode("mü"), {"2"}},
      {"1/ppp/M_", {"2", "8"}},
      {"1/ppp/M%25", {"2", "8"}},
      {"1/ppp/%25M", {"1", "2", "8"}},
      {"1/S2/" + UrlEncode("Mü"), {"2"}},
      {"2/ppp/emptyparam", {"7"}},
      {"3/ppp/emptyparam", {}},
  };
  for (const auto& c : cases) {
    // With "emptyparam" as the sort column no order is asked for, so the IDs are sorted before
    // they are compared.
    const auto r =
        server.Get("/rest/default/Teilnehmer/" + c.path + "/emptyparam/true", AdminAuth());
    ASSERT_EQ(r.Status, 200) << c.path << " " << r.Body;
    EXPECT_EQ(Sorted(IDs(r)), c.ids) << c.path;
  }
}

TEST(TeilnehmerPicker, SortsByAWhitelistedColumnOnly) {
  TTestServer server(PickerSeed);
  struct Case {
    std::string column, ascending;
    std::vector<std::string> ids;
  };
  // "false" means descending, and column names match in any letter case. Descending by name, Mürz
  // comes before M_ller because the first byte of "ü" is greater than "_". Client 2 has no group,
  // and SQLite ranks NULL below other values, so it comes last there; its first name starts with a
  // tab and so sorts first ascending.
  const std::vector<Case> cases = {
      // The stored leading blank sorts first.
      {"Name", "false", {"2", "8", "3", "1"}},      {"name", "true", {"1", "3", "8", "2"}},
      {"PatientID", "false", {"8", "3", "2", "1"}}, {"aufnahme", "true", {"3", "8", "1", "2"}},
      {"Gruppe", "false", {"8", "3", "1", "2"}},    {"Vorname", "true", {"2", "1", "3", "8"}},
  };
  for (const auto& c : cases) {
    const auto r = server.Get(
        "/rest/default/Teilnehmer/1/ppp/emptyparam/" + c.column + "/" + c.ascending, AdminAuth());
    ASSERT_EQ(r.Status, 200) << c.column << " " << r.Body;
    EXPECT_EQ(IDs(r), c.ids) << c.column << " " << c.ascending;
  }
  // Anything else is refused before a statement runs.
  for (const std::string column :
       {"Protart", "Name%20Desc%2C%20ID", "1", "Name;DROP%20TABLE%20MSPPP", "EmptyParam"}) {
    // "1" and "Name Desc, ID" would both be valid in an ORDER BY, as a column position and as two
    // sort keys. "EmptyParam" differs from the placeholder in letter case and therefore counts as
    // an unknown column.
    const auto r =
        server.Get("/rest/default/Teilnehmer/1/ppp/emptyparam/" + column + "/true", AdminAuth());
    EXPECT_EQ(r.Status, 500) << column;
    EXPECT_EQ(r.Body.rfind("Internal server error: [Exception] Die Spalte \"", 0), 0u) << r.Body;
  }
  // The eight seeded rows are still there after the column that carried a DROP TABLE.
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM MSPPP")[0][0], "8");
  EXPECT_EQ(server.Get("/rest/default/Teilnehmer/1/ppp/emptyparam/Name/true").Status, 403);
}

TEST(TeilnehmerPicker, ALongPatternOfWildcardsEndsPromptly) {
  TTestServer server(PickerSeed);
  // Decoded, the pattern is "%_" a thousand times and then "x". Each "_" takes one character, so
  // no seeded name is long enough to match, but a matcher that backtracks at each "%" has very
  // many splits to try.
  std::string pattern;
  for (int i = 0; i < 1000; ++i) pattern += "%25_";
  const auto r =
      server.Get("/rest/default/Teilnehmer/1/ppp/" + pattern + "x/emptyparam/true", AdminAuth());
  EXPECT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, "[]");
}

TEST(TeilnehmerPatient, OneClientOrNone) {
  TTestServer server(PickerSeed);
  // Client 2 covers the awkward values: the tab before the first name is trimmed, the missing
  // group becomes an empty string, and the admission date keeps its time of 09:30.
  auto r = server.Get("/rest/default/TeilnehmerPatient/2", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  EXPECT_EQ(
      nlohmann::ordered_json::parse(r.Body),
      nlohmann::ordered_json::parse(
          R"([{"TeilnehmerID":"2","Name":"Mürz","Vorname":"Bernd","Aufnahme":"01.02.2024 09:30:00","Gruppe":"","Datei":"S2","MNR":"1"}])"));
  r = server.Get("/rest/default/TeilnehmerPatient/1", AdminAuth());
  // An admission at midnight is given as the date alone.
  EXPECT_EQ(nlohmann::json::parse(r.Body)[0].at("Aufnahme"), "15.01.2024");
  EXPECT_EQ(nlohmann::json::parse(r.Body)[0].at("Name"), "Müller");
  EXPECT_EQ(server.Get("/rest/default/TeilnehmerPatient/99", AdminAuth()).Body, "[]");
}

}  // namespace
}  // namespace Qvz::Testing
