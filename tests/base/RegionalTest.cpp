/*
 * Fixes the German text forms of numbers, truth values, dates and times, both for writing and for
 * reading. Tables pair an input with its expected result, where an empty optional stands for text
 * that must be refused. The Try functions report a refusal as an empty result, while their plain
 * counterparts throw EConvertError, and where the message is checked it quotes the refused text.
 * Dates without a full year depend on the current day, so their expected values are computed at
 * run time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

#include "base/Exceptions.h"
#include "base/Regional.h"

namespace Qvz {
namespace {

TEST(Regional, FloatToStr) {
  // Fifteen significant digits are written and trailing zeros dropped, so 0.30000000000000004
  // becomes 0,3. The exponent form begins at 1E15 and is also used for small values: 0.0001 is
  // still written out, 0.00001 is 1E-5. Negative zero loses its sign.
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-2.5, "-2,5"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {123456789012345, "123456789012345"},
      {999999999999999.4, "999999999999999"},
      {1e15, "1E15"},
      {1.5e20, "1,5E20"},
      {0.0001, "0,0001"},
      {0.00012345, "0,00012345"},
      {0.00001, "1E-5"},
      {-1.5e-7, "-1,5E-7"},
      {1e100, "1E100"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Text) << c.Value;
}

TEST(Regional, FloatToStrFixed) {
  // Rounding works on the value at 15 significant digits, not on its binary expansion: 1.005 is
  // stored slightly below the tie, but reads 1.00500000000000 at 15 digits and so gives 1,01. From
  // 1E15 on the exponent form is used and the number of decimals has no effect.
  const struct {
    double Value;
    int Digits;
    const char* Text;
  } cases[] = {
      {8, 2, "8,00"},
      {0, 2, "0,00"},
      {0, 0, "0"},
      {4, 0, "4"},
      {0.125, 2, "0,13"},    // an exact tie goes away from zero
      {-0.125, 2, "-0,13"},  // also below zero
      {2.675, 2, "2,68"},    // binary 2.67499..., seen at 15 digits a tie
      {1.005, 2, "1,01"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {0.4999, 0, "0"},
      {9.995, 2, "10,00"},  // the carry adds a digit
      {-0.001, 2, "0,00"},  // no sign on a rounded zero
      {0.005, 2, "0,01"},
      {0.0004, 2, "0,00"},
      {1.0 / 3, 20, "0,333333333333333000"},  // at most 18 decimals, 15 digits
      {1.0 / 3, -4, "0"},                     // below 0 decimals counts as 0
      {123456789012345.6, 1, "123456789012346,0"},
      {1e16, 2, "1E16"},
      {-2.5e20, 2, "-2,5E20"},
      {std::numeric_limits<double>::infinity(), 2, "INF"},
      {std::nan(""), 2, "NAN"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrFixed(c.Value, c.Digits), c.Text) << c.Value << " " << c.Digits;
}

// Values whose exact expansion has 16 or more significant digits: a tie in the 16th digit goes
// away from zero like every other tie; a value just beside a tie rounds to its nearer side.
TEST(Regional, FloatToStrFixedRoundsExactTiesAwayFromZero) {
  // In 123456789012344.5 the whole part uses up the 15 digits, so the 5 is the 16th and decides:
  // away from zero gives ...345, while rounding to even would give ...344. The requested decimal
  // is then filled with a zero. Where fewer decimals are asked for, a second rounding starts from
  // the 15 digits: 0.000192642211914063 at 17 decimals drops the 3 and ends in 06.
  const struct {
    double Value;
    int Digits;
    const char* Text;
  } cases[] = {
      {123456789012344.5, 1, "123456789012345,0"},
      {123456789012344.5, 0, "123456789012345"},
      {-123456789012344.5, 1, "-123456789012345,0"},
      {123456789012345.5, 1, "123456789012346,0"},       // odd last digit: both rules agree
      {123456789012344.515625, 1, "123456789012345,0"},  // just above the tie
      {123456789012344.484375, 1, "123456789012344,0"},  // just below it
      {999999999999998.5, 1, "999999999999999,0"},
      {999999999999999.5, 1, "1E15"},  // the carry makes 16 digits before the separator
      {12345678901234.25, 1, "12345678901234,3"},
      {-12345678901234.25, 2, "-12345678901234,30"},
      {0.1883697509765625, 15, "0,188369750976563"},
      {-0.1883697509765625, 18, "-0,188369750976563000"},
      {0.0001926422119140625, 18, "0,000192642211914063"},
      {0.0001926422119140625, 17, "0,00019264221191406"},  // the 15 digits end in 3: down
      {0.09418487548828125, 16, "0,0941848754882813"},
      {2.675, 2, "2,68"},  // 2.67499999999999982..., at 15 digits a tie
  };
  // Twenty digits in the failure text tell neighbours such as ...344.5 and ...344.484375 apart;
  // the stream's default of six would print them alike.
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrFixed(c.Value, c.Digits), c.Text)
        << std::setprecision(20) << c.Value << " " << c.Digits;
}

TEST(Regional, StrToFloat) {
  // The comma is the decimal separator and a dot is refused, even as a thousands separator. Digits
  // may be missing on one side of the comma but not on both. Spaces around the number are
  // accepted, a tab is not, and 1E400 is refused instead of becoming infinity.
  const struct {
    const char* Text;
    std::optional<double> Value;
  } cases[] = {
      {"1,5", 1.5}, {"-1,5", -1.5},  {"+2", 2.0},    {" 12 ", 12.0}, {",5", 0.5},
      {"5,", 5.0},  {"1,5E3", 1500}, {"1e-2", 0.01}, {"1.5", {}},    {"1.000,5", {}},
      {"", {}},     {",", {}},       {"-", {}},      {"1E", {}},     {"E5", {}},
      {"1,5x", {}}, {"\t1", {}},     {"1E400", {}},  {"0x10", {}},   {"1 000", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToFloat(c.Text), c.Value) << c.Text;
  try {
    StrToFloat("abc");
    // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' ist kein gültiger Gleitkommawert");
  }
}

TEST(Regional, StrToInt) {
  // Hexadecimal text gives the 32-bit pattern, so $FFFFFFFF is -1, whereas the decimal 2147483648
  // is out of range and refused. Unlike StrToFloat, a leading space is accepted but a trailing one
  // is not.
  const struct {
    const char* Text;
    std::optional<std::int32_t> Value;
  } cases[] = {
      {"12", 12},
      {" -7", -7},
      {"+3", 3},
      {"$FF", 255},
      {"0x10", 16},
      {"$FFFFFFFF", -1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", {}},
      {"1,5", {}},
      {"12 ", {}},
      {"", {}},
      {"-", {}},
      {"$", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.Text), c.Value) << c.Text;
  try {
    StrToInt("x1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' ist kein gültiger Integerwert");
  }
  // The smallest 64-bit value has to be computed, because C++ applies the minus after reading the
  // literal and 9223372036854775808 does not fit into a long long.
  EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(Regional, StrToBool) {
  // Besides the two words in upper or lower case, a number is accepted, and a value other than
  // zero counts as true. The number follows the comma rule: "0,0" is false, while "1.5" is refused
  // below.
  const struct {
    const char* Text;
    bool Value;
  } cases[] = {{"True", true}, {"FALSE", false}, {"true", true}, {"false", false}, {"0", false},
               {"1", true},    {"-1", true},     {"2", true},    {"0,0", false}};
  for (const auto& c : cases) EXPECT_EQ(StrToBool(c.Text), c.Value) << c.Text;
  for (const char* bad : {"", "ja", "Truex", "1.5"}) {
    try {
      StrToBool(bad);
      // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the test at
      // the first one.
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(bad) + "' ist kein gültiger Boolescher Wert");
    }
  }
}

// The same reader in 64 bits: every digit is checked before it is added.
TEST(Regional, StrToInt64) {
  // The refused values would look valid if overflow went unnoticed: 18446744073709551616 is 2^64
  // and would wrap to 0. Hexadecimal text may fill all 64 bits, so sixteen F digits give -1, but a
  // seventeenth digit is refused.
  const struct {
    const char* Text;
    std::optional<std::int64_t> Value;
  } cases[] = {
      {"4294967297", 4294967297},
      {" -4294967295", -4294967295},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", {}},
      {"-9223372036854775809", {}},
      {"18446744073709551616", {}},
      {"99999999999999999999999999", {}},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$10000000000000000", {}},
      {"0x7FFFFFFFFFFFFFFF", INT64_MAX},
      {"1.0", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt64(c.Text), c.Value) << c.Text;
  // Cut to 32 bits, these two would read as 1 and 0; the narrower reader must refuse them instead.
  EXPECT_EQ(TryStrToInt("4294967297"), std::nullopt);
  EXPECT_EQ(TryStrToInt("$100000000"), std::nullopt);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST(Regional, DateTimeToStr) {
  const TDateTime jan31 = EncodeDate(2024, 1, 31);
  EXPECT_EQ(DateToStr(jan31), "31.01.2024");
  // A value exactly at midnight is written without its time.
  EXPECT_EQ(DateTimeToStr(jan31), "31.01.2024");
  EXPECT_EQ(DateTimeToStr(TDateTime(jan31.Value + 0.5)), "31.01.2024 12:00:00");
  EXPECT_EQ(TimeToStr(EncodeTime(9, 5, 7, 0)), "09:05:07");
  EXPECT_EQ(DateTimeToStr(TDateTime(0)), "30.12.1899");
  EXPECT_EQ(DateTimeToStr(TDateTime(-1.25)), "29.12.1899 06:00:00");
  EXPECT_EQ(DateToStr(EncodeDate(5, 3, 1)), "01.03.0005");
  // A millisecond past midnight is not midnight.
  EXPECT_EQ(DateTimeToStr(TDateTime(jan31.Value + 1.0 / 86400000)), "31.01.2024 00:00:00");
  // Day 1e12 lies far beyond 2958465, the number of 31 December 9999, so there is no date to
  // write.
  EXPECT_THROW(DateToStr(TDateTime(1e12)), EConvertError);
}

TEST(Regional, FormatDateTime) {
  // Friday 1 March 2024, 07:05:09.042.
  const TDateTime t(EncodeDate(2024, 3, 1).Value + EncodeTime(7, 5, 9, 42).Value);
  const TDateTime midnight = EncodeDate(2024, 3, 1);
  struct Case {
    const char* format;
    TDateTime value;
    const char* text;
  };
  // One letter writes a number unpadded, two pad it to two digits. The letters mm mean the month,
  // but minutes after hh; n means minutes too. A slash becomes the German date separator, a dot.
  // Quoted text is copied without being read as a format, and an unclosed quote runs to the end.
  const Case cases[] = {
      {"dd.mm.yyyy", t, "01.03.2024"},
      {"d.m.yy", t, "1.3.24"},
      {"DD/MM/YYYY", t, "01.03.2024"},
      {"mm.yyyy", t, "03.2024"},
      {"yyyy", t, "2024"},
      {"ddd, dd. mmm", t, "Fr, 01. Mrz"},
      {"dddd, d. mmmm yyyy", t, "Freitag, 1. März 2024"},
      {"dddddd", t, "Freitag, 1. März 2024"},
      {"ddddd", t, "01.03.2024"},
      {"hh:mm:ss", t, "07:05:09"},
      {"h:n:s.zzz", t, "7:5:9.042"},
      {"t", t, "07:05"},
      {"tt", t, "07:05:09"},
      {"c", t, "01.03.2024 07:05:09"},
      {"c", midnight, "01.03.2024"},
      {"'Stand' mm/yy", t, "Stand 03.24"},
      {"\"dd\" dd", t, "dd 01"},
      {"'offen", t, "offen"},
      {"", t, ""},
      {"dd.mm.yyyy", TDateTime(0), "30.12.1899"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value), c.text) << c.format;
  EXPECT_THROW(FormatDateTime("dd.mm.yyyy", TDateTime(1e12)), EConvertError);
}

TEST(Regional, StrToDateAndTime) {
  // "5.6" names no year and must be read as 5 June of the current one.
  const int year = DecodeDateTime(Today()).Year;
  // The day comes first, and spaces around the parts are accepted. A four-digit year is taken as
  // written, so 0100 is the year 100 and not moved to a nearby century. A time after the date is
  // refused here; TryStrToDateTime accepts it.
  const struct {
    const char* Text;
    std::optional<TDateTime> Date;
  } dates[] = {
      {"31.01.2024", EncodeDate(2024, 1, 31)},
      {"1.2.2024", EncodeDate(2024, 2, 1)},
      {" 01 . 02 . 2024 ", EncodeDate(2024, 2, 1)},
      {"29.02.2024", EncodeDate(2024, 2, 29)},
      {"5.6", EncodeDate(year, 6, 5)},
      {"01.01.0100", EncodeDate(100, 1, 1)},
      {"29.02.2023", {}},
      {"31.02.2024", {}},
      {"01.01.2024 10:00", {}},
      {"01/01/2024", {}},
      {"01.01.", {}},
      {"..", {}},
      {"", {}},
      {"01.01.20245", {}},
  };
  for (const auto& c : dates) EXPECT_EQ(TryStrToDate(c.Text), c.Date) << c.Text;
  // Two-digit years fall into the 100 years from 50 years before the current one.
  const int base = year - 50;
  // In 2024 the window starts at 1974: 1924 lies before it, so "24" means 2024. In 2080 it starts
  // at 2030, and "24" means 2124.
  const int y24 = base / 100 * 100 + 24 < base ? base / 100 * 100 + 124 : base / 100 * 100 + 24;
  EXPECT_EQ(TryStrToDate("01.01.24"), EncodeDate(y24, 1, 1));

  EXPECT_EQ(TryStrToTime("10:30"), EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(TryStrToTime("23:59:58"), EncodeTime(23, 59, 58, 0));
  // The digits after the comma count milliseconds: ",5" is 5 ms, not half a second.
  EXPECT_EQ(TryStrToTime("1:02:03,5"), EncodeTime(1, 2, 3, 5));
  EXPECT_EQ(TryStrToTime("24:00"), std::nullopt);
  EXPECT_EQ(TryStrToTime("10"), std::nullopt);

  const TDateTime jan31 = EncodeDate(2024, 1, 31);
  EXPECT_EQ(TryStrToDateTime("31.01.2024 12:00:00"), TDateTime(jan31.Value + 0.5));
  EXPECT_EQ(TryStrToDateTime("31.01.2024"), jan31);
  // A time alone belongs to day 0, so 06:00 is just the fraction 0.25.
  EXPECT_EQ(TryStrToDateTime("06:00"), TDateTime(0.25));
  EXPECT_EQ(TryStrToDateTime("31.01.2024 25:00"), std::nullopt);
  // Before day 0 the time must be subtracted from the day number: -1 and 06:00 make -1.25, where a
  // plain sum would give -0.75.
  EXPECT_EQ(TryStrToDateTime(DateTimeToStr(TDateTime(-1.25))), TDateTime(-1.25));

  try {
    StrToDate("x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x' ist kein gültiges Datum");
  }
  EXPECT_THROW(StrToTime("x"), EConvertError);
  EXPECT_THROW(StrToDateTime("x"), EConvertError);
}

}  // namespace
}  // namespace Qvz
