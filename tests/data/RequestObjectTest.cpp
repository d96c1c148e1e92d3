// The texts of the keys of a write method's JSON object.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/RequestObject.h"

namespace Qvz::Data {
namespace {

// A JSON number's text is its digits as sent, not a double's rendering of them.
TEST(RequestObject, NumbersAreTheirTextAsSent) {
  const struct {
    const char* Json;
    const char* Text;
  } cases[] = {
      {"12.5", "12.5"},
      {"1.0", "1.0"},
      {"1e300", "1e300"},
      {"-0.0", "-0.0"},
      {"2E-3", "2E-3"},
      {"18446744073709551615", "18446744073709551615"},
      {"184467440737095516150", "184467440737095516150"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"42", "42"},
      {"\"12,5\"", "12,5"},
      {"true", "true"},
      {"null", ""},
  };
  for (const auto& c : cases) {
    const TJson object = ParseRequestObject(std::string("{\"Betreff\": ") + c.Json + "}");
    EXPECT_EQ(GetJsonText(object, "Betreff"), c.Text) << c.Json;
  }
}

TEST(RequestObject, OnlyOneObjectIsARequestObject) {
  for (const char* text : {"", "[1]", "12.5", "{\"a\": 1} x", "{\"a\": 1.}", "{\"a\" 1}"})
    EXPECT_THROW(ParseRequestObject(text), Exception) << text;
  const TJson object = ParseRequestObject("{\"a\": [1.5], \"b\": {\"c\": 2.50}}");
  EXPECT_THROW(GetJsonText(object, "a"), Exception);
  EXPECT_THROW(GetJsonText(object, "fehlt"), Exception);
}

// Nesting up to the limit is read; one level more is refused while parsing, also when the
// deep value is followed by further keys (which would copy it).
TEST(RequestObject, NestingDepthIsCapped) {
  const auto nested = [](std::size_t levels) {
    return R"({"a":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
           R"(,"b":"2"})";
  };
  const TJson object = ParseRequestObject(nested(MaxRequestObjectDepth));
  EXPECT_EQ(GetJsonText(object, "b"), "2");
  for (const std::size_t levels : {MaxRequestObjectDepth + 1, std::size_t{100000}}) {
    try {
      ParseRequestObject(nested(levels));
      ADD_FAILURE() << levels << " levels read";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Das JSON-Objekt ist zu tief verschachtelt (mehr als 64 Ebenen).");
    }
  }
  EXPECT_THROW(ParseRequestObject(std::string(100000, '{')), Exception);
}

}  // namespace
}  // namespace Qvz::Data
