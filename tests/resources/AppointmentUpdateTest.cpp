// Updating and deleting an appointment: the server's version against the app's change time,
// a missing appointment, rows the database refuses to write, and bad input.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Sends updates and deletes for two seeded appointments to a test server, then checks the parsed
// reply and the row left in the table. Put posts the JSON that Info builds, Envelope gives the
// expected reply and Row reads the stored columns back. An update hinges on GeaendertAm: row 1
// holds 12:00:00 on 4 March, so 12:00:00 from the app overwrites it, while 11:59:59 only adds a
// note. Every test starts its own server from this seed, so no write reaches another test.
const std::string UpdateSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, TerminArtID, GeaendertVon, GeaendertAm, FormelErgebnis)
  VALUES (1, '2024-03-05 10:00:00', '2024-03-05 11:30:00', 'Gruppe', 'Notiz vom Server', 'Raum 1', 1, 101, '2024-03-04 12:00:00', 7);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, TerminArtID, GeaendertAm)
  VALUES (2, '2024-03-06 09:00:00', '2024-03-06 09:50:00', 'Einzel', '', '', 1, '2024-03-04 12:00:00.500');
)";

// Lines of the app's messages.
const std::string LfCr = "\n\r";

// Each value sent here differs from row 1, so a column that was not updated shows up in Row.
// DatVon comes without seconds and DatBis with them, which takes both forms through the date
// conversion. The ID is a number, GeaendertVon a numeric text.
nlohmann::json Info(const std::string& geaendertAm, int id = 1) {
  return {{"ID", id},
          {"GeaendertAm", geaendertAm},
          {"Bemerkung", "Notiz aus der App"},
          {"DatVon", "05.03.2024 10:15"},
          {"DatBis", "05.03.2024 11:45:00"},
          {"Betreff", "Gruppe neu"},
          {"Ort", "Raum 2"},
          {"GeaendertVon", "102"}};
}

// Repeats the subject and times of Info exactly as sent, so "Von" has no seconds here. A change to
// Betreff, DatVon or DatBis in Info must be made here too, or the expected messages no longer
// match.
std::string Block(const std::string& id = "1") {
  return "ID: " + id + LfCr + "Betreff: Gruppe neu" + LfCr + "Von: 05.03.2024 10:15" + LfCr +
         "Bis: 05.03.2024 11:45:00";
}

// The reply the app reads: one envelope object (compared parsed, the server escapes "ä").
nlohmann::json Envelope(const std::string& message, bool locked = false) {
  // array() fixes the outer level as a list; the inner braces become an object because each
  // element is a pair that starts with a string. The lock flag is the text "-1" or "0", not a JSON
  // boolean.
  return nlohmann::json::array(
      {{{"FehlermeldungServer", message}, {"GesperrtDurchServer", locked ? "-1" : "0"}}});
}

// parse throws on a body that is not JSON, such as the plain text of a 500 reply, so most tests
// assert the status first to get a readable failure.
nlohmann::json Reply(const THttpResult& r) { return nlohmann::json::parse(r.Body); }

// Takes the message as text instead of a JSON object, so that a test can also send something that
// does not parse.
THttpResult Put(TTestServer& server, const std::string& info) {
  return server.PutForm("/rest/default/Termin", {{"TerminInfo", info}}, AdminAuth());
}

// Tests address the result by position: 0 is the subject, 1 the note, 7 the formula result.
// Appending '' makes each date a text, so the stored spelling is compared. The [0] needs an
// existing row; with an unknown ID there is no first element to return.
std::vector<std::string> Row(TTestServer& server, int id = 1) {
  return server.Home().Rows(
      "SELECT Betreff, Bemerkung, Ort, DatVon || '', Datbis || '', GeaendertVon, GeaendertAm || "
      "'', "
      "FormelErgebnis "
      "FROM Termine WHERE ID = " +
      std::to_string(id))[0];
}

// Row 1 as seeded, in the column order of Row. It has to change together with UpdateSeed and with
// the SELECT in Row.
const std::vector<std::string> Untouched = {
    "Gruppe", "Notiz vom Server",    "Raum 1", "2024-03-05 10:00:00", "2024-03-05 11:30:00",
    "101",    "2024-03-04 12:00:00", "7"};

TEST(TerminUpdate, EqualOrLaterChangeTimeUpdatesTheWholeAppointment) {
  // One time equals the stored one and the other is a second later, which pins the boundary: a tie
  // goes to the app. The loop variable is a std::string, so the == further down compares text and
  // not pointers.
  for (const std::string geaendertAm : {"04.03.2024 12:00:00", "04.03.2024 12:00:01"}) {
    TTestServer server(UpdateSeed);
    const auto r = Put(server, Info(geaendertAm).dump());
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
    EXPECT_EQ(Reply(r), Envelope(""));
    // The start time sent as 10:15 is stored with seconds :00. The formula result is not part of
    // the message and keeps its seeded 7.
    EXPECT_EQ(Row(server), (std::vector<std::string>{
                               "Gruppe neu", "Notiz aus der App", "Raum 2", "2024-03-05 10:15:00",
                               "2024-03-05 11:45:00", "102",
                               geaendertAm == "04.03.2024 12:00:00" ? "2024-03-04 12:00:00"
                                                                    : "2024-03-04 12:00:01",
                               "7"}))
        << geaendertAm;
  }
}

TEST(TerminUpdate, ServerNewerKeepsItsVersionAndAppendsTheAppsNotes) {
  TTestServer server(UpdateSeed);
  // The reply quotes the app's version of the appointment, not the server's, so the user can see
  // which change was turned down.
  const std::string expectedMessage =
      "Folgender Termin wurde nicht bearbeitet, da der Termin auf dem Server aktueller ist. Die "
      "Gruppen Dokumentation wurde angehängt. " +
      LfCr + LfCr + Block();
  const auto r = Put(server, Info("04.03.2024 11:59:59").dump());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(Reply(r), Envelope(expectedMessage));
  // The added text starts with its own line break and names the app's change time, so it can
  // follow any existing note directly.
  const std::string appended =
      LfCr + "Ergänzung aus der App vom 04.03.2024 11:59:59: " + LfCr + "Notiz aus der App";
  // Only the note may differ from the seed. In particular GeaendertAm stays at 12:00:00 and
  // GeaendertVon at 101, although something was written.
  auto expected = Untouched;
  expected[1] = "Notiz vom Server" + appended;
  EXPECT_EQ(Row(server), expected);
  // The same outdated change sent again is appended again.
  EXPECT_EQ(Reply(Put(server, Info("04.03.2024 11:59:59").dump())), Envelope(expectedMessage));
  // The first append left the stored change time alone, so 11:59:59 is still older than 12:00:00
  // and takes the same path. The note now holds the added text twice.
  expected[1] += appended;
  EXPECT_EQ(Row(server), expected);
}

TEST(TerminUpdate, AFractionOfASecondOnTheServerCountsAsNewer) {
  TTestServer server(UpdateSeed);
  // Row 2 was changed at 12:00:00.500, half a second after the time sent here. Cutting the stored
  // value to whole seconds would make the two equal and let the update through.
  const auto r = Put(server, Info("04.03.2024 12:00:00", 2).dump());
  EXPECT_EQ(Reply(r), Envelope("Folgender Termin wurde nicht bearbeitet, da der Termin auf dem "
                               "Server aktueller ist. Die Gruppen Dokumentation wurde angehängt. " +
                               LfCr + LfCr + Block("2")));
  EXPECT_EQ(Row(server, 2)[0], "Einzel");
}

TEST(TerminUpdate, AMissingAppointmentIsReportedAndNothingWritten) {
  TTestServer server(UpdateSeed);
  // The change time is not needed for an appointment the server does not have.
  auto info = Info("04.03.2024 12:00:00", 99);
  // For row 1 the same missing key is an error (see the bad input test). Here the reply is a
  // normal one, so the row must be looked up before the key is read.
  info.erase("GeaendertAm");
  const auto r = Put(server, info.dump());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(Reply(r), Envelope("Folgender Termin wurde nicht bearbeitet, da der Termin auf dem "
                               "Server nicht gefunden wurde. " +
                               LfCr + LfCr + Block("99")));
  EXPECT_EQ(Row(server), Untouched);
}

TEST(TerminUpdate, ALockedRowIsReportedWithTheFlagForBothKindsOfUpdate) {
  TTestServer server(UpdateSeed);
  // The trigger aborts any UPDATE on the table, which plays the part of a locked row. Type 1 also
  // gets a formula, so a formula result written despite the refusal would show in column 7.
  server.Home().Exec(
      "UPDATE m0TerminArten SET Formel = 'TerminDauer' WHERE ID = 1;"
      "CREATE TRIGGER Sperre BEFORE UPDATE ON Termine BEGIN SELECT RAISE(ABORT, 'gesperrt'); "
      "END;");
  const auto locked = Envelope(
      "Folgender Termin wurde nicht bearbeitet, da der Termin auf dem Server gesperrt "
      "ist. In Kürze erfolgt ein weiterer Versuch. " +
          LfCr + LfCr + Block(),
      true);
  // 12:00:00 leads to the full update and 11:00:00 to the appended note. Both must end in the same
  // lock message, without the text about a newer server version.
  for (const char* geaendertAm : {"04.03.2024 12:00:00", "04.03.2024 11:00:00"}) {
    const auto r = Put(server, Info(geaendertAm).dump());
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_EQ(Reply(r), locked) << geaendertAm;
  }
  EXPECT_EQ(Row(server), Untouched);
}

TEST(TerminUpdate, AFormulaFailureAfterTheUpdateIsLoggedNotReported) {
  TTestServer server(UpdateSeed);
  // This trigger fires only for an UPDATE that sets FormelErgebnis. The appointment itself can be
  // saved, and the later write of the result fails on its own.
  server.Home().Exec(
      "UPDATE m0TerminArten SET Formel = 'TerminDauer' WHERE ID = 1;"
      "CREATE TRIGGER Sperre BEFORE UPDATE OF FormelErgebnis ON Termine BEGIN "
      "SELECT RAISE(ABORT, 'Formel gesperrt'); END;");
  const auto r = Put(server, Info("04.03.2024 12:00:00").dump());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(Reply(r), Envelope(""));
  // The new subject next to the old result 7 shows that the refused second write does not undo the
  // first.
  const auto row = Row(server);
  EXPECT_EQ(row[0], "Gruppe neu");
  EXPECT_EQ(row[7], "7");
  const auto log = server.Home().LogText();
  EXPECT_NE(log.find("Formelergebnis des Termins 1 nicht gespeichert: "), std::string::npos) << log;
  EXPECT_NE(log.find("Formel gesperrt"), std::string::npos) << log;
}

TEST(TerminUpdate, BadInputFailsWithTheErrorReplyAndWritesNothing) {
  TTestServer server(UpdateSeed);
  // Both helpers start from a message that would be accepted and alter one key, so the error can
  // only come from that key.
  auto with = [](const char* key, nlohmann::json value) {
    auto info = Info("04.03.2024 12:00:00");
    info[key] = std::move(value);
    return info.dump();
  };
  auto without = [](const char* key) {
    auto info = Info("04.03.2024 12:00:00");
    info.erase(key);
    return info.dump();
  };
  struct Case {
    std::string info, body;
  };
  const std::string prefix = "Internal server error: ";
  // The name in brackets tells the kinds apart: Exception for unreadable JSON or a missing key,
  // EConvertError for a value that cannot be converted. 31.02.2024 has the right form but is no
  // real day, so the calendar is checked as well.
  const std::vector<Case> cases = {
      {"kein JSON", "[Exception] Ungültiges JSON-Objekt"},
      {without("ID"), "[Exception] Der Wert \"ID\" fehlt im JSON-Objekt."},
      {without("Betreff"), "[Exception] Der Wert \"Betreff\" fehlt im JSON-Objekt."},
      {without("GeaendertAm"), "[Exception] Der Wert \"GeaendertAm\" fehlt im JSON-Objekt."},
      {without("Ort"), "[Exception] Der Wert \"Ort\" fehlt im JSON-Objekt."},
      {without("GeaendertVon"), "[Exception] Der Wert \"GeaendertVon\" fehlt im JSON-Objekt."},
      {with("ID", "eins"), "[EConvertError] 'eins' ist kein gültiger Integerwert"},
      {with("GeaendertAm", "gestern"),
       "[EConvertError] 'gestern' ist kein gültiges Datum und Zeit"},
      {with("DatVon", "31.02.2024 10:00"),
       "[EConvertError] '31.02.2024 10:00' ist kein gültiges Datum und Zeit"},
      {with("DatBis", ""), "[EConvertError] '' ist kein gültiges Datum und Zeit"},
      {with("GeaendertVon", "Frau S."), "[EConvertError] 'Frau S.' ist kein gültiger Integerwert"},
  };
  // All cases share one server, so the single row check after the loop covers every one of them.
  for (const auto& c : cases) {
    const auto r = Put(server, c.info);
    EXPECT_EQ(r.Status, 500) << c.info;
    EXPECT_EQ(r.Body, prefix + c.body) << c.info;
  }
  // An outdated change converts its dates before it appends anything.
  auto outdated = Info("04.03.2024 11:00:00");
  outdated["DatBis"] = "morgen";
  EXPECT_EQ(Put(server, outdated.dump()).Status, 500);
  EXPECT_EQ(Row(server), Untouched);
  // Without credentials the answer is 403, although the empty change time would otherwise be a
  // conversion error: access is decided before the message is read.
  EXPECT_EQ(server.PutForm("/rest/default/Termin", {{"TerminInfo", Info("").dump()}}).Status, 403);
}

TEST(TerminDelete, DeletesTheRowAndReportsNothing) {
  TTestServer server(UpdateSeed);
  const auto r = server.Delete("/rest/default/Termin/1", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  EXPECT_EQ(Reply(r), Envelope(""));
  // Row 2 has to survive, which shows that the ID in the path limits the delete.
  EXPECT_EQ(server.Home().Rows("SELECT ID FROM Termine"),
            (std::vector<std::vector<std::string>>{{"2"}}));
  // An ID that no row has deletes nothing and reports nothing.
  EXPECT_EQ(Reply(server.Delete("/rest/default/Termin/99", AdminAuth())), Envelope(""));
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM Termine")[0][0], "1");
}

TEST(TerminDelete, ALockedRowIsReportedWithTheServersSubjectAndTimes) {
  TTestServer server(UpdateSeed);
  server.Home().Exec(
      "CREATE TRIGGER Sperre BEFORE DELETE ON Termine BEGIN SELECT RAISE(ABORT, 'gesperrt'); "
      "END;");
  const auto r = server.Delete("/rest/default/Termin/1", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  // The request carries nothing but the ID, so subject and times come from the stored row. That is
  // why the start reads 10:00:00 with seconds, unlike the text in Block.
  EXPECT_EQ(Reply(r), Envelope("Folgender Termin wurde nicht gelöscht, da der Termin auf dem "
                               "Server gesperrt ist. In Kürze erfolgt ein weiterer Versuch. " +
                                   LfCr + LfCr + "ID: 1" + LfCr + "Betreff: Gruppe" + LfCr +
                                   "Von: 05.03.2024 10:00:00" + LfCr + "Bis: 05.03.2024 11:30:00",
                               true));
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM Termine")[0][0], "2");
}

}  // namespace
}  // namespace Qvz::Testing
