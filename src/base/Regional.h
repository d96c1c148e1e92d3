#pragma once
// The server's regional conversions. They are German and fixed, never taken from the machine:
// decimal separator ",", no thousands separator, short date dd.mm.yyyy, long time hh:mm:ss.
// Everything that turns numbers or dates into text for the app, or reads them back, goes
// through here so that the server writes what the desktop program writes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/DateTime.h"

namespace Qvz {

// General format with 15 significant digits: "1,5", "-0,25", "100", "1E15", "1,5E-7";
// "NAN", "INF" and "-INF" for the values that are no numbers.
std::string FloatToStr(double value);
// Fixed-point with ADigits decimals (0 to 18, clamped): the exact value rounded half away from
// zero to 15 significant digits, these rounded half away from zero to the decimals ("0,13"
// for 0.125 and 2 decimals, "2,68" for 2.675, whose 15 digits are 2,67500000000000).
// More than 15 digits before the separator, "NAN" and "INF" are written as FloatToStr does.
std::string FloatToStrFixed(double value, int ADigits);
// Optional blanks, sign, digits with an optional "," and an optional exponent ("1,5E3"),
// optional blanks. No thousands separator, no ".".
std::optional<double> TryStrToFloat(std::string_view text);
// Throws EConvertError "'<text>' ist kein gültiger Gleitkommawert".
double StrToFloat(std::string_view text);

std::string IntToStr(std::int64_t value);
// Optional leading blanks, sign, decimal digits or hex after "$" or "0x"; 32-bit range.
std::optional<std::int32_t> TryStrToInt(std::string_view text);
// Throws EConvertError "'<text>' ist kein gültiger Integerwert".
std::int32_t StrToInt(std::string_view text);
// The same in the 64-bit range.
std::optional<std::int64_t> TryStrToInt64(std::string_view text);
std::int64_t StrToInt64(std::string_view text);

// "True" or "False" in any letter case, or a number (0 false, any other true). Throws
// EConvertError "'<text>' ist kein gültiger Boolescher Wert".
bool StrToBool(std::string_view text);

// "dd.mm.yyyy", "hh:mm:ss", and both joined by a blank; a value whose time of day is exactly
// midnight is written as the date alone. A day number outside the years 1 to 9999 throws
// EConvertError.
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);
// A date-time after a pattern of the desktop program's date formatting, case-insensitive:
// d dd ddd dddd (day, German day names), ddddd dddddd (short and long date), m mm mmm mmmm
// (month, German month names; minutes right after an hour), yy yyyy, h hh, n nn, s ss,
// z zzz, t tt (short and long time), c (date and time, time left out at midnight), "/" the
// date separator ".", ":" the time separator, text in '' or "" as it stands; any other
// character is copied. Throws EConvertError for a day number outside the years 1 to 9999.
std::string FormatDateTime(std::string_view format, TDateTime value);

// "d.m.y" or "d.m" (the current year); one- and two-digit years fall into the 50 years
// around the current one. Blanks around the parts are allowed.
std::optional<TDateTime> TryStrToDate(std::string_view text);
// "h:m", "h:m:s" or "h:m:s,zzz" (also with "."), as a fraction of a day.
std::optional<TDateTime> TryStrToTime(std::string_view text);
// A date, a date followed by a blank and a time, or a time alone.
std::optional<TDateTime> TryStrToDateTime(std::string_view text);
// Throw EConvertError "'<text>' ist kein gültiges Datum", "'<text>' ist keine gültige Zeit",
// "'<text>' ist kein gültiges Datum und Zeit".
TDateTime StrToDate(std::string_view text);
TDateTime StrToTime(std::string_view text);
TDateTime StrToDateTime(std::string_view text);

}  // namespace Qvz
