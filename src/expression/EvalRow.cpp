/*
 * Keeps a row as a list of columns that are found by a linear search and then read by index. An
 * index stays valid while columns are added, since a column of the same name is replaced in place.
 * The typed reads share one bounds check, turn NULL into the empty value of their type and convert
 * the rest by the value rules.
 */
#include "expression/EvalRow.h"

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "base/Text.h"

namespace Qvz::Models::EvalAusdruck {
TEvalMemoryRow& TEvalMemoryRow::Set(std::string name, TDataType kind, TEvalValue value) {
  const int i = FindField(name);
  TColumn column{std::move(name), kind, std::move(value), false};
  if (i >= 0)
    FColumns[static_cast<size_t>(i)] = std::move(column);
  else
    FColumns.push_back(std::move(column));
  return *this;
}

TEvalMemoryRow& TEvalMemoryRow::SetNull(std::string name, TDataType kind) {
  // Copied because Set takes the name over before it is looked up again.
  const std::string key = name;
  Set(std::move(name), kind, TEvalValue());
  FColumns[static_cast<size_t>(FindField(key))].Null = true;
  return *this;
}

int TEvalMemoryRow::FindField(std::string_view name) const {
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (Qvz::SameText(FColumns[i].Name, name)) return static_cast<int>(i);
  return -1;
}

const TEvalMemoryRow::TColumn& TEvalMemoryRow::At(int field) const {
  // The -1 that FindField gives for an unknown name ends here as well.
  if (field < 0 || static_cast<size_t>(field) >= FColumns.size())
    throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(field) + ")");
  return FColumns[static_cast<size_t>(field)];
}

TDataType TEvalMemoryRow::FieldKind(int field) const { return At(field).Kind; }
bool TEvalMemoryRow::IsNull(int field) const { return At(field).Null; }

std::string TEvalMemoryRow::AsString(int field) const {
  const TColumn& c = At(field);
  return c.Null ? std::string() : ToText(c.Value);
}

double TEvalMemoryRow::AsFloat(int field) const {
  const TColumn& c = At(field);
  return c.Null ? 0.0 : ToNumber(c.Value);
}

bool TEvalMemoryRow::AsBoolean(int field) const {
  const TColumn& c = At(field);
  return c.Null ? false : ToBoolean(c.Value);
}

TDateTime TEvalMemoryRow::AsDateTime(int field) const {
  const TColumn& c = At(field);
  if (c.Null) return TDateTime(0);
  if (c.Value.IsDateTime()) return c.Value.AsDateTime();
  // Text has to read as a date-time; the kinds left over become a day number, so an integer 2 is
  // day 2.
  if (c.Value.IsText()) return Qvz::StrToDateTime(c.Value.AsText());
  return TDateTime(ToNumber(c.Value));
}

}  // namespace Qvz::Models::EvalAusdruck
