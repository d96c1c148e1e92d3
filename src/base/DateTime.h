#pragma once
// Date-times as day numbers since 30.12.1899 with the time of day as the fraction, the
// representation the desktop program's formulas and stored values rely on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Qvz {

struct TDateTime {
  double Value = 0.0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : Value(v) {}
  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.Value == b.Value; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.Value <=> b.Value; }
};

struct TDateParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Day number of 01.01.1970 in this representation.
inline constexpr double UnixDateDelta = 25569.0;

bool IsValidDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int ms);
// Throws EConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int ms);
TDateTime EncodeDateTime(const TDateParts& parts);
// Parts of a value, rounded to the millisecond.
TDateParts DecodeDateTime(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The machine's local clock.
TDateTime Now();
TDateTime Today();

// Local time <-> seconds since 1970-01-01 UTC.
std::int64_t LocalToUnix(TDateTime local);
TDateTime UnixToLocal(std::int64_t seconds);
// Offset of local time from UTC at that local moment, in minutes (east positive).
int LocalUtcOffsetMinutes(TDateTime local);

// The form in which SQLite holds date-times: "YYYY-MM-DD HH:MM:SS", with ".fff" when the
// value has milliseconds.
std::string ToSqlText(TDateTime value);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" and the same with "T".
std::optional<TDateTime> TryFromSqlText(std::string_view text);

// ISO 8601 as bound from URL segments: a value without zone designator is taken as written,
// a value with "Z" or an offset is converted to UTC.
std::optional<TDateTime> TryISO8601ToDateTime(std::string_view text);
// "yyyy-mm-ddThh:nn:ss.zzz" followed by "Z" when local time equals UTC, else "+hh:nn"/"-hh:nn".
std::string DateTimeToISO8601Local(TDateTime local);

}  // namespace Qvz
