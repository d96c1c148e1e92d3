// Field conversions at the edges of the integer ranges.
#include <gtest/gtest.h>

#include <optional>

#include "base/Exceptions.h"
#include "data/Field.h"

namespace QvzADODatabase {
namespace {

struct TIntegerCase {
  TValue Value;
  std::optional<std::int64_t> Large;  // none: the conversion error
  std::optional<int> Integer;
};

// An ID beyond 32 bits is no 32-bit ID; a digit string beyond 64 bits is no integer at all.
TEST(Field, IntegerConversionsAreChecked) {
  const TIntegerCase cases[] = {
      {std::int64_t{4294967297}, 4294967297, {}},
      {std::int64_t{-4294967295}, -4294967295, {}},
      {std::int64_t{2147483647}, 2147483647, 2147483647},
      {std::int64_t{-2147483648}, -2147483648, -2147483648},
      {std::string("4294967297"), 4294967297, {}},
      {std::string("9223372036854775807"), INT64_MAX, {}},
      {std::string("-9223372036854775808"), INT64_MIN, {}},
      {std::string("9223372036854775808"), {}, {}},
      {std::string("99999999999999999999999"), {}, {}},
      {std::string("12   "), 12, 12},
      {std::string("1.0"), {}, {}},
      {2.5, 3, 3},
      {1e19, {}, {}},
      {std::monostate{}, 0, 0},
  };
  for (const auto& c : cases) {
    TField f("ID", TFieldType::ftUnknown);
    f.SetValue(c.Value);
    const std::string text = f.AsString();
    if (c.Large)
      EXPECT_EQ(f.AsLargeInt(), *c.Large) << text;
    else
      EXPECT_THROW(f.AsLargeInt(), Qvz::EConvertError) << text;
    if (c.Integer)
      EXPECT_EQ(f.AsInteger(), *c.Integer) << text;
    else
      EXPECT_THROW(f.AsInteger(), Qvz::EConvertError) << text;
  }
  TField f("ID", TFieldType::ftInteger);
  f.SetValue(std::int64_t{4294967297});
  try {
    f.AsInteger();
    FAIL();
  } catch (const Qvz::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'4294967297' ist kein gültiger Integerwert");
  }
}

}  // namespace
}  // namespace QvzADODatabase
