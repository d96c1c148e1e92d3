#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <string>

#include "base/Utf8.h"

namespace Qvz::Utf8 {
namespace {

TEST(Utf8, UpperCaseByTheSimpleMapping) {
  const struct {
    const char* Text;
    const char* Upper;
  } cases[] = {
      {"müller", "MÜLLER"},
      {"straße", "STRAßE"},  // no one-to-one form: stays
      {"ÿ", "Ÿ"},
      {"ſ", "S"},
      {"ǆ", "Ǆ"},
      {"ς σ", "Σ Σ"},
      {"ı", "I"},
      {"\xFF"
       "a\xC3",
       "\xFF"
       "A\xC3"},  // bytes that are no UTF-8 stay as they are
      {"", ""},
  };
  // The result must not depend on the process's locale.
  setlocale(LC_ALL, "C");
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.Text), c.Upper) << c.Text;
}

// Where the machine has the C.UTF-8 locale, its simple upper-case mapping is the oracle.
TEST(Utf8, UpperCaseAgreesWithTheUnicodeLocale) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale here";
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale));
    ASSERT_EQ(UpperCase(Encode(cp)), Encode(upper)) << std::hex << static_cast<unsigned>(cp);
  }
  freelocale(locale);
}

TEST(Utf8, Utf16RoundTripsAndReplacesUnpairedSurrogates) {
  const std::string text = "Grüße \xF0\x9F\x98\x80 €";
  const std::u16string units = Utf8ToUtf16(text);
  EXPECT_EQ(units, u"Grüße \U0001F600 €");
  EXPECT_EQ(Utf16ToUtf8(units), text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}}),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(Utf8, Cp1252KeepsItsUndefinedBytesAndMarksWhatItLacks) {
  const std::string bytes = "\x80\x81\x9F\xE4";
  EXPECT_EQ(Cp1252ToUtf16(bytes), (std::u16string{0x20AC, 0x0081, 0x0178, 0x00E4}));
  EXPECT_EQ(Utf8ToCp1252("€\xC2\x81Ÿä"), bytes);
  EXPECT_EQ(Utf8ToCp1252("Ω"), "?");
}

}  // namespace
}  // namespace Qvz::Utf8
