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

}  // namespace
}  // namespace Qvz::Data
