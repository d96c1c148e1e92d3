// The catalogue lists' own text functions and the name order of the catalogues.
#include <gtest/gtest.h>

#include "questionnaire/catalogue/Generics.h"

namespace Qvz::ClassHelper::Generics {
namespace {

TEST(TStringHelper, CopyAndLeftStringCountCharacters) {
  struct Case {
    std::string S;
    int Pos, Count;
    std::string Expected;
  };
  const Case cases[] = {
      {"abc", 0, 2, "ab"},   // a position below 1 counts as 1
      {"abc", 5, 1, ""},     // beyond the end
      {"abc", 2, 10, "bc"},  // count cut at the end
      {"abc", 2, -1, ""},    // negative count
      {"äöüß", 2, 2, "öü"},  // characters, not bytes
      {"Größe", 4, 2, "ße"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TStringHelper(c.S).Copy(c.Pos, c.Count), c.Expected) << c.S << " " << c.Pos;
  EXPECT_EQ(TStringHelper("abc").LeftString(10), "abc");
  EXPECT_EQ(TStringHelper("äbc").LeftString(1), "ä");
}

TEST(TStringHelper, LastPosFindsTheLastOverlappingOccurrence) {
  struct Case {
    std::string S, Sub;
    int Expected;
  };
  const Case cases[] = {
      {"a|b|c", "|", 4}, {"abc", "x", 0}, {"abc", "", 0}, {"aaa", "aa", 2}, {"ä|ö|", "|", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(TStringHelper(c.S).LastPos(c.Sub), c.Expected) << c.S;
}

TEST(TStringHelper, TrimAndUppercase) {
  EXPECT_EQ(TStringHelper(" \t\r\n").Trim(), "");
  EXPECT_EQ(TStringHelper("\x01 a b \x1f").Trim(), "a b");
  EXPECT_EQ(TStringHelper("\xC2\xA0"
                          "a")
                .Trim(),
            "\xC2\xA0"
            "a");  // no-break space stays
  EXPECT_EQ(TStringHelper("müller-straße").Uppercase(), "MüLLER-STRAßE");
  // The Unicode upper-casing, used elsewhere, folds the umlauts as well.
  EXPECT_EQ(AnsiUpperCase("müller"), "MÜLLER");
}

// One character for one: "ß" has no single upper-case letter and stays; bytes that are no
// UTF-8 stay as they were.
TEST(AnsiUpperCase, SimpleOneToOneMapping) {
  const struct {
    const char* Text;
    const char* Upper;
  } cases[] = {
      {"straße", "STRAßE"},
      {"\u00FF", "\u0178"},  // ÿ
      {"\u00B5", "\u039C"},  // micro sign to Greek capital mu
      {"\u017F", "S"},       // long s
      {"\u1E9E", "\u1E9E"},  // capital sharp s stays
      {"łukasz", "ŁUKASZ"},
      {"иван σοφία", "ИВАН ΣΟΦΊΑ"},
      {"a\xFF"
       "b\xC3",
       "A\xFF"
       "B\xC3"},                         // invalid bytes, a cut sequence
      {"\xC0\xAFx", "\xC0\xAFX"},        // overlong "/"
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiUpperCase(c.Text), c.Upper) << c.Text;
}

TEST(CompareOrdinal, OrdersByUtf16CodeUnits) {
  EXPECT_LT(CompareOrdinal("A", "a"), 0);
  EXPECT_LT(CompareOrdinal("Z", "Ä"), 0);  // an umlaut after every ASCII letter
  EXPECT_LT(CompareOrdinal("ab", "abc"), 0);
  EXPECT_EQ(CompareOrdinal("ä", "ä"), 0);
  // U+1F600 is a surrogate pair in UTF-16 and so comes before U+FF21.
  EXPECT_LT(CompareOrdinal("\U0001F600", "\uFF21"), 0);
  EXPECT_GT(CompareOrdinal("\uFF21", "\U0001F600"), 0);
  EXPECT_LT(CompareOrdinal("\u00E9", "\uFF21"), 0);
}

}  // namespace
}  // namespace Qvz::ClassHelper::Generics
