/*
 * Converts a value of whatever kind a field holds into the kind a caller asks for. The numeric,
 * Boolean and date readers visit the variant with a branch per kind; text and bytes share the last
 * branch, which parses the AsString form or throws EConvertError. AsInteger narrows the result of
 * AsLargeInt, and Coerce sends a loose value through the same methods. SameValue stands apart and
 * compares without converting.
 */
#include "data/Field.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "base/Text.h"

namespace QvzADODatabase {
namespace {

using Qvz::EConvertError;

Qvz::EConvertError NoInteger(const std::string& text) {
  return EConvertError("'" + text + "' ist kein gültiger Integerwert");
}

// A whole number as an integer; one beyond the 64-bit range does not convert.
std::int64_t ToInt64(double whole) {
  // 2^63 itself is excluded, as the largest 64-bit integer is one less. Written as a negation, the
  // test also turns NaN away, since its comparisons are false.
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
    throw NoInteger(Qvz::FloatToStr(whole));
  return static_cast<std::int64_t>(whole);
}

// Text of a database value as SQLite or a driver may hold it.
std::optional<TDateTime> DateFromText(const std::string& text) {
  if (auto v = Qvz::TryFromSqlText(text)) return v;
  return Qvz::TryStrToDateTime(text);
}

}  // namespace

// Null gives the empty text, so a caller that must tell the two apart asks IsNull. Bytes come back
// unchanged, which lets the other readers parse a blob like text.
std::string TField::AsString() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return "";
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return std::to_string(v);
        else if constexpr (std::is_same_v<V, double>)
          return Qvz::FloatToStr(v);
        else if constexpr (std::is_same_v<V, std::string>)
          return v;
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_same_v<V, TDateTime>)
          return Qvz::DateTimeToStr(v);
        else
          return v.Bytes;
      },
      FValue);
}

// A float rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
// -3. A date-time drops its fraction instead, so 45000.75 gives 45000.
std::int64_t TField::AsLargeInt() const {
  return std::visit(
      [this](const auto& v) -> std::int64_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return 0;
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return v;
        else if constexpr (std::is_same_v<V, double>)
          return ToInt64(std::round(v));
        else if constexpr (std::is_same_v<V, bool>)
          return v ? 1 : 0;
        else if constexpr (std::is_same_v<V, TDateTime>)
          return ToInt64(std::trunc(v.Value));
        else {
          // Fixed-length text columns pad with blanks.
          const std::string text = AsString();
          std::string_view t = text;
          while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
          // Only the view is shortened: "42  " converts to 42, while the error quotes the text
          // with its blanks.
          if (auto i = Qvz::TryStrToInt64(t)) return *i;
          throw NoInteger(text);
        }
      },
      FValue);
}

int TField::AsInteger() const {
  const std::int64_t v = AsLargeInt();
  // Checked before the cast, which would change the number: 3000000000 is read by AsLargeInt but
  // throws here, being above 2147483647.
  if (v < INT32_MIN || v > INT32_MAX) throw NoInteger(AsString());
  return static_cast<int>(v);
}

double TField::AsFloat() const {
  return std::visit(
      [this](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return 0;
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return static_cast<double>(v);
        else if constexpr (std::is_same_v<V, double>)
          return v;
        else if constexpr (std::is_same_v<V, bool>)
          return v ? 1 : 0;
        else if constexpr (std::is_same_v<V, TDateTime>)
          return v.Value;
        else {
          const std::string text = AsString();
          if (auto v = Qvz::TryStrToFloat(text)) return *v;
          double d = 0;
          // Drivers hand computed numbers over as text with a decimal point.
          std::string dotted = text;
          char* end = nullptr;
          d = std::strtod(dotted.c_str(), &end);
          // strtod stops at the first character it cannot use, so "12.5x" leaves end short of the
          // text's end and throws. Empty text needs its own test, because there end equals the
          // text's end and 0 would be returned.
          if (!dotted.empty() && end == dotted.c_str() + dotted.size()) return d;
          throw EConvertError("'" + text + "' ist kein gültiger Gleitkommawert");
        }
      },
      FValue);
}

// A number other than 0 is true, but text is held to fixed spellings: the integer 2 gives true,
// the text "2" throws.
bool TField::AsBoolean() const {
  return std::visit(
      [this](const auto& v) -> bool {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return false;
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return v != 0;
        else if constexpr (std::is_same_v<V, double>)
          return v != 0;
        else if constexpr (std::is_same_v<V, bool>)
          return v;
        else if constexpr (std::is_same_v<V, TDateTime>)
          return v.Value != 0;
        else {
          const std::string text = AsString();
          if (Qvz::SameText(text, "true") || text == "1" || text == "-1") return true;
          if (Qvz::SameText(text, "false") || text == "0" || text.empty()) return false;
          throw EConvertError("'" + text + "' ist kein gültiger Boolescher Wert");
        }
      },
      FValue);
}

TDateTime TField::AsDateTime() const {
  return std::visit(
      [this](const auto& v) -> TDateTime {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return TDateTime(0);
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return TDateTime(static_cast<double>(v));
        else if constexpr (std::is_same_v<V, double>)
          return TDateTime(v);
        else if constexpr (std::is_same_v<V, bool>)
          return TDateTime(v ? 1 : 0);
        else if constexpr (std::is_same_v<V, TDateTime>)
          return v;
        else {
          const std::string text = AsString();
          if (auto d = DateFromText(text)) return *d;
          throw EConvertError("'" + text + "' ist kein gültiges Datum");
        }
      },
      FValue);
}

std::string TField::AsBytes() const {
  if (const auto* b = std::get_if<TBlob>(&FValue)) return b->Bytes;
  return AsString();
}

TValue Coerce(const TValue& v, TFieldType type) {
  // Null stays null whatever the column's kind; passed on, it would become 0, false or an empty
  // text.
  if (std::holds_alternative<std::monostate>(v)) return v;
  // The temporary field only lends its conversions: the text "42 " for an ftInteger column comes
  // out as the integer 42.
  TField f("", TFieldType::ftUnknown);
  f.SetValue(v);
  switch (type) {
    case TFieldType::ftInteger:
      return f.AsLargeInt();
    case TFieldType::ftFloat:
      return f.AsFloat();
    case TFieldType::ftBoolean:
      return f.AsBoolean();
    case TFieldType::ftDateTime:
      return f.AsDateTime();
    case TFieldType::ftString:
      return f.AsString();
    case TFieldType::ftBlob:
      return TBlob{f.AsBytes()};
    default:
      return v;
  }
}

bool SameValue(const TValue& a, const TValue& b) {
  // Kinds must match before values count: integer 1 and float 1.0 differ, whereas two nulls are
  // the same. The visitor below relies on this, as std::get throws on another kind.
  if (a.index() != b.index()) return false;
  // TBlob declares no comparison of its own, so its bytes are compared here, ahead of the visitor.
  if (const auto* x = std::get_if<TBlob>(&a)) return x->Bytes == std::get<TBlob>(b).Bytes;
  return std::visit(
      [&](const auto& x) -> bool {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, TBlob>)
          return false;
        else
          return x == std::get<V>(b);
      },
      a);
}

}  // namespace QvzADODatabase
