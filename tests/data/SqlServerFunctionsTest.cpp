// SQL Server's date functions on the embedded database, so that statements keep the text
// SQL Server reads.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "data/Query.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

// Rows are read in ID order and matched by position against the expected pairs, so the three dated
// rows must come before the NULL one.
TEST(SqlServerFunctions, YearAndMonthOfStoredDateTimes) {
  Testing::TTestHome home(R"(
CREATE TABLE Probe (ID INTEGER PRIMARY KEY, Datum DATETIME);
INSERT INTO Probe VALUES (1, '2024-03-05 10:00:00'), (2, '1999-12-31 23:59:59.999'),
  (3, '2025-01-01'), (4, NULL);
)");
  TQvzADOQuery q(home.Connect("SQLite"));
  q.SetSQL("SELECT ID, YEAR(Datum) AS Jahr, MONTH(Datum) AS Monat FROM Probe ORDER BY ID");
  // SQLite gives a computed column no declared type, so the test names it before the query opens.
  q.DeclareFieldType("Jahr", TFieldType::ftInteger);
  q.DeclareFieldType("Monat", TFieldType::ftInteger);
  q.Open();
  // Row 2 lies a millisecond before the new year: rounded up to whole seconds it would read 2000
  // and 1.
  const std::vector<std::pair<int, int>> expected = {{2024, 3}, {1999, 12}, {2025, 1}};
  for (const auto& [jahr, monat] : expected) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("Jahr").AsInteger(), jahr) << q.FieldByName("ID").AsInteger();
    EXPECT_EQ(q.FieldByName("Monat").AsInteger(), monat) << q.FieldByName("ID").AsInteger();
    q.Next();
  }
  // The fourth row is still there: a NULL date yields NULL, neither an error nor 0.
  ASSERT_FALSE(q.Eof());
  EXPECT_TRUE(q.FieldByName("Jahr").IsNull());
  EXPECT_TRUE(q.FieldByName("Monat").IsNull());
}

TEST(SqlServerFunctions, GetDateIsTheLocalTimeNow) {
  Testing::TTestHome home;
  TQvzADOQuery q(home.Connect("SQLite"));
  // Taken before the query, and Now() again after it, so the two bracket the database's clock
  // reading.
  const TDateTime before = Now();
  q.SetSQL("SELECT GETDATE() AS Jetzt, YEAR(GETDATE()) AS Jahr");
  q.DeclareFieldType("Jetzt", TFieldType::ftDateTime);
  q.DeclareFieldType("Jahr", TFieldType::ftInteger);
  q.Open();
  const TDateTime jetzt = q.FieldByName("Jetzt").AsDateTime();
  // The text holds milliseconds: allow for their rounding.
  EXPECT_GE(jetzt.Value, before.Value - 0.001 / 86400);
  // Value counts days, so 0.001 / 86400 is one millisecond.
  EXPECT_LE(jetzt.Value, Now().Value + 0.001 / 86400);
  EXPECT_EQ(q.FieldByName("Jahr").AsInteger(), DecodeDateTime(jetzt).Year);
}

TEST(SqlServerFunctions, TextThatIsNoDateIsAnError) {
  Testing::TTestHome home;
  TQvzADOQuery q(home.Connect("SQLite"));
  // The second text has the shape of a date, but month 13: merely cutting out the digits would
  // return 13 instead of failing.
  for (const char* sql : {"SELECT YEAR('kein Datum') AS Jahr", "SELECT MONTH('2024-13-01') AS M"}) {
    q.SetSQL(sql);
    EXPECT_THROW(q.Open(), EDatabaseError) << sql;
  }
}

}  // namespace
}  // namespace Qvz::Data
