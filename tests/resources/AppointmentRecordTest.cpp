// The appointment and participant row objects and the text helpers of the appointment
// resource.
#include <gtest/gtest.h>

#include <set>

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "data/Connection.h"
#include "resources/appointments/DBTermin.h"
#include "resources/appointments/Termin.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using Models::TDBObject;
using Models::TDBTermin;
using Models::TDBTerminTeilnehmer;
using Models::TKalenderType;
using Models::Termin::TTermin;

// Appointment 1 has two staff rows for 102 and one client row for 7. Appointment 2 has no
// participants, and appointment 3 points to type 77, which has no row. Tests rely on these gaps,
// and on four participant rows when they expect 5 as the next ID.
const char* kSeed = R"(
INSERT INTO m0TerminArten (ID, Prioritaet, AbwArt, Aktiv) VALUES (1, 3, 2, 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, ErfasstVon, Color, TerminArtID, GeaendertAm) VALUES (1, '2024-03-05 09:00:00', '2024-03-05 10:00:00', 'Gruppe', 'Notiz', 'Raum 1', 101, 255, 1, '2024-03-04 17:30:00');
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (2, '2024-03-06 09:00:00', '2024-03-06 10:00:00', 'Ohne Teilnehmer', 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, TerminArtID) VALUES (3, '2024-03-06 09:00:00', '2024-03-06 10:00:00', 'Typ fehlt', 77);
INSERT INTO TerminTeilnehmer (ID, TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID, Bemerkung) VALUES (1, 1, 102, 2, 1, 'erste');
INSERT INTO TerminTeilnehmer (ID, TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID, Bemerkung) VALUES (2, 1, 7, 1, 3, '');
INSERT INTO TerminTeilnehmer (ID, TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID, Bemerkung) VALUES (3, 1, 102, 2, 2, 'zweite');
INSERT INTO TerminTeilnehmer (ID, TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID, Bemerkung) VALUES (4, 3, 5, 1, 1, '');
)";

class AppointmentRecords : public ::testing::Test {
 protected:
  // The connection is opened on the database file that home has just created. release() hands the
  // opened connection to the shared pointer, which then owns it and is passed to the record
  // objects.
  AppointmentRecords()
      : home(kSeed),
        connection(Data::OpenConnection(
                       {"SQLite", home.DatabasePath().string(), Data::TDialectKind::SQLite})
                       .release()) {}
  // home must stay declared before connection: members are initialised in this order and
  // connection needs the path from home. Destruction runs in reverse, so the fixture lets go of
  // its connection before home goes away.
  TTestHome home;
  std::shared_ptr<Data::TADOConnection> connection;
};

TEST_F(AppointmentRecords, LoadFromIDReadsTheRowOrLeavesEverythingEmpty) {
  TDBTermin termin(connection);
  termin.LoadFromID(1);
  EXPECT_EQ(termin.ID(), 1);
  EXPECT_EQ(termin.Betreff, "Gruppe");
  EXPECT_EQ(termin.Bemerkung, "Notiz");
  EXPECT_EQ(termin.Ort, "Raum 1");
  EXPECT_EQ(termin.ErfasstVon, 101);
  EXPECT_EQ(termin.Farbe, 255);
  EXPECT_EQ(termin.TerminArtID, 1);
  EXPECT_EQ(termin.DatVon, EncodeDateTime({2024, 3, 5, 9, 0, 0, 0}));
  EXPECT_EQ(termin.GeaendertAm, EncodeDateTime({2024, 3, 4, 17, 30, 0, 0}));
  // The same object is used again, so a failed load has to clear what row 1 left behind.
  // Afterwards an ID of 0 is the sign that no row was found.
  termin.LoadFromID(99);
  EXPECT_EQ(termin.ID(), 0);
  EXPECT_EQ(termin.Bemerkung, "");
  EXPECT_EQ(termin.GeaendertAm, TDateTime(0));
}

TEST_F(AppointmentRecords, ParticipantListWithKindsAndLookups) {
  TDBTermin termin(connection);
  // The list is filled from the given appointment ID without loading the appointment first.
  termin.GetAlleTerminTeilnehmer(1);
  ASSERT_EQ(termin.AnzahlTeilnehmer(), 3);
  // A set is used because the order of the list is not promised; the three remarks are distinct,
  // so none can hide another.
  std::set<std::string> bemerkungen;
  for (int i = 0; i < termin.AnzahlTeilnehmer(); ++i)
    bemerkungen.insert(termin.Teilnehmer(i).Bemerkung());
  EXPECT_EQ(bemerkungen, (std::set<std::string>{"erste", "", "zweite"}));
  // Two staff rows of 102: the later one in the list.
  TDBTerminTeilnehmer* found = termin.GetTeilnehmerByIDAndArt(102, TKalenderType::ktBenutzer);
  ASSERT_NE(found, nullptr);
  // The position of the later row is worked out from the list itself instead of assuming that row
  // 3 comes last.
  int last = -1;
  for (int i = 0; i < termin.AnzahlTeilnehmer(); ++i)
    if (termin.Teilnehmer(i).TeilnehmerID() == 102) last = i;
  // The addresses are compared, so the lookup must return the element held in the list, not a
  // copy.
  EXPECT_EQ(found, &termin.Teilnehmer(last));
  EXPECT_EQ(termin.GetTeilnehmerByIDAndArt(7, TKalenderType::ktKlient)->TeilnehmerstatusID(), 3);
  // ID and kind must both match: participant 7 exists, but only as a client.
  EXPECT_EQ(termin.GetTeilnehmerByIDAndArt(7, TKalenderType::ktBenutzer), nullptr);
  try {
    // With three participants the valid indexes are 0 to 2, so the count itself is the first one
    // outside. The test must go through GetTeilnehmer to see the range error.
    termin.GetTeilnehmer(termin.AnzahlTeilnehmer());
    ADD_FAILURE() << "no range error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Listenindex überschreitet das Maximum (3)");
  }
  EXPECT_THROW(termin.GetTeilnehmer(-1), EListError);

  TDBTermin ohne(connection);
  ohne.GetAlleTerminTeilnehmer(2);
  EXPECT_EQ(ohne.AnzahlTeilnehmer(), 0);
  // The type table is joined: an appointment whose type is gone keeps its participants.
  TDBTermin typFehlt(connection);
  typFehlt.GetAlleTerminTeilnehmer(3);
  EXPECT_EQ(typFehlt.AnzahlTeilnehmer(), 1);
}

TEST_F(AppointmentRecords, ParticipantKindFromItsOrdinal) {
  // Values outside 1 to 3, on either side, become ktUnknown instead of being cast to a kind that
  // does not exist.
  const std::vector<std::pair<int, TKalenderType>> cases = {
      {0, TKalenderType::ktUnknown},  {1, TKalenderType::ktKlient},
      {2, TKalenderType::ktBenutzer}, {3, TKalenderType::ktEinrichtung},
      {4, TKalenderType::ktUnknown},  {-1, TKalenderType::ktUnknown}};
  for (const auto& [ordinal, kind] : cases)
    EXPECT_EQ(TDBTermin::GetTeilnehmerArt(ordinal), kind) << ordinal;
}

TEST_F(AppointmentRecords, ParticipantEditPostAndInsertThroughTheRecordBase) {
  auto t = TDBObject::Create<TDBTerminTeilnehmer>(connection);
  t->LoadFromID(2);
  // The order is load, Edit, set the fields, then Post, which writes the row.
  t->Edit();
  t->SetTeilnehmerstatusID(1);
  t->SetBemerkung("doch erschienen");
  t->Post();
  EXPECT_EQ(t->Bemerkung(), "doch erschienen");
  // The row is read back through home, not through the object, to show that Post reached the
  // database. TeilnehmerArt was not set and keeps its 1.
  EXPECT_EQ(home.Rows("SELECT TeilnehmerstatusID, Bemerkung, TeilnehmerArt FROM TerminTeilnehmer "
                      "WHERE ID = 2"),
            (std::vector<std::vector<std::string>>{{"1", "doch erschienen", "1"}}));

  // The same object goes on to create a new row, so Insert must detach it from row 2; otherwise
  // Post would overwrite that one.
  t->Insert();
  t->SetTerminID(2);
  t->SetTeilnehmerID(103);
  t->SetTeilnehmerstatusID(0);
  t->Post();
  // After Post the object knows the ID the database gave it, 5 after the four seeded rows.
  EXPECT_EQ(t->ID(), 5);
  EXPECT_EQ(t->TerminID(), 2);
  EXPECT_EQ(home.Rows("SELECT TerminID, TeilnehmerID FROM TerminTeilnehmer WHERE ID = 5"),
            (std::vector<std::vector<std::string>>{{"2", "103"}}));
}

TEST(TerminTexts, CombinedDocumentationAndAppointmentBlock) {
  TTestHome home;
  std::shared_ptr<Data::TADOConnection> c(
      Data::OpenConnection({"SQLite", home.DatabasePath().string(), Data::TDialectKind::SQLite})
          .release());
  // No row is loaded; the function under test gets its server text from the Bemerkung set by hand.
  TDBTermin server(c);
  server.Bemerkung = "Vom Server";
  EXPECT_EQ(TTermin::GetKombinierteDokumentation("Aus der App", server,
                                                 EncodeDateTime({2024, 3, 5, 14, 7, 9, 0})),
            "Vom Server\n\rErgänzung aus der App vom 05.03.2024 14:07:09: \n\rAus der App");
  server.Bemerkung.clear();
  // Midnight is written as a date without a time. With both texts empty, the separators and the
  // heading line still appear.
  EXPECT_EQ(TTermin::GetKombinierteDokumentation("", server, EncodeDate(2024, 3, 5)),
            "\n\rErgänzung aus der App vom 05.03.2024: \n\r");

  std::string info;
  // The result replaces the content of info. A numeric ID is written as text, and there is no line
  // break after the last entry.
  Models::Termin::GetTerminInformationen(nlohmann::ordered_json{{"ID", 17},
                                                                {"Betreff", "Gruppe"},
                                                                {"DatVon", "05.03.2024 10:00"},
                                                                {"DatBis", "05.03.2024 11:00"}},
                                         info);
  EXPECT_EQ(info, "ID: 17\n\rBetreff: Gruppe\n\rVon: 05.03.2024 10:00\n\rBis: 05.03.2024 11:00");
  // The object has only an ID, and a missing entry raises an exception instead of leaving a gap in
  // the text.
  EXPECT_THROW(Models::Termin::GetTerminInformationen(nlohmann::ordered_json{{"ID", 1}}, info),
               Exception);
}

TEST(TerminTexts, GuidIsARandomBracedVersion4Guid) {
  const std::string a = TTermin::GetGUID();
  // 32 hex digits, four hyphens and two braces make 38 characters. The check ends the test on
  // failure, because the fixed positions below would otherwise be read outside the string.
  ASSERT_EQ(a.size(), 38u);
  EXPECT_EQ(a.front(), '{');
  EXPECT_EQ(a.back(), '}');
  // Position 0 is the brace, 1 to 8 the first group, 9 a hyphen, 10 to 13 the second group and 14
  // a hyphen. Position 15 therefore starts the third group, where a GUID carries its version.
  EXPECT_EQ(a[15], '4');
  for (std::size_t i : {9u, 14u, 19u, 24u}) EXPECT_EQ(a[i], '-');
  // Hex digits must be upper case.
  EXPECT_EQ(a.find_first_of("abcdef"), std::string::npos);
  EXPECT_NE(a, TTermin::GetGUID());
}

}  // namespace
}  // namespace Qvz::Testing
