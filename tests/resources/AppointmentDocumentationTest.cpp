// Documentation entries of participants: listed per period, created, changed and cleared,
// and the documentation kinds of the appointment types.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Kind 1 is offered by types 1 and 10, kind 2 by type 1, kind 3 by type 3, kind 4 by none.
// Appointment 1 starts at the period's end and has user 102 and client 102; appointment 2 has
// client 102 only (a client of the user's number), appointment 3 lies before the period.
const std::string DocumentationSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO teDokuArten (ID, Bezeichnung, Typ) VALUES (1, ' Unterschrift ', 1), (2, 'Foto', 2), (3, 'Bericht', 3), (4, 'Notiz', 4);
INSERT INTO teDokuArtenAnTerminarten (DokuArtID, TerminArtID) VALUES (1, 1), (1, 10), (2, 1), (3, 3);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES
  (1, '2024-03-05 10:00:00', '2024-03-05 11:00:00', 'Gruppe', 1),
  (2, '2024-03-05 08:00:00', '2024-03-05 09:00:00', 'Einzel', 1),
  (3, '2024-03-03 23:59:59', '2024-03-04 01:00:00', 'Nacht', 1);
INSERT INTO TerminTeilnehmer (ID, TerminID, TeilnehmerID, TeilnehmerArt) VALUES
  (1, 1, 102, 2), (2, 1, 102, 1), (3, 2, 102, 1), (4, 3, 102, 2);
INSERT INTO teDokuArtenAnTerminTeilnehmern (ID, DokuArtID, TerminTeilnehmerID, Bemerkung, Bild, ErstelltVon, ErstelltAm) VALUES
  (1, 1, 1, ' unterschrieben ', X'01', 102, '2024-03-05 10:30:00'),
  (2, 2, 2, 'Foto', NULL, 102, '2024-03-05 11:00:00'),
  (3, 4, 2, 'ohne Terminart', NULL, 102, '2024-03-05 11:00:00'),
  (4, 1, 3, 'Client 102', NULL, 102, '2024-03-05 11:00:00'),
  (5, 1, 4, 'davor', NULL, 102, '2024-03-04 00:00:00');
)";

const std::string Path = "/rest/default/TerminTeilnehmerDokuArten";
// The upper bound is the very second at which appointment 1 starts, so listing its entries shows
// that the end is inclusive. What counts is the start of the appointment, not ErstelltAm: entries
// 1 and 2 were created at 10:30 and 11:00, after the period, and are listed. Entry 5 was created
// exactly at the lower bound, but its appointment began a second earlier, so it stays out.
const std::string Period = "/102/2024-03-04T00:00:00/2024-03-05T10:00:00";

// The ordered JSON type keeps keys in the order of the reply, and its comparison is sensitive to
// that order, so tests that compare the result also check the key order. The expectations here do
// not stop the test; a body that is no JSON then makes the parse throw, which fails it.
nlohmann::ordered_json List(TTestServer& server) {
  const auto r = server.Get(Path + Period, AdminAuth());
  EXPECT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  return nlohmann::ordered_json::parse(r.Body);
}

// Reply of a change or a clearing that raised no error. It is compared as text, so key order and
// spacing count; creating an entry answers with a further key for the new ID.
std::string Envelope() { return R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0"}])"; }

// Reads the table directly, past the server's list, to show what was really stored. The order by
// ID lets callers take the first row as entry 1 and the last as the newest. hex gives an empty
// text for a NULL picture as well as for an empty one, so the two look alike here.
std::vector<std::vector<std::string>> Entries(TTestServer& server) {
  return server.Home().Rows(
      "SELECT ID, DokuArtID, TerminTeilnehmerID, Bemerkung, hex(Bild), ErstelltVon, "
      "ErstelltAm || '' FROM teDokuArtenAnTerminTeilnehmern ORDER BY ID");
}

TEST(TerminTeilnehmerDokuArten, ListsTheEntriesOfTheUsersAppointments) {
  // Entry 2 hangs on the client's row of appointment 1 and is still expected: the user has to take
  // part in the appointment, not own the entry. Kind 1 is linked to types 1 and 10, yet entry 1
  // must appear once, so links to other types may not multiply the rows.
  TTestServer server(DocumentationSeed);
  // Entry 3's kind is linked to no type; entry 4 belongs to an appointment of client 102.
  EXPECT_EQ(List(server), nlohmann::ordered_json::parse(R"([
    {"ID":"1","TerminTeilnehmerID":"1","Bezeichnung":"Unterschrift","Bemerkung":"unterschrieben","DokuArtID":"1","Typ":"1","ErstelltVon":"102","ErstelltAm":"05.03.2024 10:30:00"},
    {"ID":"2","TerminTeilnehmerID":"2","Bezeichnung":"Foto","Bemerkung":"Foto","DokuArtID":"2","Typ":"2","ErstelltVon":"102","ErstelltAm":"05.03.2024 11:00:00"}
  ])"));
  // User 103 has no participant row in the seed, so even a period full of appointments gives an
  // empty array.
  EXPECT_EQ(server.Get(Path + "/103/2024-03-04T00:00:00/2024-03-05T10:00:00", AdminAuth()).Body,
            "[]");
  EXPECT_EQ(server.Get(Path + "/102/2024-03-06T00:00:00/2024-03-07T00:00:00", AdminAuth()).Body,
            "[]");
}

TEST(TerminTeilnehmerDokuArten, CreatedChangedAndClearedEntries) {
  TTestServer server(DocumentationSeed);
  // Numbers are sent once as a JSON number and otherwise as text, and both forms must be accepted.
  // The time comes without seconds: 12:00 is stored as 12:00:00.
  const nlohmann::json neu = {{"DokuArtID", 2},
                              {"TerminTeilnehmerID", "1"},
                              {"Bemerkung", " Foto "},
                              {"ErstelltVon", "102"},
                              {"ErstelltAm", "05.03.2024 12:00"}};
  auto r = server.PostForm(Path, {{"DokuArtenInfo", neu.dump()}}, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  // The seed ends with ID 5, so the new row gets 6. The ID is a bare number here, while the list
  // renders its IDs as text.
  EXPECT_EQ(r.Body,
            R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0","NeueIDVomServer":6}])");
  // The stored remark keeps its blanks; the list trims them.
  EXPECT_EQ(Entries(server).back(),
            (std::vector<std::string>{"6", "2", "1", " Foto ", "", "102", "2024-03-05 12:00:00"}));
  // Two entries were listed before. The new one counts because its kind 2 is linked to type 1, the
  // type of appointment 1.
  EXPECT_EQ(List(server).size(), 3u);

  // DokuArtID 1 is sent on purpose although the entry has kind 2: the update must ignore it. The
  // participant is left out, so a change does not require it.
  const nlohmann::json change = {{"ID", "6"},
                                 {"Bemerkung", "Foto vom Whiteboard"},
                                 {"ErstelltVon", 103},
                                 {"ErstelltAm", "05.03.2024 12:05:00"},
                                 {"DokuArtID", "1"}};
  r = server.PutForm(Path, {{"DokuArtenInfo", change.dump()}}, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, Envelope());
  // Kind and participant stay.
  EXPECT_EQ(Entries(server).back(), (std::vector<std::string>{"6", "2", "1", "Foto vom Whiteboard",
                                                              "", "103", "2024-03-05 12:05:00"}));

  // Deleting keeps the row. Its ID, kind and participant remain, while remark and picture are
  // emptied, the author becomes 0 and the date 1900-01-01; the picture X'01' of entry 1 therefore
  // reads as an empty text afterwards.
  r = server.Delete(Path + "/1", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, Envelope());
  EXPECT_EQ(Entries(server)[0],
            (std::vector<std::string>{"1", "1", "1", "", "", "0", "1900-01-01 00:00:00"}));
  // A cleared entry is still listed.
  const auto cleared = List(server)[0];
  EXPECT_EQ(cleared.at("Bemerkung"), "");
  EXPECT_EQ(cleared.at("ErstelltVon"), "0");
  // A time of midnight is left out of the rendering, so 1900-01-01 00:00:00 appears as the date
  // alone.
  EXPECT_EQ(cleared.at("ErstelltAm"), "01.01.1900");

  // IDs that no row has change nothing and answer alike.
  auto unknown = change;
  unknown["ID"] = 99;
  EXPECT_EQ(server.PutForm(Path, {{"DokuArtenInfo", unknown.dump()}}, AdminAuth()).Body,
            Envelope());
  EXPECT_EQ(server.Delete(Path + "/99", AdminAuth()).Body, Envelope());
  // Five seeded rows plus the created one. The cleared row still counts, and the change to ID 99
  // has not inserted anything.
  EXPECT_EQ(Entries(server).size(), 6u);
}

TEST(TerminTeilnehmerDokuArten, BadInputFailsWithTheErrorReplyAndWritesNothing) {
  TTestServer server(DocumentationSeed);
  // Snapshot for the comparison after the loop: a rejected request may neither add a row nor alter
  // one, even if some of its values were valid.
  const auto before = Entries(server);
  struct Case {
    std::string method, info, body;
  };
  // Each case breaks one thing, so the message can be tied to it. An array is valid JSON but not
  // an object; an empty text is not read as the number 0. Dates in the body use the German form,
  // so 2024-03-05 is refused here although the path of the list takes that form, and 32.03.2024
  // fails because the day does not exist.
  const std::vector<Case> cases = {
      {"POST", "[]", "[Exception] Ungültiges JSON-Objekt"},
      {"POST", R"({"DokuArtID":1,"TerminTeilnehmerID":1,"Bemerkung":"","ErstelltVon":1})",
       "[Exception] Der Wert \"ErstelltAm\" fehlt im JSON-Objekt."},
      {"POST",
       R"({"DokuArtID":"x","TerminTeilnehmerID":1,"Bemerkung":"","ErstelltVon":1,"ErstelltAm":"05.03.2024"})",
       "[EConvertError] 'x' ist kein gültiger Integerwert"},
      {"POST",
       R"({"DokuArtID":1,"TerminTeilnehmerID":1,"Bemerkung":"","ErstelltVon":"","ErstelltAm":"05.03.2024"})",
       "[EConvertError] '' ist kein gültiger Integerwert"},
      {"POST",
       R"({"DokuArtID":1,"TerminTeilnehmerID":1,"Bemerkung":"","ErstelltVon":1,"ErstelltAm":"2024-03-05"})",
       "[EConvertError] '2024-03-05' ist kein gültiges Datum und Zeit"},
      {"PUT", R"({"Bemerkung":"","ErstelltVon":1,"ErstelltAm":"05.03.2024"})",
       "[Exception] Der Wert \"ID\" fehlt im JSON-Objekt."},
      {"PUT", R"({"ID":1,"Bemerkung":"","ErstelltVon":1,"ErstelltAm":"32.03.2024"})",
       "[EConvertError] '32.03.2024' ist kein gültiges Datum und Zeit"},
  };
  for (const auto& c : cases) {
    const auto r = c.method == "POST"
                       ? server.PostForm(Path, {{"DokuArtenInfo", c.info}}, AdminAuth())
                       : server.PutForm(Path, {{"DokuArtenInfo", c.info}}, AdminAuth());
    // The loop goes on after a mismatch, so one run shows every failing case; the sent text is
    // added to the message to tell them apart.
    EXPECT_EQ(r.Status, 500) << c.info;
    EXPECT_EQ(r.Body, "Internal server error: " + c.body) << c.info;
  }
  EXPECT_EQ(Entries(server), before);
  EXPECT_EQ(server.Delete(Path + "/1").Status, 403);
}

TEST(TerminArtDokuArten, KindsOfEachAppointmentType) {
  TTestServer server(DocumentationSeed);
  // Adds a second row for a link the seed already has, so that a plain select over the link table
  // would give five rows instead of four.
  server.Home().Exec(
      "INSERT INTO teDokuArtenAnTerminarten (DokuArtID, TerminArtID) VALUES (2, 1);");
  const auto r = server.Get("/rest/default/TerminArtDokuArten", AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  auto links = nlohmann::ordered_json::parse(r.Body);
  // The order of the reply is not part of the expectation. The IDs are texts and compare as such,
  // which suits these values: type 1 comes before type 10 as text too. Kind 4 has no link and
  // therefore must not appear.
  std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a.at("DokuArtID"), a.at("TerminArtID")) <
           std::make_pair(b.at("DokuArtID"), b.at("TerminArtID"));
  });
  // The link of kind 2 to type 1, stored twice, is listed once.
  EXPECT_EQ(links, nlohmann::ordered_json::parse(R"([
    {"Bezeichnung":"Unterschrift","Typ":"1","DokuArtID":"1","TerminArtID":"1"},
    {"Bezeichnung":"Unterschrift","Typ":"1","DokuArtID":"1","TerminArtID":"10"},
    {"Bezeichnung":"Foto","Typ":"2","DokuArtID":"2","TerminArtID":"1"},
    {"Bezeichnung":"Bericht","Typ":"3","DokuArtID":"3","TerminArtID":"3"}
  ])"));
}

TEST(TerminTeilnehmerDokuArten, TheDemoGroupOfATherapistIsDocumented) {
  // Runs on the demo database instead of the seed above. The three entries, the author 103 and the
  // formula result 2 all rest on rows of that script, so a change there can require a change here.
  TTestServer server(ReadFile(std::filesystem::path(SourceDir()) / "db" / "demo.sql"));
  // Spans a whole century, so the test does not depend on the exact dates of the demo rows. The
  // same suffix serves both the entries and the participants.
  const std::string period = "/103/2000-01-01T00:00:00/2100-01-01T00:00:00";
  const auto entries = nlohmann::json::parse(server.Get(Path + period, AdminAuth()).Body);
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& e : entries) EXPECT_EQ(e.at("ErstelltVon"), "103");
  const auto participants = nlohmann::json::parse(
      server.Get("/rest/default/TeilnehmerAnTermin" + period, AdminAuth()).Body);
  EXPECT_NE(std::find_if(participants.begin(), participants.end(),
                         [](const auto& p) { return p.at("Name") == "Keller"; }),
            participants.end());
  // The group's formula counts the clients who attended.
  const nlohmann::json info = {{"ID", 3},
                               {"GeaendertAm", "01.01.2030 12:00:00"},
                               {"Bemerkung", "Thema: Umgang mit Craving"},
                               {"DatVon", "01.01.2030 10:00"},
                               {"DatBis", "01.01.2030 11:30"},
                               {"Betreff", "Gruppe Rückfallprävention"},
                               {"Ort", "Gruppenraum"},
                               {"GeaendertVon", "103"}};
  // The full update is what makes the server evaluate the formula of the appointment's type; the
  // result is then read from the table because the reply does not carry it.
  const auto r = server.PutForm("/rest/default/Termin", {{"TerminInfo", info.dump()}}, AdminAuth());
  EXPECT_EQ(r.Body, Envelope());
  EXPECT_EQ(server.Home().Rows("SELECT FormelErgebnis FROM Termine WHERE ID = 3")[0][0], "2");
}

}  // namespace
}  // namespace Qvz::Testing
