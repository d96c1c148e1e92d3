#pragma once
// Texts are held as UTF-8; lengths and positions that the app or the formulas see are
// counted in characters, so these helpers convert to and from code points.
#include <string>
#include <string_view>

namespace Qvz::Utf8 {

// Invalid bytes are read as U+FFFD.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
std::string Encode(char32_t c);
// Every character by Unicode's simple (one-to-one) upper-case mapping: "ß" stays, "ÿ"
// becomes "Ÿ", "ſ" "S"; bytes that are no UTF-8 stay as they are. The mapping comes
// from utf8proc's tables, not from a locale, so every machine upper-cases the same.
std::string UpperCase(std::string_view text);
// Number of characters.
size_t Length(std::string_view text);

// The text forms of the desktop program's files: Windows-1252 bytes and UTF-16 code units.
// A character Windows-1252 lacks becomes "?"; an unpaired surrogate becomes U+FFFD.
std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace Qvz::Utf8
