// The participants of the user's appointments: the list of a period, and participants added,
// changed and removed, with the rules for rows the database refuses to write.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Appointment 1 has clients 1 and 2, staff 102 and 103 and a facility; appointment 2 has client
// 102, whose number equals user 102's, and staff 103; appointment 3 lies after the period.
const std::string ParticipantsSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO rvBenutzer (ID, AnzeigeName, AnmeldeName, UserID) VALUES (1, 'Pflege, Paula', 'pflege', 102), (2, 'Therapeut, Tom', 'therapie', 103);
INSERT INTO MSPPP (ID, PatNr, Name, Vorname, MNR, Gruppe) VALUES (1, 'P-001', 'Müller', 'Anna', 1, 4), (2, 'P-002', 'Schmidt', 'Bernd', 1, NULL), (3, 'P-003', 'Weber', 'Clara', 2, 4), (102, 'P-102', 'Zahl', 'Zoe', 1, NULL);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES
  (1, '2024-03-05 10:00:00', '2024-03-05 11:30:00', 'Gruppe', 1),
  (2, '2024-03-05 08:00:00', '2024-03-05 09:00:00', 'Einzel', 1),
  (3, '2024-03-09 08:00:00', '2024-03-09 09:00:00', 'Später', 1);
INSERT INTO TerminTeilnehmer (ID, TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID, Abgerechnet, Gezaehlt, Bemerkung) VALUES
  (1, 1, 1, 1, 1, 1, 0, 'pünktlich'), (2, 1, 2, 1, 2, 0, 1, ''), (3, 1, 102, 2, 1, NULL, NULL, ''),
  (4, 1, 103, 2, 1, 0, 0, 'Leitung'), (5, 1, 5, 3, 1, 0, 0, ''),
  (6, 2, 102, 1, 1, 0, 0, ''), (7, 2, 103, 2, 1, 0, 0, ''), (8, 3, 102, 2, 1, 0, 0, '');
)";

// Line feed comes before carriage return, the reverse of the usual pair. The messages are compared
// character by character, so swapping the two would fail every locked case.
const std::string LfCr = "\n\r";
const std::string Path = "/rest/default/TeilnehmerAnTermin";

// This is the part common to the replies for adding, changing and removing. The lock flag is text,
// "-1" for locked and "0" otherwise. A reply to an added participant also has NeueIDVomServer,
// which the caller must put in before comparing.
nlohmann::json Envelope(const std::string& message = "", bool locked = false) {
  return {{"FehlermeldungServer", message}, {"GesperrtDurchServer", locked ? "-1" : "0"}};
}

// Parsing throws on the plain-text error replies, so those are compared through Body instead. The
// plain json type ignores key order when two objects are compared.
nlohmann::json Reply(const THttpResult& r) { return nlohmann::json::parse(r.Body); }

// Only the ID varies; subject and times are those of seeded appointment 1, so the helper fits
// refused writes to that appointment alone. A refused removal has a different first sentence and
// is spelled out in its own test.
std::string LockedMessage(const std::string& id) {
  return "Folgender Termin wurde nicht bearbeitet, da der Termin auf dem Server gesperrt ist. In "
         "Kürze erfolgt ein weiterer Versuch. " +
         LfCr + LfCr + "ID: " + id + LfCr + "Betreff: Gruppe" + LfCr + "Von: 05.03.2024 10:00:00" +
         LfCr + "Bis: 05.03.2024 11:30:00";
}

// A valid request to add client 3 to appointment 1. It mixes a numeric TeilnehmerID with numbers
// sent as text, and both forms must be accepted. Tests alter or remove single keys of their own
// copy.
nlohmann::json NewParticipant() {
  return {{"TerminID", "1"},
          {"TeilnehmerID", 3},
          {"TeilnehmerArtID", "1"},
          {"TeilnehmerStatusID", "0"},
          {"Bemerkung", "neu"}};
}

// Reads the table directly, past the service, so the tests see what was really stored. Appending
// '' turns the flags into text but leaves NULL as NULL, which appears as "<null>". The order by ID
// lets callers use back() for the newest row and index 1 for row 2.
std::vector<std::vector<std::string>> Participants(TTestServer& server) {
  return server.Home().Rows(
      "SELECT ID, TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID, Bemerkung, "
      "Abgerechnet || '', Gezaehlt || '', Bora || '', AbsageGrund FROM TerminTeilnehmer ORDER BY "
      "ID");
}

TEST(TeilnehmerAnTermin, ListsClientsThenStaffOfTheUsersAppointments) {
  TTestServer server(ParticipantsSeed);
  // The period ends at 10:00, exactly when appointment 1 begins, so a start equal to the upper
  // bound still counts.
  const auto r = server.Get(Path + "/102/2024-03-05T00:00:00/2024-03-05T10:00:00", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  // Appointment 2 holds client 102, not user 102: it is not the user's.
  // Compared with the keys in their order.
  const auto expected = nlohmann::ordered_json::parse(R"([
    {"ID":"1","TeilnehmerID":"1","TerminID":"1","TeilnehmerArt":"1","Bemerkung":"pünktlich","TeilnehmerStatusID":"1","Name":"Müller","Vorname":"Anna","PatNr":"P-001","Mnr":"1","GruppeID":"4","Abgerechnet":"1","Gezaehlt":"0"},
    {"ID":"2","TeilnehmerID":"2","TerminID":"1","TeilnehmerArt":"1","Bemerkung":"","TeilnehmerStatusID":"2","Name":"Schmidt","Vorname":"Bernd","PatNr":"P-002","Mnr":"1","GruppeID":"","Abgerechnet":"0","Gezaehlt":"1"},
    {"ID":"3","TeilnehmerID":"102","TerminID":"1","TeilnehmerArt":"2","Bemerkung":"","TeilnehmerStatusID":"1","Name":"Pflege, Paula","Abgerechnet":"0","Gezaehlt":"0"},
    {"ID":"4","TeilnehmerID":"103","TerminID":"1","TeilnehmerArt":"2","Bemerkung":"Leitung","TeilnehmerStatusID":"1","Name":"Therapeut, Tom","Abgerechnet":"0","Gezaehlt":"0"}
  ])");
  // Rows 1 to 4 appear, clients before staff, and the facility in row 5 is left out. Row 3 has
  // NULL in both flags and must show "0". Staff objects have no first name, file number or group
  // keys. The ordered type makes a changed key order fail as well.
  EXPECT_EQ(nlohmann::ordered_json::parse(r.Body), expected);
  // User 103 takes part in both appointments of the day.
  EXPECT_EQ(
      Reply(server.Get(Path + "/103/2024-03-05T00:00:00/2024-03-05T23:59:59", AdminAuth())).size(),
      6u);
  // These days lie between the appointments of 5 and 9 March, so the list is empty rather than an
  // error.
  EXPECT_EQ(server.Get(Path + "/102/2024-03-06T00:00:00/2024-03-08T00:00:00", AdminAuth()).Body,
            "[]");
}

TEST(TeilnehmerAnTermin, AddedParticipantIsStoredWithCleanFlagsAndListed) {
  TTestServer server(ParticipantsSeed);
  auto info = NewParticipant();
  const auto r = server.PostForm(Path, {{"TeilnehmerInfo", info.dump()}}, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  // The seed ends at row 8, so the new row gets 9. The new ID is a JSON number, while the lock
  // flag beside it is text.
  EXPECT_EQ(r.Body,
            R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0","NeueIDVomServer":9}])");
  // The request carries no flags, yet the stored row has zeros in all three and an empty
  // AbsageGrund, not NULLs.
  EXPECT_EQ(Participants(server).back(),
            (std::vector<std::string>{"9", "1", "3", "1", "0", "neu", "0", "0", "0", ""}));
  // A facility is stored but never listed.
  info["TeilnehmerID"] = "6";
  // The number and text forms are now the other way round from the template, and the request must
  // still work.
  info["TeilnehmerArtID"] = 3;
  EXPECT_EQ(Reply(server.PostForm(Path, {{"TeilnehmerInfo", info.dump()}}, AdminAuth()))[0].at(
                "NeueIDVomServer"),
            10);
  const auto list =
      Reply(server.Get(Path + "/102/2024-03-05T00:00:00/2024-03-05T23:59:59", AdminAuth()));
  // Four seeded entries plus client 3 make five; the facility just stored as row 10 does not add a
  // sixth.
  ASSERT_EQ(list.size(), 5u);
  // The new client stands third, after the seeded clients and ahead of the staff, although its row
  // ID 9 is higher than theirs.
  EXPECT_EQ(list[2].at("Name"), "Weber");
  EXPECT_EQ(list[4].at("Name"), "Therapeut, Tom");
}

TEST(TeilnehmerAnTermin, ChangedAndRemovedParticipants) {
  TTestServer server(ParticipantsSeed);
  // A change needs only the row ID and the two new values; TerminID is left out, and the request
  // succeeds as long as the database accepts the write.
  const nlohmann::json change = {
      {"ID", "2"}, {"TeilnehmerStatusID", 1}, {"Bemerkung", "doch gekommen"}};
  auto r = server.PutForm(Path, {{"TeilnehmerInfo", change.dump()}}, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(Reply(r), nlohmann::json::array({Envelope()}));
  // Status goes from 2 to 1 and the remark is replaced. Gezaehlt keeps its 1, and the columns that
  // were NULL stay NULL, so the update must not touch fields outside the request.
  EXPECT_EQ(Participants(server)[1],
            (std::vector<std::string>{"2", "1", "2", "1", "1", "doch gekommen", "0", "1", "<null>",
                                      "<null>"}));
  // A row that does not exist changes nothing and reports nothing.
  auto unknown = change;
  // ID 99 matches no row, and the reply is the same as for a successful change, so a client cannot
  // tell the two apart.
  unknown["ID"] = 99;
  EXPECT_EQ(Reply(server.PutForm(Path, {{"TeilnehmerInfo", unknown.dump()}}, AdminAuth())),
            nlohmann::json::array({Envelope()}));

  r = server.Delete(Path + "/2", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  EXPECT_EQ(Reply(r), nlohmann::json::array({Envelope()}));
  EXPECT_EQ(Reply(server.Delete(Path + "/99", AdminAuth())), nlohmann::json::array({Envelope()}));
  // Eight seeded rows less row 2 leave seven; the removal of the unknown row 99 took nothing with
  // it.
  EXPECT_EQ(Participants(server).size(), 7u);
}

TEST(TeilnehmerAnTermin, WritesTheDatabaseRefusesAreReportedAsLocked) {
  TTestServer server(ParticipantsSeed);
  // The triggers make the database abort each insert, update and delete on the table, which plays
  // the part of a lock. They are created after the server is set up because the seed's own inserts
  // would otherwise be aborted too.
  server.Home().Exec(
      "CREATE TRIGGER SperreNeu BEFORE INSERT ON TerminTeilnehmer BEGIN SELECT RAISE(ABORT, "
      "'gesperrt'); END;"
      "CREATE TRIGGER SperreAenderung BEFORE UPDATE ON TerminTeilnehmer BEGIN SELECT "
      "RAISE(ABORT, 'gesperrt'); END;"
      "CREATE TRIGGER SperreLoeschen BEFORE DELETE ON TerminTeilnehmer BEGIN SELECT "
      "RAISE(ABORT, 'gesperrt'); END;");
  const auto before = Participants(server);

  auto r = server.PostForm(Path, {{"TeilnehmerInfo", NewParticipant().dump()}}, AdminAuth());
  // A refused write is still answered with status 200; the refusal is told only in the envelope.
  ASSERT_EQ(r.Status, 200) << r.Body;
  auto expected = Envelope(LockedMessage("1"), true);
  // No row was created, so the new ID is reported as 0. The key is present even on refusal.
  expected["NeueIDVomServer"] = 0;
  EXPECT_EQ(Reply(r), nlohmann::json::array({expected}));

  const nlohmann::json change = {
      {"ID", "2"}, {"TerminID", 1}, {"TeilnehmerStatusID", "1"}, {"Bemerkung", "x"}};
  r = server.PutForm(Path, {{"TeilnehmerInfo", change.dump()}}, AdminAuth());
  // The row being changed is 2, but the message names appointment 1, taken from the request's
  // TerminID.
  EXPECT_EQ(Reply(r), nlohmann::json::array({Envelope(LockedMessage("1"), true)}));
  // The appointment is needed only for the message of a refused change.
  auto withoutTermin = change;
  withoutTermin.erase("TerminID");
  r = server.PutForm(Path, {{"TeilnehmerInfo", withoutTermin.dump()}}, AdminAuth());
  EXPECT_EQ(r.Status, 500);
  EXPECT_EQ(r.Body,
            "Internal server error: [Exception] Der Wert \"TerminID\" fehlt im JSON-Objekt.");

  // The ID line of a refused removal names the participant row.
  r = server.Delete(Path + "/4", AdminAuth());
  EXPECT_EQ(Reply(r),
            nlohmann::json::array({Envelope(
                "Folgender Termin wurde nicht gelöscht, da der Termin auf dem Server gesperrt "
                "ist. In Kürze erfolgt ein weiterer Versuch. " +
                    LfCr + LfCr + "ID: 4" + LfCr + "Betreff: Gruppe" + LfCr +
                    "Von: 05.03.2024 10:00:00" + LfCr + "Bis: 05.03.2024 11:30:00",
                true)}));
  // One comparison covers all the refused requests above: had one of them got through, the rows
  // would differ from the snapshot.
  EXPECT_EQ(Participants(server), before);
}

TEST(TeilnehmerAnTermin, BadInputFailsWithTheErrorReplyAndWritesNothing) {
  TTestServer server(ParticipantsSeed);
  const auto before = Participants(server);
  // Each call starts from a fresh valid request and spoils one key, so the expected message can
  // come only from that key.
  auto with = [](const char* key, nlohmann::json value) {
    auto info = NewParticipant();
    info[key] = std::move(value);
    return info.dump();
  };
  auto without = [](const char* key) {
    auto info = NewParticipant();
    info.erase(key);
    return info.dump();
  };
  struct Case {
    std::string info, body;
  };
  // A missing key gives an [Exception] that names it, while a value that is not a whole number
  // gives an [EConvertError] that quotes it. "1,5" is rejected, not rounded or cut to 1.
  const std::vector<Case> posts = {
      {"{", "[Exception] Ungültiges JSON-Objekt"},
      {without("TeilnehmerArtID"),
       "[Exception] Der Wert \"TeilnehmerArtID\" fehlt im JSON-Objekt."},
      {without("Bemerkung"), "[Exception] Der Wert \"Bemerkung\" fehlt im JSON-Objekt."},
      {with("TerminID", "eins"), "[EConvertError] 'eins' ist kein gültiger Integerwert"},
      {with("TeilnehmerStatusID", "1,5"), "[EConvertError] '1,5' ist kein gültiger Integerwert"},
  };
  for (const auto& c : posts) {
    const auto r = server.PostForm(Path, {{"TeilnehmerInfo", c.info}}, AdminAuth());
    EXPECT_EQ(r.Status, 500) << c.info;
    // The cases hold only the part after the common prefix, which is added here.
    EXPECT_EQ(r.Body, "Internal server error: " + c.body) << c.info;
  }
  // The same rules apply to a change, where ID is required as well. Each object is wrong in one
  // place only.
  const std::vector<Case> puts = {
      {R"({"TeilnehmerStatusID":"1","Bemerkung":""})",
       "[Exception] Der Wert \"ID\" fehlt im JSON-Objekt."},
      {R"({"ID":"zwei","TeilnehmerStatusID":"1","Bemerkung":""})",
       "[EConvertError] 'zwei' ist kein gültiger Integerwert"},
      {R"({"ID":"2","TeilnehmerStatusID":"x","Bemerkung":""})",
       "[EConvertError] 'x' ist kein gültiger Integerwert"},
  };
  for (const auto& c : puts) {
    const auto r = server.PutForm(Path, {{"TeilnehmerInfo", c.info}}, AdminAuth());
    EXPECT_EQ(r.Status, 500) << c.info;
    EXPECT_EQ(r.Body, "Internal server error: " + c.body) << c.info;
  }
  // Checked once after all bad requests, since a single stray insert or update would already make
  // the rows differ.
  EXPECT_EQ(Participants(server), before);
  // The body is valid, so only the absent login can explain the 403.
  EXPECT_EQ(server.PostForm(Path, {{"TeilnehmerInfo", NewParticipant().dump()}}).Status, 403);
}

}  // namespace
}  // namespace Qvz::Testing
