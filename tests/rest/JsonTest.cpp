/*
 * Pins down the exact text that ToText writes and checks that Parse throws on cut-off input.
 * Expected values are whole strings, so a change in spacing, escaping or member order fails a
 * test.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "rest/Json.h"

namespace Qvz::Json {
namespace {

TEST(JsonWriter, WritesCompactPureAscii) {
  struct Case {
    TJson value;
    std::string text;
  };
  // Split literals such as "\xC3" "b" are needed because a hex escape takes every hex digit after
  // it, so "\xC3b" would be one escape. The cut-off pair E2 82 before "a" gives two U+FFFD, one
  // per byte.
  const std::vector<Case> cases = {
      {TJson("Müller"), "\"M\\u00FCller\""},
      {TJson("a/b"), "\"a\\/b\""},
      {TJson("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\""},
      {TJson("line\r\ntab\t"), "\"line\\r\\ntab\\t\""},
      {TJson(std::string("\x01", 1)), "\"\\u0001\""},
      {TJson("\x7F"), "\"\\u007F\""},
      {TJson("€"), "\"\\u20AC\""},
      {TJson("😀"), "\"\\uD83D\\uDE00\""},
      // Bytes that are no UTF-8 are U+FFFD; the ASCII around them stays.
      {TJson(std::string("a\xC3")), "\"a\\uFFFD\""},
      {TJson(std::string("\xC3"
                         "b")),
       "\"\\uFFFDb\""},
      {TJson(std::string("x\xFF\xFE\xC3\xA9/")), "\"x\\uFFFD\\uFFFD\\u00E9\\/\""},
      {TJson(std::string("\xE2\x82"
                         "a\xE2\x82\xAC")),
       "\"\\uFFFD\\uFFFDa\\u20AC\""},
      {TJson(42), "42"},
      {TJson(-7), "-7"},
      {TJson(true), "true"},
      {TJson(nullptr), "null"},
      {TJson(1.5), "1.5"},
      {TJson::array(), "[]"},
      {TJson::object(), "{}"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

// The keys go in out of alphabetical order, so a writer that sorted them would fail here.
TEST(JsonWriter, KeepsMemberOrder) {
  TJson o = TJson::object();
  o["Zeta"] = "1";
  o["Alpha"] = "2";
  o["Mitte"] = TJson::array({"x", 3});
  EXPECT_EQ(ToText(TJson::array({o})), "[{\"Zeta\":\"1\",\"Alpha\":\"2\",\"Mitte\":[\"x\",3]}]");
}

TEST(JsonWriter, ParseRejectsNonJson) {
  EXPECT_THROW(Parse("{\"a\":"), Qvz::Exception);
  EXPECT_EQ(Parse("{\"a\":1}")["a"], 1);
}

}  // namespace
}  // namespace Qvz::Json
