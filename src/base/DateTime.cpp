/*
 * Converts between day-number values and calendar parts, Unix seconds, SQL text and ISO 8601 text.
 * Calendar dates pass through the day count of std::chrono, shifted by UnixDateDelta, while the
 * time of day is worked out in milliseconds. The Try functions answer bad input with no value and
 * the Encode functions throw EConvertError, so the text readers check date and time before they
 * call EncodeDateTime. The local-time functions go through localtime_r and mktime and follow the
 * time zone of the process.
 */
#include "base/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/Exceptions.h"

namespace Qvz {
namespace {

constexpr double MsPerDay = 86400000.0;

namespace chr = std::chrono;

// Nothing is checked here: 30.02.2024 yields a value whose ok() is false, which IsValidDate relies
// on.
chr::year_month_day CivilDate(int year, int month, int day) {
  return chr::year_month_day(chr::year(year), chr::month(static_cast<unsigned>(month)),
                             chr::day(static_cast<unsigned>(day)));
}

// Day 25570 becomes 1 day after the Unix epoch, that is 02.01.1970.
chr::sys_days SysDay(std::int64_t dayNumber) {
  return chr::sys_days(chr::days(dayNumber - static_cast<std::int64_t>(UnixDateDelta)));
}

// Gives -1 when the digits would run past the end or another character is among them. No sign is
// accepted, so a negative result can only mean failure.
int DigitsAt(std::string_view s, size_t pos, size_t count) {
  if (pos + count > s.size()) return -1;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  // The ranges come first because chrono's month and day hold just small unsigned numbers, in
  // which a large or negative argument could turn into a valid one. ok() then settles month
  // lengths and leap years: 29.02.2023 fails, 29.02.2024 passes.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return CivilDate(year, month, day).ok();
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return std::nullopt;
  const chr::sys_days date(CivilDate(year, month, day));
  // 01.01.2000 is day 10957 of the Unix count, which gives 10957 + 25569 = 36526.
  return TDateTime(static_cast<double>(date.time_since_epoch().count()) + UnixDateDelta);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int ms) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 ||
      ms > 999)
    return std::nullopt;
  // 06:00 is 21600000 ms, and divided by 86400000 that is 0.25. The largest input, 23:59:59.999,
  // stays below 1.
  const double total = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms;
  return TDateTime(total / MsPerDay);
}

TDateTime EncodeDate(int year, int month, int day) {
  if (auto v = TryEncodeDate(year, month, day)) return *v;
  throw EConvertError("Ungültiges Argument für Datumscodierung");
}

TDateTime EncodeTime(int hour, int minute, int second, int ms) {
  if (auto v = TryEncodeTime(hour, minute, second, ms)) return *v;
  throw EConvertError("Ungültiges Argument für Zeitcodierung");
}

// 29.12.1899 06:00 is day -1 with the fraction 0.25 and is stored as -1.25.
TDateTime EncodeDateTime(const TDateParts& p) {
  const double date = EncodeDate(p.Year, p.Month, p.Day).Value;
  const double time = EncodeTime(p.Hour, p.Minute, p.Second, p.Millisecond).Value;
  // Before 30.12.1899 the time of day still counts forward from the day's start.
  return TDateTime(date >= 0 ? date + time : date - time);
}

TDateParts DecodeDateTime(TDateTime value) {
  TDateParts p;
  double days = std::trunc(value.Value);
  // trunc cuts towards zero and fabs drops the sign, so -1.25 yields day -1 and 0.25, again 06:00.
  double frac = std::fabs(value.Value - days);
  auto ms = static_cast<std::int64_t>(std::llround(frac * MsPerDay));
  // Rounding can fill the whole day: 45322.999999999 gives 86400000 ms, which becomes 0 ms of day
  // 45323. Without the carry the hour would come out as 24.
  if (ms >= static_cast<std::int64_t>(MsPerDay)) {
    ms -= static_cast<std::int64_t>(MsPerDay);
    days += value.Value >= 0 ? 1 : -1;
  }
  const chr::year_month_day date(SysDay(static_cast<std::int64_t>(days)));
  p.Year = static_cast<int>(date.year());
  p.Month = static_cast<int>(static_cast<unsigned>(date.month()));
  p.Day = static_cast<int>(static_cast<unsigned>(date.day()));
  p.Millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  p.Second = static_cast<int>(ms % 60);
  ms /= 60;
  p.Minute = static_cast<int>(ms % 60);
  p.Hour = static_cast<int>(ms / 60);
  return p;
}

int DayOfWeek(TDateTime value) {
  const auto days = static_cast<std::int64_t>(std::trunc(value.Value));
  // chrono counts Sunday as 0. Day 45322 is a Wednesday, which it counts as 3, so the result is 4.
  return static_cast<int>(chr::weekday(SysDay(days)).c_encoding()) + 1;
}

TDateTime DateOf(TDateTime value) { return TDateTime(std::trunc(value.Value)); }

TDateTime TimeOf(TDateTime value) {
  return TDateTime(std::fabs(value.Value - std::trunc(value.Value)));
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  TDateParts p{tm.tm_year + 1900,
               tm.tm_mon + 1,
               tm.tm_mday,
               tm.tm_hour,
               tm.tm_min,
               tm.tm_sec,
               static_cast<int>(ts.tv_nsec / 1000000)};
  if (p.Second > 59) p.Second = 59;  // leap second
  return EncodeDateTime(p);
}

TDateTime Today() { return DateOf(Now()); }

std::int64_t LocalToUnix(TDateTime local) {
  const TDateParts p = DecodeDateTime(local);
  std::tm tm{};
  tm.tm_year = p.Year - 1900;
  tm.tm_mon = p.Month - 1;
  tm.tm_mday = p.Day;
  tm.tm_hour = p.Hour;
  tm.tm_min = p.Minute;
  tm.tm_sec = p.Second;
  // With -1, mktime finds out from the zone's rules whether summer time applies; a fixed value
  // would be an hour off for part of the year in zones that change their clocks. Milliseconds are
  // dropped.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(mktime(&tm));
}

TDateTime UnixToLocal(std::int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // A leap second of 60 would make EncodeTime throw, so it counts as 59.
  return EncodeDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec > 59 ? 59 : tm.tm_sec, 0});
}

int LocalUtcOffsetMinutes(TDateTime local) {
  // The offset belongs to a moment, as summer time changes it, hence the way through Unix seconds.
  // tm_gmtoff is in seconds: 7200 gives 120.
  const time_t t = static_cast<time_t>(LocalToUnix(local));
  std::tm tm{};
  localtime_r(&t, &tm);
  return static_cast<int>(tm.tm_gmtoff / 60);
}

std::string ToSqlText(TDateTime value) {
  const TDateParts p = DecodeDateTime(value);
  char buf[40];
  if (p.Millisecond != 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second, p.Millisecond);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second);
  return buf;
}

std::optional<TDateTime> TryFromSqlText(std::string_view s) {
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  TDateParts p;
  p.Year = DigitsAt(s, 0, 4);
  p.Month = DigitsAt(s, 5, 2);
  p.Day = DigitsAt(s, 8, 2);
  if (p.Year < 0 || p.Month < 0 || p.Day < 0 || !IsValidDate(p.Year, p.Month, p.Day))
    return std::nullopt;
  if (s.size() > 10) {
    // A time needs at least hours and minutes; lengths 11 to 15 are refused, which also keeps the
    // read of s[13] inside the text.
    if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || s[13] != ':') return std::nullopt;
    p.Hour = DigitsAt(s, 11, 2);
    p.Minute = DigitsAt(s, 14, 2);
    size_t pos = 16;
    if (s.size() > pos) {
      if (s[pos] != ':') return std::nullopt;
      // The digits may lie past the end; DigitsAt then gives -1, which the common check of the
      // three fields below refuses.
      p.Second = DigitsAt(s, pos + 1, 2);
      pos += 3;
      if (s.size() > pos) {
        if (s[pos] != '.') return std::nullopt;
        size_t end = pos + 1;
        int ms = 0, digits = 0;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') {
          // Digits after the third are read but do not count, and missing ones are filled up
          // below: ".1239" becomes 123 and ".5" becomes 500.
          if (digits < 3) ms = ms * 10 + (s[end] - '0');
          ++digits;
          ++end;
        }
        if (digits == 0 || end != s.size()) return std::nullopt;
        for (int i = digits; i < 3; ++i) ms *= 10;
        p.Millisecond = ms;
      }
    }
    if (p.Hour < 0 || p.Minute < 0 || p.Second < 0) return std::nullopt;
  }
  // Checked first because EncodeDateTime would throw for a time such as 24:00.
  auto t = TryEncodeTime(p.Hour, p.Minute, p.Second, p.Millisecond);
  if (!t) return std::nullopt;
  return EncodeDateTime(p);
}

std::optional<TDateTime> TryISO8601ToDateTime(std::string_view s) {
  // Date: YYYY-MM-DD or YYYYMMDD.
  TDateParts p;
  size_t pos;
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    p.Year = DigitsAt(s, 0, 4);
    p.Month = DigitsAt(s, 5, 2);
    p.Day = DigitsAt(s, 8, 2);
    pos = 10;
  } else if (s.size() >= 8) {
    // Text with misplaced separators also lands here and fails on its digits: "2024-1-3" has "-1"
    // where the month should be.
    p.Year = DigitsAt(s, 0, 4);
    p.Month = DigitsAt(s, 4, 2);
    p.Day = DigitsAt(s, 6, 2);
    pos = 8;
  } else {
    return std::nullopt;
  }
  if (p.Year < 0 || p.Month < 0 || p.Day < 0 || !IsValidDate(p.Year, p.Month, p.Day))
    return std::nullopt;
  int offsetMinutes = 0;
  bool hasZone = false;
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
    ++pos;
    p.Hour = DigitsAt(s, pos, 2);
    if (p.Hour < 0) return std::nullopt;
    pos += 2;
    // The character after the hour fixes the form of the whole time: with a colon there, minutes
    // and seconds both need one, otherwise neither may have one. "12:3045" and "1230:45" are both
    // refused.
    const bool extended = pos < s.size() && s[pos] == ':';
    auto field = [&](int& out) -> bool {
      if (extended) {
        if (pos >= s.size() || s[pos] != ':') return false;
        ++pos;
      }
      out = DigitsAt(s, pos, 2);
      if (out < 0) return false;
      pos += 2;
      return true;
    };
    if (pos < s.size() && s[pos] != 'Z' && s[pos] != '+' && s[pos] != '-') {
      if (!field(p.Minute)) return std::nullopt;
      if (pos < s.size() && s[pos] != 'Z' && s[pos] != '+' && s[pos] != '-') {
        if (!field(p.Second)) return std::nullopt;
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
          ++pos;
          int ms = 0, digits = 0;
          while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (digits < 3) ms = ms * 10 + (s[pos] - '0');
            ++digits;
            ++pos;
          }
          if (digits == 0) return std::nullopt;
          for (int i = digits; i < 3; ++i) ms *= 10;
          p.Millisecond = ms;
        }
      }
    }
    if (pos < s.size()) {
      hasZone = true;
      if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
      } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos] == '+' ? 1 : -1;
        ++pos;
        const int oh = DigitsAt(s, pos, 2);
        if (oh < 0) return std::nullopt;
        pos += 2;
        int om = 0;
        if (pos < s.size()) {
          // The colon and the minutes of the offset are optional whatever the form of the time:
          // "+05:30", "+0530" and "+05" are all read.
          if (s[pos] == ':') ++pos;
          om = DigitsAt(s, pos, 2);
          if (om < 0) return std::nullopt;
          pos += 2;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        offsetMinutes = sign * (oh * 60 + om);
      } else {
        return std::nullopt;
      }
      if (pos != s.size()) return std::nullopt;
    }
  }
  if (!TryEncodeTime(p.Hour, p.Minute, p.Second, p.Millisecond)) return std::nullopt;
  TDateTime v = EncodeDateTime(p);
  // Zones east of UTC are ahead of it, so their offset is subtracted: 12:00+02:00 on 31.01.2024 is
  // 45322.5 - 120 / 1440, which is 10:00. "Z" has offset 0 and needs no change.
  if (hasZone && offsetMinutes != 0) v.Value -= offsetMinutes / 1440.0;
  return v;
}

std::string DateTimeToISO8601Local(TDateTime local) {
  const TDateParts p = DecodeDateTime(local);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day,
                p.Hour, p.Minute, p.Second, p.Millisecond);
  std::string out = buf;
  const int off = LocalUtcOffsetMinutes(local);
  if (off == 0) {
    out += 'Z';
  } else {
    // The sign is printed apart from the amount: -90 gives "-01:30", and -30 keeps its sign as
    // "-00:30".
    const int a = off < 0 ? -off : off;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", off < 0 ? '-' : '+', a / 60, a % 60);
    out += buf;
  }
  return out;
}

}  // namespace Qvz
