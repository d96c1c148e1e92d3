// Pairing devices with users: the modes, the decision table of the device check and update,
// unpairing, and one personal device per user also under parallel pairings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "resources/devices/AppGeraete.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// One path for three methods: POST pairs a device, PUT checks or updates it, DELETE unpairs.
const std::string Path = "/rest/default/AppGeraete";

// A complete request object. Mode and user are JSON values, so a test can send the same number as
// 1 or as "1". The token is the same in each object, so nothing but mode and user tells two
// pairings apart.
nlohmann::json Pairing(const nlohmann::json& modus, const nlohmann::json& benutzer = "7") {
  return {{"Modus", modus},
          {"BenutzerID", benutzer},
          {"DeviceToken", "tok-A"},
          {"DeviceTyp", "iPad"},
          {"GekoppeltAm", "2024-03-05 10:00:00"},
          {"LetzteSynchronisierung", "2024-03-05 10:00:00"}};
}

// The object travels as JSON text inside one form field, not as the request body itself.
THttpResult Pair(TTestServer& server, const nlohmann::json& info) {
  return server.PostForm(Path, {{"AppGeraeteInfo", info.dump()}}, AdminAuth());
}

// "0" means that no row was inserted. An error reply is plain text and makes the parser throw, so
// a failed request cannot pass for a refused pairing.
std::string NewID(const THttpResult& r) {
  return nlohmann::json::parse(r.Body).at(0).at("NeueIDVomServer").get<std::string>();
}

// Joining '' to the time stamp makes it a plain text expression without the column's declared
// type, so the stored characters are what is compared.
std::vector<std::vector<std::string>> Devices(TTestServer& server) {
  return server.Home().Rows(
      "SELECT ID, BenutzerID, DeviceToken, LetzteSynchronisierung || '', Bezeichnung, Modus FROM "
      "AppGeraete ORDER BY ID");
}

TEST(AppGeraetePost, PersonalDeviceOncePerUserFurtherDevicesAnyNumber) {
  TTestServer server;
  auto r = Pair(server, Pairing(1));
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  EXPECT_EQ(r.Body,
            R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0","NeueIDVomServer":"1"}])");
  // The second personal device of user 7 is turned down with status 200 and ID "0". It uses up no
  // ID: the next pairing gets "2".
  EXPECT_EQ(NewID(Pair(server, Pairing("1"))), "0");
  EXPECT_EQ(NewID(Pair(server, Pairing(2))), "2");
  EXPECT_EQ(NewID(Pair(server, Pairing("2"))), "3");
  // Another user has a personal device of his own.
  EXPECT_EQ(NewID(Pair(server, Pairing(1, 8))), "4");
  // Mode 1 rows are given a fixed label, mode 2 rows an empty one. The token need not be unique:
  // four rows share "tok-A".
  const std::vector<std::vector<std::string>> expected = {
      {"1", "7", "tok-A", "2024-03-05 10:00:00", "Benutzer Endgerät", "1"},
      {"2", "7", "tok-A", "2024-03-05 10:00:00", "", "2"},
      {"3", "7", "tok-A", "2024-03-05 10:00:00", "", "2"},
      {"4", "8", "tok-A", "2024-03-05 10:00:00", "Benutzer Endgerät", "1"},
  };
  EXPECT_EQ(Devices(server), expected);
}

TEST(AppGeraetePost, UnknownModeReadsNoOtherKeyAndWritesNothing) {
  TTestServer server;
  for (const char* modus : {"3", "0", "-1"}) {
    // The object holds nothing but the mode. A missing key that is read gives status 500, so
    // status 200 shows that the other keys were not looked at.
    const auto r = Pair(server, {{"Modus", modus}});
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_EQ(NewID(r), "0");
  }
  EXPECT_TRUE(Devices(server).empty());
}

TEST(AppGeraetePost, BadRequestObjectsFailAndWriteNothing) {
  TTestServer server;
  // Mode 2 has no limit per user, so the missing token is the one thing wrong with this request.
  nlohmann::json ohneToken = Pairing(2);
  ohneToken.erase("DeviceToken");
  const struct {
    std::string Info;
    std::string Body;
  } cases[] = {
      {"[1]", "Internal server error: [Exception] Ungültiges JSON-Objekt"},
      {R"({"Modus":"eins"})",
       "Internal server error: [EConvertError] 'eins' ist kein gültiger Integerwert"},
      {R"({"Modus":1})",
       "Internal server error: [Exception] Der Wert \"BenutzerID\" fehlt im JSON-Objekt."},
      {ohneToken.dump(),
       "Internal server error: [Exception] Der Wert \"DeviceToken\" fehlt im JSON-Objekt."},
  };
  for (const auto& c : cases) {
    const auto r = Pair(server, nlohmann::json::parse(c.Info));
    EXPECT_EQ(r.Status, 500) << c.Info;
    EXPECT_EQ(r.Body, c.Body) << c.Info;
  }
  EXPECT_TRUE(Devices(server).empty());
  // A personal device refused by its missing key leaves the pairing open.
  EXPECT_EQ(NewID(Pair(server, Pairing(1))), "1");
}

TEST(AppGeraetePost, ParallelPersonalPairingsOfOneUserInsertOneRow) {
  TTestServer server;
  constexpr int Anzahl = 8;
  // Sized before the threads start, so each thread writes to its own element and the vector is not
  // reallocated under them. The elements are read after all threads have been joined.
  std::vector<THttpResult> results(Anzahl);
  std::vector<std::thread> threads;
  for (int i = 0; i < Anzahl; ++i)
    threads.emplace_back([&, i] { results[i] = Pair(server, Pairing(1, 9)); });
  for (auto& t : threads) t.join();
  int neu = 0;
  for (const auto& r : results) {
    ASSERT_EQ(r.Status, 200) << r.Body;
    // The seven pairings that lose the race must still get status 200, with "0" as their ID. An
    // error caused by a locked database would fail the check above.
    if (NewID(r) != "0") ++neu;
  }
  EXPECT_EQ(neu, 1);
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM AppGeraete WHERE BenutzerID = 9"),
            (std::vector<std::vector<std::string>>{{"1"}}));
}

// The count is read in the pairing's write transaction; SQL Server locks the counted rows.
TEST(AppGeraetePost, TheCountOfPersonalDevicesIsReadForAWrite) {
  using Models::AppGeraete::TAppGeraete;
  EXPECT_EQ(TAppGeraete::ZaehleSQL(Data::TDialect(Data::TDialectKind::SQLite)),
            "SELECT Count(*) As Anzahl FROM AppGeraete Where BenutzerID = :BenutzerID and Modus "
            "= :Modus ");
  // UPDLOCK makes a second pairing wait at its own count until the first transaction ends.
  // HOLDLOCK also locks the key range, which matters when the count is 0: there is no row to lock
  // yet, and without the range lock two pairings could both read 0 and both insert.
  EXPECT_EQ(TAppGeraete::ZaehleSQL(Data::TDialect(Data::TDialectKind::SqlServer)),
            "SELECT Count(*) As Anzahl FROM AppGeraete WITH (UPDLOCK, HOLDLOCK) Where BenutzerID "
            "= :BenutzerID and Modus = :Modus ");
}

// The PUT counterpart of Pair, with the same form field.
THttpResult Update(TTestServer& server, const nlohmann::json& info) {
  return server.PutForm(Path, {{"AppGeraeteInfo", info.dump()}}, AdminAuth());
}

// DevicePruefung decides first: if true, the reply merely says whether the ID exists. Otherwise a
// token that is not empty is stored with the time of synchronisation, even when a decoupling is
// reported. With an empty token, a reported decoupling deletes the row and answers "False";
// without one, the time alone is updated and the answer is "True", even for ID 6, which has no
// row.
TEST(AppGeraetePut, DecisionTable) {
  const std::string seed =
      "INSERT INTO AppGeraete (ID, BenutzerID, DeviceToken, LetzteSynchronisierung, Modus) "
      "VALUES (5, 7, 'alt', '2024-01-01 08:00:00', 1);";
  const struct {
    const char* Name;
    nlohmann::json Info;
    const char* Answer;
    // An empty list means that row 5 has been deleted.
    std::vector<std::vector<std::string>> Rows;  // token and synchronisation of row 5
  } cases[] = {
      {"check of a paired device",
       {{"DevicePruefung", "True"}, {"ID", "5"}},
       "True",
       {{"alt", "2024-01-01 08:00:00"}}},
      {"check of an unknown device",
       {{"DevicePruefung", 1}, {"ID", 6}},
       "False",
       {{"alt", "2024-01-01 08:00:00"}}},
      {"new token, decoupling reported",
       {{"DevicePruefung", "false"},
        {"ID", "5"},
        {"DeviceToken", "neu"},
        {"EntkopplungDurchgefuehrt", "True"},
        {"LetzteSynchronisierung", "2024-03-05 12:00:00"}},
       "True",
       {{"neu", "2024-03-05 12:00:00"}}},
      {"decoupled without token",
       {{"DevicePruefung", "0"},
        {"ID", "5"},
        {"DeviceToken", ""},
        {"EntkopplungDurchgefuehrt", "-1"}},
       "False",
       {}},
      {"synchronisation only",
       {{"DevicePruefung", "FALSE"},
        {"ID", "5"},
        {"DeviceToken", ""},
        {"EntkopplungDurchgefuehrt", ""},
        {"LetzteSynchronisierung", "2024-03-06 09:30:00"}},
       "True",
       {{"alt", "2024-03-06 09:30:00"}}},
      {"synchronisation of an unknown device",
       {{"DevicePruefung", "False"},
        {"ID", "6"},
        {"DeviceToken", ""},
        {"EntkopplungDurchgefuehrt", "0"},
        {"LetzteSynchronisierung", "2024-03-06 09:30:00"}},
       "True",
       {{"alt", "2024-01-01 08:00:00"}}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh row 5, because one case deletes it and others overwrite it.
    TTestServer server(seed);
    const auto r = Update(server, c.Info);
    ASSERT_EQ(r.Status, 200) << c.Name << ": " << r.Body;
    EXPECT_EQ(r.Body, std::string(R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0",)") +
                          R"("ExistiertDeviceAmServer":")" + c.Answer + R"("}])")
        << c.Name;
    // Reads the whole table without a WHERE, so a row inserted for the unknown ID 6 would show up
    // too.
    EXPECT_EQ(
        server.Home().Rows("SELECT DeviceToken, LetzteSynchronisierung || '' FROM AppGeraete"),
        c.Rows)
        << c.Name;
  }
}

TEST(AppGeraetePut, BadValuesFail) {
  // The table is empty, so the errors come from the request and not from a stored row.
  TTestServer server;
  const struct {
    nlohmann::json Info;
    const char* Body;
  } cases[] = {
      {{{"DevicePruefung", "True"}, {"ID", "x"}},
       "Internal server error: [EConvertError] 'x' ist kein gültiger Integerwert"},
      {{{"DevicePruefung", "ja"}, {"ID", "5"}},
       "Internal server error: [EConvertError] 'ja' ist kein gültiger Boolescher Wert"},
      {{{"DevicePruefung", "False"}, {"ID", "5"}, {"DeviceToken", ""}},
       "Internal server error: [Exception] Der Wert \"EntkopplungDurchgefuehrt\" fehlt im "
       "JSON-Objekt."},
      {{{"DevicePruefung", "False"},
        {"ID", "5"},
        {"DeviceToken", "t"},
        {"EntkopplungDurchgefuehrt", ""}},
       "Internal server error: [Exception] Der Wert \"LetzteSynchronisierung\" fehlt im "
       "JSON-Objekt."},
  };
  for (const auto& c : cases) {
    const auto r = Update(server, c.Info);
    EXPECT_EQ(r.Status, 500) << c.Info.dump();
    EXPECT_EQ(r.Body, c.Body) << c.Info.dump();
  }
}

TEST(AppGeraeteDelete, UnpairsEveryDeviceOfTheUserOnly) {
  TTestServer server(
      "INSERT INTO AppGeraete (BenutzerID, Modus) VALUES (7, 1);\n"
      "INSERT INTO AppGeraete (BenutzerID, Modus) VALUES (7, 2);\n"
      "INSERT INTO AppGeraete (BenutzerID, Modus) VALUES (8, 1);\n");
  // The object is sent as a form body with DELETE, so it has to be URL-encoded by hand here. Both
  // modes of user 7 go; the one row left belongs to user 8.
  auto r = server.Request("DELETE", Path, "AppGeraeteInfo=" + UrlEncode(R"({"BenutzerID":"7"})"),
                          "application/x-www-form-urlencoded", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, "");
  EXPECT_EQ(server.Home().Rows("SELECT BenutzerID FROM AppGeraete"),
            (std::vector<std::vector<std::string>>{{"8"}}));
  // A user without devices.
  r = server.Request("DELETE", Path, "AppGeraeteInfo=" + UrlEncode(R"({"BenutzerID":7})"),
                     "application/x-www-form-urlencoded", AdminAuth());
  // Deleting nothing gives the same empty reply as deleting two rows, so a client may repeat the
  // request.
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "");
}

TEST(AppGeraete, AdminOnly) {
  TTestServer server;
  // A mode 2 pairing would succeed with the admin's credentials, so the 403 can only come from the
  // caller's rights.
  const auto r = server.PostForm(Path, {{"AppGeraeteInfo", Pairing(2).dump()}}, UserAuth("pflege"));
  EXPECT_EQ(r.Status, 403);
  EXPECT_EQ(r.Body, "Forbidden");
  EXPECT_TRUE(Devices(server).empty());
}

}  // namespace
}  // namespace Qvz::Testing
