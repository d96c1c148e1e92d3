#pragma once
// The values of the query class: fields of a row, parameters of a statement, and the
// conversions between their kinds.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/DateTime.h"

namespace QvzADODatabase {

using Qvz::TDateTime;

enum class TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftBlob };

struct TBlob {
  std::string Bytes;
};

// Null, integer, float, text, Boolean, date-time or bytes.
using TValue =
    std::variant<std::monostate, std::int64_t, double, std::string, bool, TDateTime, TBlob>;

class TField {
 public:
  TField(std::string name, TFieldType type) : FName(std::move(name)), FDataType(type) {}
  const std::string& FieldName() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(FValue); }
  const TValue& Value() const { return FValue; }
  void SetValue(TValue v) { FValue = std::move(v); }
  // Sets a text, reusing the buffer of the text the field holds.
  void AssignText(std::string_view v) {
    if (auto* s = std::get_if<std::string>(&FValue))
      s->assign(v);
    else
      FValue.emplace<std::string>(v);
  }
  // Values written into a row that is edited or inserted (see TQvzADOQuery::Post).
  void SetAsString(std::string v) { FValue = std::move(v); }
  void SetAsInteger(std::int64_t v) { FValue = v; }
  void SetAsFloat(double v) { FValue = v; }
  void SetAsBoolean(bool v) { FValue = v; }
  void SetAsDateTime(TDateTime v) { FValue = v; }
  void SetNull() { FValue = std::monostate{}; }

  // Conversions as the data sets of the desktop program make them: numbers and dates in the
  // regional format, NULL as the empty text or 0. Throw Qvz::EConvertError when a value does
  // not convert, also when it lies outside the range of the asked kind.
  std::string AsString() const;
  std::int64_t AsLargeInt() const;
  int AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  std::string AsBytes() const;

 private:
  std::string FName;
  TFieldType FDataType;
  TValue FValue;
};

class TParameter {
 public:
  explicit TParameter(std::string name) : FName(std::move(name)) {}
  const std::string& Name() const { return FName; }
  void SetInteger(std::int64_t v) { FValue = v; }
  void SetFloat(double v) { FValue = v; }
  void SetString(std::string v) { FValue = std::move(v); }
  void SetBoolean(bool v) { FValue = v; }
  void SetDateTime(TDateTime v) { FValue = v; }
  void SetBlob(std::string bytes) { FValue = TBlob{std::move(bytes)}; }
  void Clear() { FValue = std::monostate{}; }
  const TValue& Value() const { return FValue; }

 private:
  std::string FName;
  TValue FValue;
};

// A value as the kind its owner declared for the column.
TValue Coerce(const TValue& v, TFieldType type);
bool SameValue(const TValue& a, const TValue& b);

// The one rule for binding a date-time: SQLite holds it as text in its own sortable form,
// the other databases take it as a date-time. Calls bind with what is to be bound: the value
// itself, or for a date-time on SQLite its text.
template <class TBind>
void VisitBound(const TValue& v, bool datesAsText, TBind&& bind) {
  if (const auto* d = std::get_if<TDateTime>(&v); d && datesAsText) {
    const std::string text = Qvz::ToSqlText(*d);
    bind(text);
    return;
  }
  std::visit(bind, v);
}

}  // namespace QvzADODatabase
