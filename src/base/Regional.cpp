/*
 * Converts numbers, booleans, dates and times to and from German text: a comma as decimal sign,
 * dates as dd.mm.yyyy, times as hh:nn:ss. Reading moves one position through the text with small
 * scanners that skip blanks, and succeeds only if the whole text is used up. The Try functions
 * answer an empty optional for bad text; their throwing counterparts call them and turn that into
 * an EConvertError with a German message. Writing a date or time first checks the range and splits
 * the value into parts once, and the output is then built from those parts alone.
 */
#include "base/Regional.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/Exceptions.h"
#include "base/Text.h"

namespace Qvz {
namespace {

constexpr double FirstDay = -693593.0;  // 01.01.0001
constexpr double LastDay = 2958466.0;   // 01.01.10000

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
}

std::string Quoted(std::string_view text, const char* rest) {
  std::string m = "'";
  m.append(text);
  m += "' ";
  m += rest;
  return m;
}

// Writes exactly two digits, so higher places are dropped: 5 gives "05" and 2024 would give "24".
// DatePart therefore splits the year into two pairs.
void Append2(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

TDateParts DecodeChecked(TDateTime value) {
  // The lower limit is one day below FirstDay because the fraction of a negative value counts away
  // from zero: -693593.75 is still 01.01.0001, at 18:00. The test is written as a negated "inside"
  // condition so that NaN, which fails every comparison, is refused too.
  if (!(value.Value > FirstDay - 1.0 && value.Value < LastDay))
    throw EConvertError(Quoted(FloatToStr(value.Value), "ist kein gültiges Datum"));
  return DecodeDateTime(value);
}

std::string DatePart(const TDateParts& p) {
  std::string out;
  // 19 is the length of "dd.mm.yyyy hh:nn:ss", which leaves room for DateTimeToStr to append the
  // time.
  out.reserve(19);
  Append2(out, p.Day);
  out.push_back('.');
  Append2(out, p.Month);
  out.push_back('.');
  Append2(out, p.Year / 100);
  Append2(out, p.Year % 100);
  return out;
}

std::string TimePart(const TDateParts& p) {
  std::string out;
  out.reserve(8);
  Append2(out, p.Hour);
  out.push_back(':');
  Append2(out, p.Minute);
  out.push_back(':');
  Append2(out, p.Second);
  return out;
}

// Reads up to the point where the value reaches 1000, like the desktop program's date scanner,
// so that "20245" is not taken as one year.
bool ScanNumber(std::string_view s, size_t& pos, int& value, int& digits) {
  SkipBlanks(s, pos);
  value = 0;
  digits = 0;
  // The limit also bounds the result: at most 999 * 10 + 9 = 9999. For "20245" the scan stops
  // after 2024 and leaves the "5", which the caller then fails on. Leading zeros count as digits
  // but do not bring the limit closer.
  while (pos < s.size() && IsDigit(s[pos]) && value < 1000) {
    value = value * 10 + (s[pos] - '0');
    ++digits;
    ++pos;
  }
  return digits > 0;
}

// Consumes the character only on a match, but the blanks before it are skipped either way. Callers
// can thus try one separator after another at the same place.
bool ScanChar(std::string_view s, size_t& pos, char c) {
  SkipBlanks(s, pos);
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// Takes "day.month" or "day.month.year" and leaves the position behind it for a following time.
// After a failure the position may have moved, so a caller that wants to try another form must
// start again from the beginning.
bool ScanDate(std::string_view s, size_t& pos, TDateTime& date) {
  int d, m, y, ld, lm, ly;
  if (!ScanNumber(s, pos, d, ld) || !ScanChar(s, pos, '.') || !ScanNumber(s, pos, m, lm))
    return false;
  const int currentYear = DecodeDateTime(Today()).Year;
  const size_t afterMonth = pos;
  if (ScanChar(s, pos, '.')) {
    // A second dot demands a year, so "24.12" is a date in the current year while "24.12." is
    // refused.
    if (!ScanNumber(s, pos, y, ly)) return false;
    if (ly <= 2) {
      // Two-digit years: the 100 years starting 50 years before the current one.
      const int base = currentYear - 50;
      // With 2025 as the current year, base is 1975 and 1900 is added first: 75 becomes 1975 and
      // stays, 74 becomes 1974, lies below base and moves to 2074. A year typed with three or more
      // digits, such as "0024", is taken literally.
      y += base / 100 * 100;
      if (y < base) y += 100;
    }
  } else {
    pos = afterMonth;
    y = currentYear;
  }
  const auto v = TryEncodeDate(y, m, d);
  if (!v) return false;
  date = *v;
  return true;
}

// Hours and minutes are required; seconds, and milliseconds after them, are optional. The number
// after the comma or dot is a count of milliseconds and not a decimal fraction, so "10:00:00,5"
// passes 5 and not 500.
bool ScanTime(std::string_view s, size_t& pos, TDateTime& time) {
  int h, m, sec = 0, ms = 0, digits;
  if (!ScanNumber(s, pos, h, digits) || !ScanChar(s, pos, ':') || !ScanNumber(s, pos, m, digits))
    return false;
  if (ScanChar(s, pos, ':')) {
    if (!ScanNumber(s, pos, sec, digits)) return false;
    if (ScanChar(s, pos, ',') || ScanChar(s, pos, '.')) {
      if (!ScanNumber(s, pos, ms, digits)) return false;
    }
  }
  const auto v = TryEncodeTime(h, m, sec, ms);
  if (!v) return false;
  time = *v;
  return true;
}

// The position is passed by value, so asking does not move the caller's position and
// TryStrToDateTime can go on to scan a time when the answer is no.
bool AtEnd(std::string_view s, size_t pos) {
  SkipBlanks(s, pos);
  return pos == s.size();
}

// The 15 significant digits of |value|, rounded, and the decimal exponent of the first.
int SignificantDigits(double value, std::string& digits) {
  // Precision 14 means one digit before the point and 14 after it. One byte of the buffer is held
  // back for the terminating zero that the loop and atoi depend on.
  char buf[40];
  *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14)
       .ptr = 0;
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (IsDigit(*p)) digits.push_back(*p);
  // The text after the "e" carries a sign, as in "+02", which atoi accepts.
  return std::atoi(p + 1);
}

// The 15 significant digits of |value| from its exact decimal expansion, rounded half away
// from zero (a tie in the 16th digit goes up, where the shortest correct rounding would go to
// even), and the decimal exponent of the first.
int SignificantDigitsHalfAway(double value, std::string& digits) {
  // A double's exact expansion has at most 767 significant digits.
  char buf[800];
  *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 780)
       .ptr = 0;
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (IsDigit(*p)) digits.push_back(*p);
  int exp10 = std::atoi(p + 1);
  // Looking at the 16th digit alone is enough for rounding half away from zero, since the digits
  // behind it cannot change the decision. The expansion was written with 781 digits, so index 15
  // exists for every finite value.
  const bool aufrunden = digits[15] >= '5';
  digits.resize(15);
  if (aufrunden) {
    int i = 14;
    for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
      digits[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
      ++digits[static_cast<size_t>(i)];
    } else {
      // All 15 digits were 9 and have become 0. The number is now the next power of ten: a leading
      // 1 goes in, the last 0 goes out to keep 15 digits, and the exponent rises by one.
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exp10;
    }
  }
  return exp10;
}

}  // namespace

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Also catches negative zero, which is therefore written without a sign.
  if (value == 0) return "0";
  std::string digits;
  const int exp10 = SignificantDigits(value, digits);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  // The number of digits before the comma; zero or less means that many zeros follow the comma
  // before the first digit. 1234.5 has exponent 3 and gives 4, hence "1234,5"; 0.00012 has
  // exponent -4 and gives -3, hence "0,00012".
  const int intDigits = exp10 + 1;
  // Beyond 15 integer digits, or with more than three zeros after the comma, the exponent form is
  // used: 1e15 gives "1E15" and 0.000012 gives "1,2E-5".
  if (intDigits > 15 || intDigits < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += ',';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exp10);
  } else if (intDigits <= 0) {
    out += "0,";
    out.append(static_cast<size_t>(-intDigits), '0');
    out += digits;
  } else {
    const auto n = static_cast<size_t>(intDigits);
    if (digits.size() <= n) {
      out += digits;
      out.append(n - digits.size(), '0');
    } else {
      out.append(digits, 0, n);
      out += ',';
      out.append(digits, n);
    }
  }
  return out;
}

// Rounds twice on purpose of the decimal reading: first to 15 significant digits, then to the
// wanted decimals. 1.005 is stored slightly below its written value, but the first step restores
// 100500000000000, so two decimals give "1,01". Decimals outside 0 to 18 are clamped.
std::string FloatToStrFixed(double value, int ADigits) {
  if (!std::isfinite(value)) return FloatToStr(value);
  const int decimals = ADigits < 0 ? 0 : (ADigits > 18 ? 18 : ADigits);
  std::string scaled = "0";  // the value times 10^decimals, rounded, as decimal digits
  if (value != 0) {
    std::string digits;
    const int intDigits = SignificantDigitsHalfAway(value, digits) + 1;
    if (intDigits > 15) return FloatToStr(value);
    // The number of leading digits that survive. 2.5 with two decimals keeps 3 and gives "250"; a
    // negative count, as for 0.0001 with two decimals, means the value is too small to round up
    // and leaves "0".
    const int keep = intDigits + decimals;
    if (keep >= static_cast<int>(digits.size())) {
      scaled = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
    } else if (keep >= 0) {
      scaled = digits.substr(0, static_cast<size_t>(keep));
      // With keep at 0 there are no kept digits and the carry alone makes the result: 0.005 with
      // two decimals turns the empty text into "1", later "0,01", while 0.004 stays empty and
      // becomes "0" below.
      if (digits[static_cast<size_t>(keep)] >= '5') {
        // Half away from zero: carry through the kept digits.
        int i = keep - 1;
        for (; i >= 0 && scaled[static_cast<size_t>(i)] == '9'; --i)
          scaled[static_cast<size_t>(i)] = '0';
        if (i >= 0)
          ++scaled[static_cast<size_t>(i)];
        else
          scaled.insert(scaled.begin(), '1');
      }
      if (scaled.empty()) scaled = "0";
    }
  }
  // Guarantees at least one digit before the comma, which the split below relies on: "5" with two
  // decimals is padded to "005" and comes out as "0,05".
  if (scaled.size() < static_cast<size_t>(decimals) + 1)
    scaled.insert(0, static_cast<size_t>(decimals) + 1 - scaled.size(), '0');
  // A negative value that rounds to nothing loses its sign, so -0.001 with two decimals gives
  // "0,00".
  const bool zero = scaled.find_first_not_of('0') == std::string::npos;
  std::string out = value < 0 && !zero ? "-" : "";
  const size_t intLen = scaled.size() - static_cast<size_t>(decimals);
  out.append(scaled, 0, intLen);
  if (decimals > 0) {
    out += ',';
    out.append(scaled, intLen);
  }
  return out;
}

// Checks the syntax by hand and builds a copy with "." for the comma, which is the form from_chars
// reads. Blanks are allowed on both sides; a "." in the text, thousands separators and words such
// as "INF" are refused.
std::optional<double> TryStrToFloat(std::string_view s) {
  size_t pos = 0;
  SkipBlanks(s, pos);
  std::string c;
  c.reserve(s.size());
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) c.push_back(s[pos++]);
  size_t mantissaDigits = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    c.push_back(s[pos++]);
    ++mantissaDigits;
  }
  if (pos < s.size() && s[pos] == ',') {
    c.push_back('.');
    ++pos;
    while (pos < s.size() && IsDigit(s[pos])) {
      c.push_back(s[pos++]);
      ++mantissaDigits;
    }
  }
  // One digit on either side of the comma is enough: "1," and ",5" are numbers, a lone "," or "-"
  // is not.
  if (mantissaDigits == 0) return std::nullopt;
  if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e')) {
    c.push_back('e');
    ++pos;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) c.push_back(s[pos++]);
    size_t expDigits = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
      c.push_back(s[pos++]);
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
  }
  if (!AtEnd(s, pos)) return std::nullopt;
  const char* first = c.data();
  // from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, c.data() + c.size(), v);
  if (end != c.data() + c.size()) return std::nullopt;
  // from_chars reports the same error for both directions and does not deliver a value, so strtod
  // decides: "1E400" gives infinity there, "1E-400" does not.
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is no value.
    if (std::isinf(std::strtod(first, nullptr))) return std::nullopt;
    return c[0] == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc()) return std::nullopt;
  return v;
}

double StrToFloat(std::string_view text) {
  if (auto v = TryStrToFloat(text)) return *v;
  throw EConvertError(Quoted(text, "ist kein gültiger Gleitkommawert"));
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

namespace {

// The one integer reader: optional leading blanks, sign, decimal digits or hex after "$" or
// "0x", within a signed range of the given bits. Hex covers all the bits, the upper half
// reading as negative. Every digit is checked before it is added, so no text overflows.
std::optional<std::int64_t> ParseInteger(std::string_view s, unsigned bits) {
  size_t pos = 0;
  SkipBlanks(s, pos);
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  unsigned base = 10;
  if (pos < s.size() && s[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // Refuses a text that ends after the sign or prefix, such as "", "-" or "$". Blanks behind the
  // digits are refused by the loop, unlike in TryStrToFloat.
  if (pos == s.size()) return std::nullopt;
  // A shift by the full 64 bits is undefined, so that width gets its mask directly.
  const std::uint64_t all = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  const std::uint64_t top = std::uint64_t{1} << (bits - 1);  // magnitude of the lowest value
  // Decimal digits may reach the magnitude of the lowest value, one more than the highest positive
  // value, because the sign is applied only afterwards; the unsigned case is sorted out at the
  // end.
  const std::uint64_t max = base == 16 ? all : top;
  std::uint64_t v = 0;
  for (; pos < s.size(); ++pos) {
    const char ch = s[pos];
    unsigned d;
    if (IsDigit(ch))
      d = static_cast<unsigned>(ch - '0');
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      d = static_cast<unsigned>(ch - 'a' + 10);
    else if (base == 16 && ch >= 'A' && ch <= 'F')
      d = static_cast<unsigned>(ch - 'A' + 10);
    else
      return std::nullopt;
    // Equivalent to v * base + d > max, but without computing a product that could wrap. For 32
    // bits, 214748364 followed by 8 passes and gives 2147483648; followed by 9 it is refused.
    if (v > (max - d) / base) return std::nullopt;
    v = v * base + d;
  }
  if (base == 16) {
    // Sign-extend the bit pattern, then negate as the two's complement does.
    std::uint64_t pattern = v;
    if (bits < 64 && (pattern & top)) pattern |= ~all;
    if (negative) pattern = 0 - pattern;
    // Negation can leave the range, so the result is cut to the width and extended again. For 32
    // bits "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1, while "-$80000000" stays -2147483648.
    if (bits < 64) {
      pattern &= all;
      if (pattern & top) pattern |= ~all;
    }
    return static_cast<std::int64_t>(pattern);
  }
  // The lowest value is negated while still unsigned, because at 64 bits its magnitude does not
  // fit a signed integer.
  if (negative) return v == top ? static_cast<std::int64_t>(0 - v) : -static_cast<std::int64_t>(v);
  if (v == top) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view s) {
  // The narrowing loses nothing, since a 32-bit parse yields only values in that range.
  if (auto v = ParseInteger(s, 32)) return static_cast<std::int32_t>(*v);
  return std::nullopt;
}

std::optional<std::int64_t> TryStrToInt64(std::string_view s) { return ParseInteger(s, 64); }

std::int64_t StrToInt64(std::string_view text) {
  if (auto v = TryStrToInt64(text)) return *v;
  throw EConvertError(Quoted(text, "ist kein gültiger Integerwert"));
}

std::int32_t StrToInt(std::string_view text) {
  if (auto v = TryStrToInt(text)) return *v;
  throw EConvertError(Quoted(text, "ist kein gültiger Integerwert"));
}

bool StrToBool(std::string_view text) {
  if (SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  // Any number other than zero counts as true, fractions and negatives included: "0,5" and "-1"
  // are true, "0" is false.
  if (auto v = TryStrToFloat(text)) return *v != 0;
  throw EConvertError(Quoted(text, "ist kein gültiger Boolescher Wert"));
}

std::string DateToStr(TDateTime value) { return DatePart(DecodeChecked(value)); }

// The day part is checked as well, so a value outside the date range throws even though only its
// time is written.
std::string TimeToStr(TDateTime value) { return TimePart(DecodeChecked(value)); }

std::string DateTimeToStr(TDateTime value) {
  const TDateParts p = DecodeChecked(value);
  std::string out = DatePart(p);
  // Midnight is left out. Milliseconds count here although they are not printed, so half a second
  // after midnight still shows " 00:00:00".
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0) {
    out.push_back(' ');
    out += TimePart(p);
  }
  return out;
}

namespace {

// Sunday comes first because weekday numbers start at 1 for Sunday; FormatParts subtracts 1 to
// index.
const char* const ShortDayNames[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const LongDayNames[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                    "Donnerstag", "Freitag", "Samstag"};
const char* const ShortMonthNames[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const LongMonthNames[] = {"Januar",    "Februar", "März",     "April",
                                      "Mai",       "Juni",    "Juli",     "August",
                                      "September", "Oktober", "November", "Dezember"};
// These are expanded by recursion in FormatParts. They must not contain the codes c, t or dddddd,
// or the recursion could fail to end.
const char* const ShortTimeFormat = "hh:nn";
const char* const LongTimeFormat = "hh:nn:ss";
const char* const LongDateFormat = "dddd, d. mmmm yyyy";

// Changes ASCII letters only, so bytes of UTF-8 sequences pass unaltered.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The width is a minimum and cuts nothing: 7 with width 3 gives "007", 12 with width 1 gives "12".
void AppendNumber(std::string& out, int v, int width) {
  const std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Formats with the parts decoded once; the nested formats (c, t, tt, dddddd) recurse here.
void FormatParts(std::string& out, std::string_view f, const TDateParts& p, int weekDay) {
  // Decides whether "m" means minutes or a month. It is set by an hour code and cleared by the
  // next code, but quoted text and plain characters skip the update, so in "hh:mm" the colon keeps
  // it and "mm" gives the minutes.
  bool afterHour = false;
  size_t i = 0;
  while (i < f.size()) {
    const char c = Lower(f[i]);
    // The length of the run of equal letters, ignoring case. The cases below lower it to the
    // longest form they know, and the rest of the run is then read as a new code.
    size_t n = 1;
    while (i + n < f.size() && Lower(f[i + n]) == c) ++n;
    bool hour = false;
    switch (c) {
      case '\'':
      case '"': {
        // Quoted text ends at the same kind of quote, so the other kind can stand inside it;
        // without a closing quote it runs to the end. Words need quoting, because the "h" of a
        // bare "Uhr" would print the hour.
        const size_t end = f.find(f[i], i + 1);
        const size_t stop = end == std::string_view::npos ? f.size() : end;
        out.append(f.substr(i + 1, stop - i - 1));
        i = stop == f.size() ? stop : stop + 1;
        continue;
      }
      case 'd':
        if (n >= 6) {
          n = 6;
          FormatParts(out, LongDateFormat, p, weekDay);
        } else if (n == 5) {
          out += DatePart(p);
        } else if (n == 4) {
          out += LongDayNames[weekDay - 1];
        } else if (n == 3) {
          out += ShortDayNames[weekDay - 1];
        } else {
          AppendNumber(out, p.Day, static_cast<int>(n));
        }
        break;
      case 'm':
        if (afterHour) {
          n = std::min<size_t>(n, 2);
          AppendNumber(out, p.Minute, static_cast<int>(n));
        } else if (n >= 4) {
          n = 4;
          out += LongMonthNames[p.Month - 1];
        } else if (n == 3) {
          out += ShortMonthNames[p.Month - 1];
        } else {
          AppendNumber(out, p.Month, static_cast<int>(n));
        }
        break;
      case 'y':
        if (n <= 2)
          AppendNumber(out, p.Year % 100, 2);
        else
          AppendNumber(out, p.Year, 4);
        break;
      case 'h':
        n = std::min<size_t>(n, 2);
        AppendNumber(out, p.Hour, static_cast<int>(n));
        hour = true;
        break;
      case 'n':
        n = std::min<size_t>(n, 2);
        AppendNumber(out, p.Minute, static_cast<int>(n));
        break;
      case 's':
        n = std::min<size_t>(n, 2);
        AppendNumber(out, p.Second, static_cast<int>(n));
        break;
      case 'z':
        // A run of two gives one unpadded number, and the second "z" then gives it again.
        n = n >= 3 ? 3 : 1;
        AppendNumber(out, p.Millisecond, static_cast<int>(n));
        break;
      case 't':
        n = std::min<size_t>(n, 2);
        FormatParts(out, n == 2 ? LongTimeFormat : ShortTimeFormat, p, weekDay);
        break;
      case 'c':
        n = 1;
        out += DatePart(p);
        if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0) {
          out.push_back(' ');
          FormatParts(out, LongTimeFormat, p, weekDay);
        }
        break;
      case '/':
        n = 1;
        out.push_back('.');
        break;
      default:
        // Other characters, the bytes of UTF-8 sequences included, stand for themselves.
        out.append(f.substr(i, n));
        i += n;
        continue;
    }
    afterHour = hour;
    i += n;
  }
}

}  // namespace

// The weekday is taken from the value itself, as the split parts are passed on without it.
std::string FormatDateTime(std::string_view format, TDateTime value) {
  const TDateParts p = DecodeChecked(value);
  std::string out;
  FormatParts(out, format, p, DayOfWeek(value));
  return out;
}

std::optional<TDateTime> TryStrToDate(std::string_view text) {
  size_t pos = 0;
  TDateTime d;
  if (!ScanDate(text, pos, d) || !AtEnd(text, pos)) return std::nullopt;
  return d;
}

std::optional<TDateTime> TryStrToTime(std::string_view text) {
  size_t pos = 0;
  TDateTime t;
  if (!ScanTime(text, pos, t) || !AtEnd(text, pos)) return std::nullopt;
  return t;
}

// Tries a date, then a date with a time, and finally rescans the whole text as a time alone, so
// "10:30" is accepted.
std::optional<TDateTime> TryStrToDateTime(std::string_view text) {
  size_t pos = 0;
  TDateTime d, t;
  if (ScanDate(text, pos, d)) {
    if (AtEnd(text, pos)) return d;
    // The time is added away from zero: day -1 at 06:00 is -1.25 and not -0.75, matching the range
    // check in DecodeChecked.
    if (ScanTime(text, pos, t) && AtEnd(text, pos))
      return TDateTime(d.Value >= 0 ? d.Value + t.Value : d.Value - t.Value);
  }
  return TryStrToTime(text);
}

TDateTime StrToDate(std::string_view text) {
  if (auto v = TryStrToDate(text)) return *v;
  throw EConvertError(Quoted(text, "ist kein gültiges Datum"));
}

TDateTime StrToTime(std::string_view text) {
  if (auto v = TryStrToTime(text)) return *v;
  throw EConvertError(Quoted(text, "ist keine gültige Zeit"));
}

TDateTime StrToDateTime(std::string_view text) {
  if (auto v = TryStrToDateTime(text)) return *v;
  throw EConvertError(Quoted(text, "ist kein gültiges Datum und Zeit"));
}

}  // namespace Qvz
