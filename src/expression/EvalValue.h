#pragma once
// The values that formula nodes pass and the rules by which operators and functions combine
// and convert them (German regional formats).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/DateTime.h"
#include "expression/EvalTypes.h"

namespace Qvz::Models::EvalAusdruck {

struct TMissing {
  friend constexpr bool operator==(TMissing, TMissing) { return true; }
};

// Missing value, text, integer, floating-point number, Boolean or date-time.
class TEvalValue {
 public:
  using TStorage = std::variant<TMissing, std::string, std::int64_t, double, bool, TDateTime>;

  TEvalValue() = default;
  TEvalValue(std::string text) : FValue(std::move(text)) {}
  TEvalValue(const char* text) : FValue(std::string(text)) {}
  TEvalValue(std::int64_t value) : FValue(value) {}
  TEvalValue(int value) : FValue(static_cast<std::int64_t>(value)) {}
  TEvalValue(double value) : FValue(value) {}
  TEvalValue(bool value) : FValue(value) {}
  TEvalValue(TDateTime value) : FValue(value) {}

  bool IsMissing() const { return std::holds_alternative<TMissing>(FValue); }
  bool IsText() const { return std::holds_alternative<std::string>(FValue); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(FValue); }
  bool IsFloat() const { return std::holds_alternative<double>(FValue); }
  bool IsBoolean() const { return std::holds_alternative<bool>(FValue); }
  bool IsDateTime() const { return std::holds_alternative<TDateTime>(FValue); }

  const std::string& AsText() const { return std::get<std::string>(FValue); }
  std::string& AsText() { return std::get<std::string>(FValue); }
  std::int64_t AsInteger() const { return std::get<std::int64_t>(FValue); }
  double AsFloat() const { return std::get<double>(FValue); }
  bool AsBoolean() const { return std::get<bool>(FValue); }
  TDateTime AsDateTime() const { return std::get<TDateTime>(FValue); }

  const TStorage& Storage() const { return FValue; }
  friend bool operator==(const TEvalValue&, const TEvalValue&) = default;

 private:
  TStorage FValue;
};

// text(X): numbers and date-times in the regional form, Booleans as "True"/"False", the missing
// value as the empty text.
std::string ToText(const TEvalValue& value);
// number(X): texts read with the regional settings (EConvertError when they are none),
// Booleans as -1 and 0, date-times as their day number, the missing value as 0.
double ToNumber(const TEvalValue& value);
// Numbers are true when not zero; texts "True"/"False" in any case or a number.
bool ToBoolean(const TEvalValue& value);
// A value as a 32-bit integer, fractions rounded half to even.
std::int32_t ToInt32(const TEvalValue& value);

TEvalValue Add(const TEvalValue& l, const TEvalValue& r);
TEvalValue Subtract(const TEvalValue& l, const TEvalValue& r);
TEvalValue Multiply(const TEvalValue& l, const TEvalValue& r);
TEvalValue Divide(const TEvalValue& l, const TEvalValue& r);
// Texts by character code, a text with a number as numbers, date-times by day number, false
// before true.
std::partial_ordering Compare(const TEvalValue& l, const TEvalValue& r);

// Number of characters of a UTF-8 text.
std::size_t CharCount(std::string_view s);
// Byte offset of the character at a 0-based character index (the size when beyond the end).
std::size_t ByteOffset(std::string_view s, std::size_t chars);
// The byte offset of the first occurrence of needle in haystack, or npos; linear in both
// sizes, also for long texts that almost match everywhere.
std::size_t FindText(std::string_view haystack, std::string_view needle);
// Throws EQvzLimitError when a text of this many bytes would exceed the limit.
void CheckTextBytes(std::size_t bytes);

}  // namespace Qvz::Models::EvalAusdruck
