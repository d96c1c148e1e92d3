// The query's current row as the row a formula reads.
#include "base/Exceptions.h"
#include "base/Text.h"
#include "data/Query.h"
#include "expression/EvalNumeric.h"
#include "expression/EvalRow.h"

namespace QvzADODatabase {
namespace {

using Qvz::Models::EvalAusdruck::TDataType;

// Lets a formula read the query's current row. Values are fetched from the query at each call and
// nothing is stored, so one object serves every row as the query moves on.
class TQueryEvalRow final : public Qvz::Models::EvalAusdruck::TEvalRow {
 public:
  explicit TQueryEvalRow(TQvzADOQuery& query) : FQuery(query) {}

  // The index returned is what the other methods take as field; -1 means there is no such column.
  int FindField(std::string_view name) const override {
    const auto& names = FQuery.FieldNames();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (Qvz::SameText(names[i], name)) return static_cast<int>(i);
    return -1;
  }
  TDataType FieldKind(int field) const override {
    // Integers and floats count alike as numeric; blobs fall under dtUnknown.
    switch (Field(field).DataType()) {
      case TFieldType::ftString:
        return TDataType::dtString;
      case TFieldType::ftInteger:
      case TFieldType::ftFloat:
        return TDataType::dtNumeric;
      case TFieldType::ftBoolean:
        return TDataType::dtBoolean;
      case TFieldType::ftDateTime:
        return TDataType::dtDateTime;
      default:
        return TDataType::dtUnknown;
    }
  }
  bool IsNull(int field) const override { return Field(field).IsNull(); }
  std::string AsString(int field) const override { return Field(field).AsString(); }
  double AsFloat(int field) const override { return Field(field).AsFloat(); }
  bool AsBoolean(int field) const override { return Field(field).AsBoolean(); }
  Qvz::TDateTime AsDateTime(int field) const override { return Field(field).AsDateTime(); }

 private:
  // A negative index such as -1 turns into a huge unsigned number, which Fields rejects with
  // EListError.
  TField& Field(int field) const { return FQuery.Fields(static_cast<std::size_t>(field)); }
  TQvzADOQuery& FQuery;
};

}  // namespace

double TQvzADOQuery::EvalNumeric(const std::string& AAusdruck) {
  // The row refers back to this query, which is sound because the query owns it and cannot be
  // copied.
  if (!FEvalRow) FEvalRow = std::make_unique<TQueryEvalRow>(*this);
  return Qvz::Models::EvalAusdruck::EvalNumeric(FEvalAusdruck, *FEvalRow, AAusdruck);
}

}  // namespace QvzADODatabase
