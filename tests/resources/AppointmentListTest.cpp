// The appointment list of a user's period and the month overview.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// User 102's week 04.03.2024 to 10.03.2024. Client 102 (kind 1) shares the number.
const std::string ListSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Ort, ErfasstVon, GeaendertVon, Color, ErfasstAm, GeaendertAm, Bemerkung, TerminArtID, Dienstbuch) VALUES (1, '2024-03-04 00:00:00', '2024-03-04 00:00:00', 'Ganztägig', 'Station', 101, NULL, 255, NULL, NULL, NULL, 1, 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Ort, ErfasstVon, GeaendertVon, Color, ErfasstAm, GeaendertAm, Bemerkung, TerminArtID, Dienstbuch) VALUES (2, '2024-03-10 23:59:59', '2024-03-11 00:30:00', 'Am Ende', 'Raum "2"/14', 102, 103, -1, '2024-03-01 08:15:30', '2024-03-02 09:00:00', 'Zeile 1
Zeile 2', 1, 0);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (3, '2024-03-03 23:00:00', '2024-03-04 01:00:00', 'Davor begonnen', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (4, '2024-03-05 08:00:00', '2024-03-05 16:00:00', 'Urlaub', 2);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (5, '2024-03-05 09:00:00', '2024-03-05 10:00:00', 'Des Klienten 102', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (6, '2024-03-05 11:00:00', '2024-03-05 12:00:00', 'Doppelt eingetragen', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (7, '2024-03-11 00:00:00', '2024-03-11 01:00:00', 'Danach', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (8, '2024-03-05 14:00:00', '2024-03-05 15:00:00', 'Anderer Kollege', 1);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (1, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (1, 7, 1);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (2, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (3, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (4, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (5, 102, 1);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (5, 103, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (6, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (6, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (7, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (8, 103, 2);
)";

// Path suffix that follows the user's number. The upper bound is the exact start of appointment 2,
// one second before appointment 7 begins. As this is a plain character pointer, callers wrap the
// text before it in std::string to be able to join the two.
const char* Week = "/2024-03-04T00:00:00/2024-03-10T23:59:59";

// Sorting makes the checks independent of the order of the reply, while duplicates are kept so
// that an appointment listed twice shows up twice. The ID has to be a JSON number: get<int> throws
// on a text, which fails the test.
std::vector<int> IDsOf(const std::string& body) {
  std::vector<int> ids;
  for (const auto& t : nlohmann::json::parse(body)) ids.push_back(t.at("ID").get<int>());
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(TerminList, PeriodBoundsTypeAndStaffRowsOnly) {
  TTestServer server(ListSeed);
  // Only the start of an appointment is held against the period. Appointment 3 reaches into the
  // week but began at 23:00 the evening before, whereas appointment 2 ends after the week and
  // still belongs to it.
  const auto r = server.Get(std::string("/rest/default/Termin/102") + Week, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  // 1 starts at the lower bound, 2 exactly at the upper one; 6 has two rows of the user.
  // Not listed: 3 began before, 4 is an absence, 5 has only the client 102, 7 is after.
  EXPECT_EQ(IDsOf(r.Body), (std::vector<int>{1, 2, 6, 6}));
  // Appointment 5 is found through the staff row of 103, although its other participant is the
  // client numbered 102. Together with the check above, this shows that number and kind have to
  // match in the same row.
  EXPECT_EQ(IDsOf(server.Get(std::string("/rest/default/Termin/103") + Week, AdminAuth()).Body),
            (std::vector<int>{5, 8}));
}

TEST(TerminList, EveryKeyInOrderWithRegionalTextsAndNullRenderings) {
  TTestServer server(ListSeed);
  const auto r =
      server.Get("/rest/default/Termin/102/2024-03-04T00:00:00/2024-03-04T12:00:00", AdminAuth());
  // Midnight is the date alone; NULL GeaendertVon is "0", other NULLs are empty.
  EXPECT_EQ(
      r.Body,
      R"([{"ID":1,"DatVon":"04.03.2024","DatBis":"04.03.2024","Betreff":"Ganzt\u00E4gig",)"
      R"("Ort":"Station","ErfasstVon":"101","GeaendertVon":"0","Farbe":"255","ErfasstAm":"",)"
      R"("GeaendertAm":"","Bemerkung":"","TerminArtID":"1","Dienstbuch":"1","Prioritaet":"3",)"
      R"("TerminArtBemerkung":"Einzelgespr\u00E4ch","Kollidiert":"False"}])");
  // Both bounds are the same second, so the period has no length, and appointment 2 is still found
  // because both ends are inclusive. It supplies what appointment 1 lacks: times other than
  // midnight, a negative colour, quotes, a slash and a line break in the remark.
  const auto end =
      server.Get("/rest/default/Termin/102/2024-03-10T23:59:59/2024-03-10T23:59:59", AdminAuth());
  EXPECT_EQ(end.Body,
            R"([{"ID":2,"DatVon":"10.03.2024 23:59:59","DatBis":"11.03.2024 00:30:00",)"
            R"("Betreff":"Am Ende","Ort":"Raum \"2\"\/14","ErfasstVon":"102","GeaendertVon":"103",)"
            R"("Farbe":"-1","ErfasstAm":"01.03.2024 08:15:30","GeaendertAm":"02.03.2024 09:00:00",)"
            R"("Bemerkung":"Zeile 1\nZeile 2","TerminArtID":"1","Dienstbuch":"0","Prioritaet":"3",)"
            R"("TerminArtBemerkung":"Einzelgespr\u00E4ch","Kollidiert":"False"}])");
}

TEST(TerminList, EmptyPeriodBadDateAndRoles) {
  TTestServer server(ListSeed);
  // A period without appointments is no error: the reply is an empty array.
  EXPECT_EQ(
      server.Get("/rest/default/Termin/102/2023-01-01T00:00:00/2023-01-31T23:59:59", AdminAuth())
          .Body,
      "[]");
  // The path takes dates in the ISO form; the German form, which the replies themselves use, ends
  // in an error.
  const auto bad =
      server.Get("/rest/default/Termin/102/04.03.2024/2024-03-10T00:00:00", AdminAuth());
  EXPECT_EQ(bad.Status, 500);
  // Two ways of being refused: here the request carries no credentials, in the next check it
  // carries those of a user without the needed role.
  EXPECT_EQ(server.Get(std::string("/rest/default/Termin/102") + Week).Status, 403);
  EXPECT_EQ(server.Get(std::string("/rest/default/Termin/102") + Week, UserAuth()).Body,
            "Forbidden");
}

TEST(Monatstermine, OneEntryPerDayOfTheUsersAppointments) {
  // Puts three appointments on the 6th, so that this day would appear three times if the reply
  // were not reduced to one entry per day.
  TTestServer server(ListSeed + R"(
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (20, '2024-03-06 08:00:00', '2024-03-06 09:00:00', 'Früh', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (21, '2024-03-06 13:00:00', '2024-03-06 14:00:00', 'Mittag', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (22, '2024-03-06 17:00:00', '2024-03-06 18:00:00', 'Abend', 1);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (20, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (21, 102, 2);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (22, 102, 2);
)");
  const auto r = server.Get(std::string("/rest/default/Monatstermine/102") + Week, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  // Days 4th (midnight: the date alone), 5th (6 only: 5 is the client's), 6th and 10th.
  std::vector<std::string> tage;
  for (const auto& t : nlohmann::json::parse(r.Body)) {
    // A day object holds nothing but DatVon, unlike the full entries of the appointment list.
    ASSERT_EQ(t.size(), 1u);
    // Cuts the text to the ten characters of the date, because the time given for a day with
    // several appointments is not fixed.
    tage.push_back(t.at("DatVon").get<std::string>().substr(0, 10));
  }
  // Sorting these texts gives the order of the days only because they share month and year; across
  // months the leading day would decide first.
  std::sort(tage.begin(), tage.end());
  EXPECT_EQ(tage,
            (std::vector<std::string>{"04.03.2024", "05.03.2024", "06.03.2024", "10.03.2024"}));
  EXPECT_NE(r.Body.find(R"({"DatVon":"04.03.2024"})"), std::string::npos) << r.Body;
  // The time of the 5th can be fixed because one appointment remains: the absence at 08:00 is left
  // out, and the two rows of the user in appointment 6 still make one entry.
  EXPECT_NE(r.Body.find(R"({"DatVon":"05.03.2024 11:00:00"})"), std::string::npos) << r.Body;
  EXPECT_EQ(server
                .Get("/rest/default/Monatstermine/102/2023-01-01T00:00:00/2023-01-31T00:00:00",
                     AdminAuth())
                .Body,
            "[]");
  // Two appointments of 103 on the 5th: one day object, with the time of either.
  const auto tag = nlohmann::json::parse(
      server
          .Get("/rest/default/Monatstermine/103/2024-03-05T00:00:00/2024-03-05T23:59:59",
               AdminAuth())
          .Body);
  ASSERT_EQ(tag.size(), 1u);
  // Eleven characters include the blank after the date, so a time must follow, be it 09:00 of
  // appointment 5 or 14:00 of appointment 8.
  EXPECT_EQ(tag[0].at("DatVon").get<std::string>().substr(0, 11), "05.03.2024 ");
}

}  // namespace
}  // namespace Qvz::Testing
