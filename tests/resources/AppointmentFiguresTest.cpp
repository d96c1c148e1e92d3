// The figures of an appointment that the formulas of its type read: the statement for SQL
// Server, and the values and kinds the embedded database gives through both sessions.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "resources/appointments/TerminKennzahlen.h"
#include "support/ConnectorTest.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using Models::TerminKennzahlen::KennzahlenStatement;
using Models::TerminKennzahlen::OeffneKennzahlen;

// Repeats the statement's mix of TT and tt, because the test compares the text character by
// character.
std::string Count(const std::string& condition, const std::string& name) {
  return "(Select COUNT(TT.ID) from TerminTeilnehmer tt where t.ID = tt.TerminID and " + condition +
         ") as " + name;
}

TEST(TerminKennzahlen, TheSqlServerStatement) {
  // The column order matters beyond this test: ValuesAndKindsOfTheFigures reads the figures by
  // position. In the duration, the factor slightly above 24 keeps whole minutes from being cut one
  // short. 50 minutes are 0.034722222222222222 days at 18 decimals; times 24 * 60 that stays just
  // below 50 and the cast would give 49, while with 24.0000001 it comes to a little over 50.
  const std::string expected =
      "Select " +
      Count("tt.TeilnehmerArt = 1 and tt.TeilnehmerStatusID = 1", "TeilgenommeneAufenthalte") +
      ", " + Count("tt.TeilnehmerArt = 1 and tt.TeilnehmerStatusID = 2", "AbgesagteAufenthalte") +
      ", " +
      Count("tt.TeilnehmerArt = 1 and tt.TeilnehmerStatusID = 3", "NichtErschieneneAufenthalte") +
      ", " + Count("tt.TeilnehmerArt = 2 and tt.TeilnehmerStatusID = 1", "TeilgenommeneBenutzer") +
      ", " + Count("tt.TeilnehmerArt = 2 and tt.TeilnehmerStatusID = 2", "AbgesagteBenutzer") +
      ", " +
      Count("tt.TeilnehmerArt = 2 and tt.TeilnehmerStatusID = 3", "NichtErschieneneBenutzer") +
      ", " +
      Count("tt.TeilnehmerArt = 3 and tt.TeilnehmerStatusID = 1", "TeilgenommeneEinrichtungen") +
      ", " + Count("tt.TeilnehmerArt = 3 and tt.TeilnehmerStatusID = 2", "AbgesagteEinrichtungen") +
      ", " +
      Count("tt.TeilnehmerArt = 3 and tt.TeilnehmerStatusID = 3", "NichtErschieneneEinrichtungen") +
      ", case when TA.AbwArt in (1, 7, 8) then null else cast(cast(T.DatBis - T.Datvon as "
      "decimal(22,18)) * 24.0000001 * 60 as Int) end as TerminDauer, MengenerfassungMenge as "
      "Menge, case when (Select COUNT(TT.ID) from TerminTeilnehmer tt where t.ID = tt.TerminID "
      "and tt.TeilnehmerArt = 2) < 1 then 0 else 1 end as Mitarbeiter1, case when (Select "
      "COUNT(TT.ID) from TerminTeilnehmer tt where t.ID = tt.TerminID and tt.TeilnehmerArt = 2) "
      "< 2 then 0 else 1 end as Mitarbeiter2, (SELECT TOP 1 case when K.ZeitCode = 'A' then 5 "
      "when K.Zeitcode = 'B' then 10 when K.Zeitcode = 'C' then 15 when K.Zeitcode = 'D' then 20 "
      "when K.Zeitcode = 'E' then 25 when K.Zeitcode = 'F' then 30 when K.Zeitcode = 'G' then 35 "
      "when K.Zeitcode = 'H' then 40 when K.Zeitcode = 'I' then 45 when K.Zeitcode = 'K' then 50 "
      "when K.Zeitcode = 'L' then 60 when K.Zeitcode = 'M' then 75 when K.Zeitcode = 'N' then 90 "
      "when K.Zeitcode = 'P' then 100 when K.Zeitcode = 'Q' then 120 when K.Zeitcode = 'R' then "
      "150 when K.Zeitcode = 'S' then 180 when K.Zeitcode = 'T' then 240 when K.Zeitcode = 'U' "
      "then 300 when K.Zeitcode = 'W' then 360 else 0 end from M0KTLsAnTerminarten K where "
      "K.TerminartID = TA.ID) as KTLZeit from Termine t inner join m0terminarten TA on "
      "t.TerminArtID = TA.ID where t.ID = :TerminID ";
  EXPECT_EQ(KennzahlenStatement(Data::TDialect(Data::TDialectKind::SqlServer)), expected);
}

// Appointment 1 (type 1, KTL code C) runs a second short of 50 minutes across midnight;
// appointment 2 is an absence, whose type has no KTL link; appointment 3 ends 59,5 minutes
// before it starts. Participant 9 is of no kind.
const std::string FiguresSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO Termine (ID, DatVon, Datbis, TerminArtID, MengenerfassungMenge) VALUES
  (1, '2024-03-05 23:40:00', '2024-03-06 00:29:59', 1, 3),
  (2, '2024-03-05 08:00:00', '2024-03-05 16:00:00', 2, NULL),
  (3, '2024-03-05 10:00:00', '2024-03-05 09:00:30', 1, 0);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID) VALUES
  (1, 1, 1, 1), (1, 2, 1, 3), (1, 3, 1, 3), (1, 101, 2, 2), (1, 7, 3, 2), (1, 8, 3, 3), (1, 9, 0, 1);
INSERT INTO M0KTLsAnTerminarten (TerminartID, ZeitCode) VALUES (1, 'C');
)";

using TerminKennzahlenTest = TConnectorTest;

TEST_P(TerminKennzahlenTest, ValuesAndKindsOfTheFigures) {
  TTestHome home(FiguresSeed);
  Data::TQvzADOQuery q(home.Connect(GetParam()));
  struct Case {
    int TerminID;
    std::vector<std::optional<int>> Values;
  };
  // The first nine values count clients, staff and facilities, each as attended, cancelled and
  // absent. Appointment 1 has one staff member, hence 1 and 0 for Mitarbeiter1 and Mitarbeiter2,
  // and its 49 minutes 59 seconds give 49. Appointment 3 gives -59, not -60, as -59.5 is cut
  // towards zero. A type without a KTL link yields NULL rather than 0, because the subquery finds
  // no row.
  const std::vector<Case> cases = {
      {1, {1, 0, 2, 0, 1, 0, 0, 1, 1, 49, 3, 1, 0, 15}},
      {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, std::nullopt, std::nullopt, 0, 0, std::nullopt}},
      {3, {0, 0, 0, 0, 0, 0, 0, 0, 0, -59, 0, 0, 0, 15}},
  };
  for (const auto& c : cases) {
    OeffneKennzahlen(q, c.TerminID);
    ASSERT_EQ(q.RecordCount(), 1u);
    // Stops the test on a different column count, so that the loop below never indexes past either
    // list.
    ASSERT_EQ(q.FieldCount(), c.Values.size());
    for (std::size_t i = 0; i < c.Values.size(); ++i) {
      const auto& f = q.Fields(i);
      // The quantity keeps the kind of its column; counts and minutes are whole numbers.
      EXPECT_EQ(f.DataType(),
                f.FieldName() == "Menge" ? Data::TFieldType::ftFloat : Data::TFieldType::ftInteger)
          << f.FieldName();
      if (c.Values[i])
        EXPECT_EQ(f.AsFloat(), *c.Values[i]) << c.TerminID << " " << f.FieldName();
      else
        EXPECT_TRUE(f.IsNull()) << c.TerminID << " " << f.FieldName();
    }
  }
}

// Leaves the query open on the appointment's row, so a caller can read further figures from it
// without running the statement again.
int Figure(Data::TQvzADOQuery& AQuery, int ATerminID, const char* AFigure) {
  OeffneKennzahlen(AQuery, ATerminID);
  return static_cast<int>(AQuery.FieldByName(AFigure).AsInteger());
}

// Starts every 7 minutes through a day, each with 36 durations of 1 to 599 minutes that
// shift with the start, so that every duration occurs: appointment s * 1000 + d starts
// 7 * s minutes after midnight and lasts d minutes.
int GridDauer(int AStart, int AK) { return 1 + (AStart + 17 * AK) % 599; }

TEST_P(TerminKennzahlenTest, DurationIsTheWholeMinutesFromStartToEnd) {
  // The SQL repeats GridDauer and the loop limits below, and both must change together, because
  // the ID is built from the duration. Start 205 with k = 35 gives 1 + (205 + 595) % 599 = 202, so
  // appointment 205202 runs from 23:55 to 03:17 the next day. IDs stay unique: durations are below
  // 1000, and within one start the 36 steps of 17 reach only 595, short of the modulus.
  TTestHome home(std::string(AppointmentTypesSeed) + R"(
WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < 205),
  k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 35),
  g(s, d) AS (SELECT s.n, 1 + (s.n + 17 * k.n) % 599 FROM s, k)
INSERT INTO Termine (ID, DatVon, Datbis, TerminArtID)
  SELECT s * 1000 + d, datetime('2024-03-05', '+' || (7 * s) || ' minutes'),
    datetime('2024-03-05', '+' || (7 * s + d) || ' minutes'), 1 FROM g;
)");
  Data::TQvzADOQuery q(home.Connect(GetParam()));
  int wrong = 0;
  for (int start = 0; start <= 205; ++start)
    for (int k = 0; k <= 35; ++k) {
      const int dauer = GridDauer(start, k);
      // The counter rises only on a mismatch, as && stops at a correct duration. The first five
      // mismatches are reported one by one, and the rest only show in the total.
      if (Figure(q, start * 1000 + dauer, "TerminDauer") != dauer && ++wrong <= 5)
        ADD_FAILURE() << "start " << 7 * start << " min, " << dauer << " min long";
    }
  EXPECT_EQ(wrong, 0);
}

// Whole minutes elapsed, cut towards zero, also with seconds and milliseconds; a KTL code
// is compared with trailing blanks ignored and without regard to case, as SQL Server does.
TEST_P(TerminKennzahlenTest, DurationWithSecondsAndCodesWithTrailingBlanks) {
  TTestHome home(std::string(AppointmentTypesSeed) + R"(
INSERT INTO Termine (ID, DatVon, Datbis, TerminArtID, MengenerfassungMenge) VALUES
  (1, '2024-03-05 09:00:00', '2024-03-05 09:50:00', 1, 2.5),
  (2, '2024-03-05 09:00:30', '2024-03-05 09:50:00', 10, 0),
  (3, '2024-03-05 09:00:00.000', '2024-03-05 09:49:59.999', 11, 0),
  (4, '2024-03-05 09:00:00.001', '2024-03-05 09:50:00.001', 3, 0),
  (5, '2024-03-05 09:00:00', '2024-03-12 09:00:00', 1, 0),
  (6, '2024-03-05 09:50:00', '2024-03-05 09:00:00.500', 1, 0);
INSERT INTO M0KTLsAnTerminarten (TerminartID, ZeitCode) VALUES (1, 'B '), (10, 'n  '), (11, ' B');
)");
  Data::TQvzADOQuery q(home.Connect(GetParam()));
  struct TCase {
    int TerminID, Dauer;
    std::optional<int> KTLZeit;
  };
  // Appointment 2 lasts 49.5 minutes and its code 'n  ' matches N, giving 90. In 3 the leading
  // blank of ' B' is not ignored, so the code matches nothing and gives 0, whereas type 3 in
  // appointment 4 has no link at all and gives NULL. Appointment 5 spans seven days, 7 * 1440 =
  // 10080. Appointment 6 is -49 minutes 59.5 seconds, which rounding down would turn into -50.
  const TCase cases[] = {
      {1, 50, 10}, {2, 49, 90}, {3, 49, 0}, {4, 50, std::nullopt}, {5, 10080, 10}, {6, -49, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Figure(q, c.TerminID, "TerminDauer"), c.Dauer) << c.TerminID;
    // Reads from the row that Figure has just opened, so it has to follow that call.
    const auto& ktl = q.FieldByName("KTLZeit");
    if (c.KTLZeit)
      EXPECT_EQ(ktl.AsInteger(), *c.KTLZeit) << c.TerminID;
    else
      EXPECT_TRUE(ktl.IsNull()) << c.TerminID;
  }
  // Opened again because the loop ends on appointment 6; the quantity 2.5 must come back with its
  // fraction.
  OeffneKennzahlen(q, 1);
  EXPECT_DOUBLE_EQ(q.FieldByName("Menge").AsFloat(), 2.5);
}

// Supplies the connectors that GetParam() returns, so each TEST_P above runs once per connector.
ZARNIP_INSTANTIATE_ON_CONNECTORS(TerminKennzahlenTest);

}  // namespace
}  // namespace Qvz::Testing
