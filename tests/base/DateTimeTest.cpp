/*
 * Converts calendar dates to day numbers and back, and checks that the two directions agree for
 * every day from 1 January of year 1 to 31 December 9999. Known dates fix the scale and the
 * weekday numbering, the full run then covers the days between them, and the last tests cover
 * refused dates and negative numbers.
 */
#include <gtest/gtest.h>

#include "base/DateTime.h"

namespace Qvz {
namespace {

TEST(DateTime, DayNumbersOfKnownDates) {
  const struct {
    int Year, Month, Day;
    double Number;
    int Weekday;  // 1 = Sunday
  } cases[] = {
      {1, 1, 1, -693593, 2},    {1899, 12, 30, 0, 7},       {1900, 1, 1, 2, 2},
      {1900, 3, 1, 61, 5},      {1970, 1, 1, 25569, 5},     {2000, 2, 29, 36585, 3},
      {2024, 12, 31, 45657, 3}, {9999, 12, 31, 2958465, 6},
  };
  for (const auto& c : cases) {
    const TDateTime date = EncodeDate(c.Year, c.Month, c.Day);
    EXPECT_EQ(date.Value, c.Number) << c.Year << "-" << c.Month << "-" << c.Day;
    EXPECT_EQ(DayOfWeek(date), c.Weekday) << c.Year << "-" << c.Month << "-" << c.Day;
    const TDateParts parts = DecodeDateTime(date);
    EXPECT_EQ(parts.Year, c.Year);
    EXPECT_EQ(parts.Month, c.Month);
    EXPECT_EQ(parts.Day, c.Day);
  }
}

TEST(DateTime, EveryDayRoundTripsAndWeekdaysFollowEachOther) {
  int weekday = DayOfWeek(EncodeDate(1, 1, 1));
  // The bounds are the first and last day of the table above. A double holds whole numbers of this
  // size exactly, so ++n and the comparison lose nothing.
  for (double n = -693593; n <= 2958465; ++n) {
    const TDateParts p = DecodeDateTime(TDateTime(n));
    ASSERT_EQ(EncodeDate(p.Year, p.Month, p.Day).Value, n);
    ASSERT_EQ(DayOfWeek(TDateTime(n)), weekday) << n;
    // Saturday is 7, and 7 % 7 + 1 gives 1, Sunday.
    weekday = weekday % 7 + 1;
  }
}

TEST(DateTime, InvalidDatesAreRefused) {
  const struct {
    int Year, Month, Day;
  } cases[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
               {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2024, 1, 32}, {2024, 1, -1}};
  for (const auto& c : cases)
    EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day)) << c.Year << "-" << c.Month << "-" << c.Day;
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29));
}

TEST(DateTime, TimeOfDayBeforeTheEpochCountsForward) {
  const TDateTime t = EncodeDateTime({1899, 12, 29, 6, 0, 0, 0});
  // The whole part -1 is the day and the fraction's size is the time: 0.25 of a day is 6 hours
  // after midnight of the 29th, not before it.
  EXPECT_DOUBLE_EQ(t.Value, -1.25);
  const TDateParts p = DecodeDateTime(t);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);
}

}  // namespace
}  // namespace Qvz
