#pragma once
// The row a formula reads. The data layer's query implements it over its current row; tests,
// benchmarks and the fuzz target use the in-memory row below.
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "expression/EvalTypes.h"
#include "expression/EvalValue.h"

namespace Qvz::Models::EvalAusdruck {

class TEvalRow {
 public:
  virtual ~TEvalRow() = default;
  // Index of the column of this name, letter case ignored; -1 when the row has none.
  virtual int FindField(std::string_view name) const = 0;
  // dtString for text columns, dtNumeric for integers, floats and currency, dtBoolean,
  // dtDateTime for dates and times; dtUnknown for every other type (decimals, blobs, ...).
  virtual TDataType FieldKind(int field) const = 0;
  virtual bool IsNull(int field) const = 0;
  // The column as text in the regional format (also for numbers and dates).
  virtual std::string AsString(int field) const = 0;
  virtual double AsFloat(int field) const = 0;
  virtual bool AsBoolean(int field) const = 0;
  virtual TDateTime AsDateTime(int field) const = 0;
};

// A row held in memory: named columns of a declared kind, each a value or NULL.
class TEvalMemoryRow : public TEvalRow {
 public:
  // Adds a column, or replaces the one of this name.
  TEvalMemoryRow& Set(std::string name, TDataType kind, TEvalValue value);
  TEvalMemoryRow& SetNull(std::string name, TDataType kind);

  int FindField(std::string_view name) const override;
  TDataType FieldKind(int field) const override;
  bool IsNull(int field) const override;
  std::string AsString(int field) const override;
  double AsFloat(int field) const override;
  bool AsBoolean(int field) const override;
  TDateTime AsDateTime(int field) const override;

 private:
  struct TColumn {
    std::string Name;
    TDataType Kind;
    TEvalValue Value;
    bool Null;
  };
  const TColumn& At(int field) const;
  std::vector<TColumn> FColumns;
};

}  // namespace Qvz::Models::EvalAusdruck
