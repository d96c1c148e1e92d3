// Key-figure definitions and their monthly values of the previous and the current year, for
// every type, over a fixture of three years.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/DateTime.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Checks the key-figure definitions and the monthly values computed from stored results, bed
// counts and discharges. Definitions and Values produce the SQL, Server starts a test server on it
// with bed counts per client, and Werte reduces the reply to the fields that TWert compares. All
// result dates are offsets from this year, so the expected list holds in whichever year the tests
// run.
const int Jahr = DecodeDateTime(Now()).Year;

// 0 is the current year and -1 the previous one, the two years reported. -2 gives rows that must
// be left out.
std::string Y(int offset) { return std::to_string(Jahr + offset); }

// Client 1 has one active definition for each type from 1 to 5. The other three test the filters:
// 16 has a type without values, 17 is inactive and 18 belongs to client 2. Since 17 and 18 share
// type 2 with 12, a missing filter would repeat its values under their IDs.
std::string Definitions() {
  return R"(
INSERT INTO cpKennzahlen (ID, Bezeichnung, MaximalWert, MinimalWert, Zeitraum, Typ, ErstelltVonID, ErstelltAm, GeaendertVonID, GeaendertAm, Farbe, Aktiv, MandantID) VALUES (11, 'Belegung', 100, 80, 12, 1, 102, '2024-01-15 08:00:00', NULL, NULL, 255, 1, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, MaximalWert, MinimalWert, Zeitraum, Typ, ErstelltVonID, ErstelltAm, GeaendertVonID, GeaendertAm, Farbe, Aktiv, MandantID) VALUES (12, 'Aufnahmen', 12.5, 0.25, 12, 2, 102, '2024-01-15 00:00:00', 103, '2024-02-01 09:30:00', 65280, 1, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, Typ, Aktiv, MandantID) VALUES (13, 'Reguläre Entlassungen', 3, 1, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, Typ, Aktiv, MandantID) VALUES (14, 'Rückfälle', 4, 1, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, Typ, Aktiv, MandantID) VALUES (15, 'Gruppen', 5, 1, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, Typ, Aktiv, MandantID) VALUES (16, 'Unbekannt', 6, 1, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, Typ, Aktiv, MandantID) VALUES (17, 'Alt', 2, 0, 1);
INSERT INTO cpKennzahlen (ID, Bezeichnung, Typ, Aktiv, MandantID) VALUES (18, 'Andere Klinik', 2, 1, 2);
)";
}

// The column KennzahlenID takes the type here, not the ID of a definition: results stored under 1
// come back under definition 11. The calculation time is fixed to 2 January, 06:30, which Werte
// expects in every entry.
std::string Row(int typ, int mandant, const std::string& datum, double ergebnis) {
  return "INSERT INTO cpKennzahlenDaten (KennzahlenID, MandantID, Datum, Ergebnis, BerechnetAm) "
         "VALUES (" +
         std::to_string(typ) + ", " + std::to_string(mandant) + ", '" + datum + " 00:00:00', " +
         std::to_string(ergebnis) + ", '" + Y(0) + "-01-02 06:30:00');\n";
}

// One row is one discharge. They form the divisor for type 3.
std::string Discharge(const std::string& datei, int mandant, const std::string& datum) {
  return "INSERT INTO MSPPP (datei, ENTLASSUNG, MNr) VALUES ('" + datei + "', '" + datum +
         " 00:00:00', " + std::to_string(mandant) + ");\n";
}

std::string Values() {
  std::string s;
  // Type 1: daily occupied beds; March of last year 45 of 2 x 30, January 31 of 3 x 30.
  s += Row(1, 1, Y(-1) + "-03-01", 25) + Row(1, 1, Y(-1) + "-03-02", 20);
  // The days add up to 31 over three rows. With 30 beds that is 31 of 90, or 34.4 percent.
  s += Row(1, 1, Y(0) + "-01-01", 10) + Row(1, 1, Y(0) + "-01-02", 10) +
       Row(1, 1, Y(0) + "-01-03", 11);
  // One row is too old and one belongs to client 2; neither may change the sums above.
  s += Row(1, 1, Y(-2) + "-03-01", 30) + Row(1, 2, Y(0) + "-01-01", 5);
  // Type 2: March of both years, and of the year before.
  s += Row(2, 1, Y(-1) + "-03-01", 4) + Row(2, 1, Y(0) + "-03-01", 5.5) +
       Row(2, 1, Y(-2) + "-03-01", 9) + Row(2, 2, Y(0) + "-03-01", 7);
  // Type 3: one of three discharges in February, none in April.
  s += Row(3, 1, Y(-1) + "-02-01", 1) + Row(3, 1, Y(0) + "-04-01", 2);
  // Three discharges that count, against one result of 1 in the same month: a third, shown as
  // 33,3.
  for (const char* tag : {"-02-03", "-02-14", "-02-28"}) s += Discharge("ehe", 1, Y(-1) + tag);
  // Each of these misses in one respect: the datei value, the client or the month. If one of them
  // counted, February would give 1 of 4 and the quota would be 25.
  s += Discharge("amb", 1, Y(-1) + "-02-10") + Discharge("ehe", 2, Y(-1) + "-02-10") +
       Discharge("ehe", 1, Y(-1) + "-03-01");
  // Type 4: rounded to one place.
  s += Row(4, 1, Y(0) + "-06-01", 2.25);
  // Type 5: January and February of both years.
  s += Row(5, 1, Y(0) + "-02-01", 4) + Row(5, 1, Y(-1) + "-02-01", 2) +
       Row(5, 1, Y(0) + "-01-01", 3) + Row(5, 1, Y(-1) + "-01-01", 1);
  // A result of another kind than the definitions name.
  s += Row(6, 1, Y(0) + "-01-01", 1);
  return s;
}

// Pads the month to two digits, so month 3 gives "01.03." and the year.
std::string MonthText(int offset, int month) {
  return "01." + std::string(month < 10 ? "0" : "") + std::to_string(month) + "." + Y(offset);
}

struct TWert {
  std::string KennzahlenID;
  std::string Quote;
  std::string Datum;
};

// The fields that are the same in every entry are checked here, so the tests only list what
// varies. Reading the other three as std::string throws if the server sends a number in place of a
// text.
std::vector<TWert> Werte(const THttpResult& r) {
  std::vector<TWert> out;
  for (const auto& w : nlohmann::json::parse(r.Body)) {
    EXPECT_EQ(w.at("KennzahlDataID"), "0");
    EXPECT_EQ(w.at("ZielWert"), "0");
    EXPECT_EQ(w.at("Wert"), "0");
    EXPECT_EQ(w.at("BerechnetAm"), "02.01." + Y(0) + " 06:30:00");
    out.push_back({w.at("KennzahlenID"), w.at("Quote"), w.at("Datum")});
  }
  return out;
}

// EXPECT_EQ on two vectors needs this comparison, and the operator below makes a mismatch readable
// in the test output.
bool operator==(const TWert& a, const TWert& b) {
  return a.KennzahlenID == b.KennzahlenID && a.Quote == b.Quote && a.Datum == b.Datum;
}
std::ostream& operator<<(std::ostream& os, const TWert& w) {
  return os << "{" << w.KennzahlenID << ", " << w.Quote << ", " << w.Datum << "}";
}

// The bed counts must be set before the home is moved into the server; after that the local
// pointer is empty. The map leads from client to number of beds.
std::unique_ptr<TTestServer> Server(const std::string& seed, std::map<int, int> betten) {
  auto home = std::make_unique<TTestHome>(seed);
  home->Settings.Bettenzahl = std::move(betten);
  auto server = std::make_unique<TTestServer>(std::move(home));
  server->Start();
  return server;
}

TEST(KennzahlenDaten, EveryTypeOverThePreviousAndTheCurrentYear) {
  auto server = Server(Definitions() + Values(), {{1, 30}, {2, 10}});
  const auto r = server->Get("/rest/default/KennzahlenDaten/1", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  // Occupancy divides by beds times days with a result: 45 of 2 x 30 is 75 percent. April has a
  // result but no discharges, and its quota is "0", not an error. 2.25 is rounded up to 2,3, with
  // a decimal comma. The order matters: 11 lists March of last year before January of this one,
  // while 15 goes by month first and then by year.
  const std::vector<TWert> expected = {
      {"11", "75", MonthText(-1, 3)},   {"11", "34,4", MonthText(0, 1)},
      {"12", "4", MonthText(-1, 3)},    {"12", "5,5", MonthText(0, 3)},
      {"13", "33,3", MonthText(-1, 2)}, {"13", "0", MonthText(0, 4)},
      {"14", "2,3", MonthText(0, 6)},   {"15", "1", MonthText(-1, 1)},
      {"15", "3", MonthText(0, 1)},     {"15", "2", MonthText(-1, 2)},
      {"15", "4", MonthText(0, 2)},
  };
  EXPECT_EQ(Werte(r), expected);
}

TEST(KennzahlenDaten, OccupancyWithoutUsableBedCountHasNoQuota) {
  const struct {
    const char* Name;
    // In the first case only client 2 has beds, and they must not be used for client 1. In the
    // second a divisor of 0 has to be avoided.
    std::map<int, int> Betten;
  } cases[] = {{"no bed count for the client", {{2, 30}}}, {"a bed count of 0", {{1, 0}}}};
  for (const auto& c : cases) {
    auto server = Server(Definitions() + Values(), c.Betten);
    const auto r = server->Get("/rest/default/KennzahlenDaten/1", AdminAuth());
    ASSERT_EQ(r.Status, 200) << c.Name << ": " << r.Body;
    const auto werte = Werte(r);
    // The months of definition 11 stay in the list with an empty quota, so there are still eleven
    // entries. Asserting the size first protects the index accesses below.
    ASSERT_EQ(werte.size(), 11u) << c.Name;
    EXPECT_EQ(werte[0], (TWert{"11", "", MonthText(-1, 3)})) << c.Name;
    EXPECT_EQ(werte[1], (TWert{"11", "", MonthText(0, 1)})) << c.Name;
    EXPECT_EQ(werte[2], (TWert{"12", "4", MonthText(-1, 3)})) << c.Name;
  }
}

TEST(KennzahlenDaten, EmptyAndMissing) {
  // A database without the view counts as having no values and gives an empty list. If the view is
  // there but the table of definitions is gone, the request fails.
  const struct {
    const char* Name;
    std::string Seed;
    int Mandant;
    int Status;
    std::string Body;
  } cases[] = {
      {"a database without the view", "DROP VIEW cpKennzahlenDatenView;\n", 1, 200, "[]"},
      {"a client without definitions", Definitions() + Values(), 3, 200, "[]"},
      {"definitions without values", Definitions(), 1, 200, "[]"},
      {"the view without the definitions", "DROP TABLE cpKennzahlen;\n", 1, 500,
       "Internal server error: [EDatabaseError] "},
  };
  for (const auto& c : cases) {
    auto server = Server(c.Seed, {{1, 30}});
    const auto r =
        server->Get("/rest/default/KennzahlenDaten/" + std::to_string(c.Mandant), AdminAuth());
    EXPECT_EQ(r.Status, c.Status) << c.Name;
    // Compares only as many characters as the case names, because the error case continues with
    // the database's own message.
    EXPECT_EQ(r.Body.substr(0, c.Body.size()), c.Body) << c.Name << ": " << r.Body;
  }
}

TEST(Kennzahlen, ActiveDefinitionsOfTheClient) {
  TTestServer server(Definitions());
  const auto r = server.Get("/rest/default/Kennzahlen/1", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  // ordered_json keeps the keys as they were sent, so the dump below also checks their order; the
  // plain json type would sort them.
  const auto list = nlohmann::ordered_json::parse(r.Body);
  // Six of the eight definitions: 17 is inactive and 18 belongs to client 2. 16 is listed although
  // its type yields no values.
  ASSERT_EQ(list.size(), 6u);
  // NULL columns arrive as empty texts and numbers as text without trailing decimals.
  EXPECT_EQ(list[0].dump(),
            R"({"KennzahlID":"11","Bezeichnung":"Belegung","MaximalWert":"100","MinimalWert":"80",)"
            R"("Zeitraum":"12","Typ":"1","ErstelltVonID":"102","ErstelltAm":"15.01.2024 08:00:00",)"
            R"("GeaendertVonID":"","GeaendertAm":"","Farbe":"255","Aktiv":"1"})");
  // The creation time is midnight and is left out, while 09:30:00 is kept. 0,25 shows that limits
  // are not rounded to one place as the monthly values are.
  EXPECT_EQ(
      list[1].dump(),
      R"({"KennzahlID":"12","Bezeichnung":"Aufnahmen","MaximalWert":"12,5",)"
      R"("MinimalWert":"0,25","Zeitraum":"12","Typ":"2","ErstelltVonID":"102",)"
      R"("ErstelltAm":"15.01.2024","GeaendertVonID":"103","GeaendertAm":"01.02.2024 09:30:00",)"
      R"("Farbe":"65280","Aktiv":"1"})");
  std::vector<std::string> ids;
  for (const auto& k : list) ids.push_back(k.at("KennzahlID"));
  EXPECT_EQ(ids, (std::vector<std::string>{"11", "12", "13", "14", "15", "16"}));
  EXPECT_EQ(server.Get("/rest/default/Kennzahlen/3", AdminAuth()).Body, "[]");
}

TEST(Kennzahlen, DatabaseWithoutTheTable) {
  // Here the missing table gives an empty list, whereas KennzahlenDaten fails when the table is
  // gone and its view remains.
  TTestServer server("DROP VIEW cpKennzahlenDatenView;\nDROP TABLE cpKennzahlen;\n");
  const auto r = server.Get("/rest/default/Kennzahlen/1", AdminAuth());
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "[]");
}

TEST(Kennzahlen, AdminOnly) {
  TTestServer server(Definitions());
  // The same definitions are readable with AdminAuth in the tests above, so the 403 comes from the
  // user's role and not from missing data.
  EXPECT_EQ(server.Get("/rest/default/Kennzahlen/1", UserAuth()).Status, 403);
  EXPECT_EQ(server.Get("/rest/default/KennzahlenDaten/1", UserAuth()).Status, 403);
}

}  // namespace
}  // namespace Qvz::Testing
