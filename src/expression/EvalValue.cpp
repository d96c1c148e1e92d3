/*
 * Turns formula values from one kind into another and applies the arithmetic and comparison
 * operators to them. Each operator depends on the kinds of its operands, and in Add and Compare
 * the order of the tests decides the result; what no special case takes goes through ToNumber and
 * is handled as floating point. Conversion errors pass through the operators to the caller. The
 * text helpers work on UTF-8 bytes, so a byte offset and a character count are different things.
 * Nothing is kept between calls.
 */
#include "expression/EvalValue.h"

#include <string.h>

#include <cmath>

#include "base/Regional.h"
#include "base/Text.h"

namespace Qvz::Models::EvalAusdruck {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Texts compare by UTF-16 code units, as the desktop program compares them. UTF-8 byte order is
// code point order; the two differ only between U+E000..U+FFFF and the characters beyond U+FFFF.
std::strong_ordering CompareTexts(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() <=> b.size();
  const auto x = static_cast<unsigned char>(a[i]);
  const auto y = static_cast<unsigned char>(b[i]);
  // Lead bytes EE and EF start U+E000..U+FFFF, F0 and above the characters that UTF-16 writes with
  // surrogates from D800 on. So U+FF01 (EF BC 81) sorts after U+1F600 (F0 9F 98 80), though its
  // first byte is smaller.
  const bool xHigh = x == 0xEE || x == 0xEF, yHigh = y == 0xEE || y == 0xEF;
  if (xHigh && y >= 0xF0) return std::strong_ordering::greater;
  if (yHigh && x >= 0xF0) return std::strong_ordering::less;
  return x <=> y;
}

double DayNumber(const TEvalValue& v) {
  if (v.IsText()) {
    // A text beside a date-time is tried as a date first and read as a plain number only when that
    // fails.
    if (auto d = Qvz::TryStrToDateTime(v.AsText())) return d->Value;
    return Qvz::StrToFloat(v.AsText());
  }
  return ToNumber(v);
}

// NaN on either side gives unordered, hence the partial ordering up to Compare.
std::partial_ordering CompareNumbers(double a, double b) { return a <=> b; }

std::string Concat(const std::string& a, const std::string& b) {
  // Checked before reserve, so an oversized result is refused before its memory is requested.
  CheckTextBytes(a.size() + b.size());
  std::string out;
  out.reserve(a.size() + b.size());
  out += a;
  out += b;
  return out;
}

}  // namespace

std::string ToText(const TEvalValue& v) {
  struct {
    std::string operator()(TMissing) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t i) const { return Qvz::IntToStr(i); }
    std::string operator()(double d) const { return Qvz::FloatToStr(d); }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(TDateTime d) const { return Qvz::DateTimeToStr(d); }
  } visitor;
  return std::visit(visitor, v.Storage());
}

double ToNumber(const TEvalValue& v) {
  struct {
    double operator()(TMissing) const { return 0; }
    double operator()(const std::string& s) const { return Qvz::StrToFloat(s); }
    double operator()(std::int64_t i) const { return static_cast<double>(i); }
    double operator()(double d) const { return d; }
    // True counts as -1 in arithmetic as well: True + True gives -2.
    double operator()(bool b) const { return b ? -1 : 0; }
    double operator()(TDateTime d) const { return d.Value; }
  } visitor;
  return std::visit(visitor, v.Storage());
}

bool ToBoolean(const TEvalValue& v) {
  if (v.IsBoolean()) return v.AsBoolean();
  if (v.IsMissing()) return false;
  if (v.IsText()) {
    const std::string_view s = v.AsText();
    if (Qvz::SameText(s, "True")) return true;
    if (Qvz::SameText(s, "False")) return false;
    if (auto d = Qvz::TryStrToFloat(s)) return *d != 0;
    throw EConvertError("'" + v.AsText() + "' ist kein gültiger Boolescher Wert");
  }
  return ToNumber(v) != 0;
}

std::int32_t ToInt32(const TEvalValue& v) {
  if (v.IsInteger() && v.AsInteger() >= INT32_MIN && v.AsInteger() <= INT32_MAX)
    return static_cast<std::int32_t>(v.AsInteger());
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is tested after
  // rounding, so 2147483647.4 still passes.
  const double d = std::nearbyint(ToNumber(v));
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(d >= INT32_MIN && d <= INT32_MAX))
    throw EConvertError("'" + ToText(v) + "' ist kein gültiger Integerwert");
  return static_cast<std::int32_t>(d);
}

TEvalValue Add(const TEvalValue& l, const TEvalValue& r) {
  // A missing operand leaves the other one unchanged, kind included: missing + "5" stays the text
  // "5" and is not converted.
  if (l.IsMissing()) return r;
  if (r.IsMissing()) return l;
  // Two texts are joined, "1" + "2" gives "12"; with one number among them they are added, "1" + 2
  // gives 3.
  if (l.IsText() && r.IsText()) return Concat(l.AsText(), r.AsText());
  if (l.IsDateTime()) return TDateTime(l.AsDateTime().Value + ToNumber(r));
  if (r.IsDateTime()) return TDateTime(ToNumber(l) + r.AsDateTime().Value);
  return ToNumber(l) + ToNumber(r);
}

TEvalValue Subtract(const TEvalValue& l, const TEvalValue& r) {
  // Two date-times give a plain number of days, 36 hours apart 1.5; a date-time less a number
  // stays a date-time.
  if (l.IsDateTime() && r.IsDateTime()) return l.AsDateTime().Value - r.AsDateTime().Value;
  if (l.IsDateTime()) return TDateTime(l.AsDateTime().Value - ToNumber(r));
  return ToNumber(l) - ToNumber(r);
}

TEvalValue Multiply(const TEvalValue& l, const TEvalValue& r) { return ToNumber(l) * ToNumber(r); }

TEvalValue Divide(const TEvalValue& l, const TEvalValue& r) {
  const double a = ToNumber(l), b = ToNumber(r);
  // Division by zero raises an error instead of yielding infinity or NaN: 0 / 0 is EInvalidOp, 5 /
  // 0 EZeroDivide.
  if (b == 0) {
    if (a == 0 || std::isnan(a))
      throw Qvz::Exception("Ungültige Gleitkommaoperation", "EInvalidOp");
    throw Qvz::Exception("Gleitkommadivision durch Null", "EZeroDivide");
  }
  return a / b;
}

std::partial_ordering Compare(const TEvalValue& l, const TEvalValue& r) {
  if (l.IsMissing() && r.IsMissing()) return std::partial_ordering::equivalent;
  // The missing value takes the neutral value of the other side's kind: empty text, false or 0.
  if (l.IsMissing()) {
    if (r.IsText()) return CompareTexts("", r.AsText());
    if (r.IsBoolean()) return Compare(false, r);
    return CompareNumbers(0, ToNumber(r));
  }
  // Swaps the operands to reuse the branch above; 0 <=> turns the result round again, so True
  // against missing is greater.
  if (r.IsMissing()) return 0 <=> Compare(r, l);
  if (l.IsText() && r.IsText()) return CompareTexts(l.AsText(), r.AsText());
  // Must precede the number cases: True against 5 is equivalent here, while as numbers it would be
  // -1 against 5.
  if (l.IsBoolean() || r.IsBoolean())
    return static_cast<int>(ToBoolean(l)) <=> static_cast<int>(ToBoolean(r));
  if (l.IsDateTime() || r.IsDateTime()) return CompareNumbers(DayNumber(l), DayNumber(r));
  // Compared without going through double, which cannot tell 9007199254740993 from
  // 9007199254740992.
  if (l.IsInteger() && r.IsInteger()) return l.AsInteger() <=> r.AsInteger();
  return CompareNumbers(ToNumber(l), ToNumber(r));
}

// A character starts at every byte that is no UTF-8 continuation byte; stray continuation bytes
// stay with the character before them, so every count and offset agrees with the others.
std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (i == 0 || !IsContinuation(s[i])) ++n;
  return n;
}

std::size_t ByteOffset(std::string_view s, std::size_t chars) {
  std::size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 0 || !IsContinuation(s[i])) {
      // For "Müll" and 2 the characters start at bytes 0, 1, 3 and 4, so the result is 3.
      if (seen == chars) return i;
      ++seen;
    }
  }
  return s.size();
}

std::size_t FindText(std::string_view haystack, std::string_view needle) {
  // The library's find compares the needle at every position: quadratic for a megabyte of
  // "a" sought in another. glibc's memmem is linear (two-way search).
  if (needle.empty()) return 0;
  // The result is a byte offset; a character index needs CharCount over the part before it.
  const void* p = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - haystack.data())
           : std::string_view::npos;
}

void CheckTextBytes(std::size_t bytes) {
  if (bytes > MaxTextBytes)
    throw EQvzLimitError("Text zu lang: höchstens " + std::to_string(MaxTextBytes) +
                         " Bytes erlaubt");
}

}  // namespace Qvz::Models::EvalAusdruck
