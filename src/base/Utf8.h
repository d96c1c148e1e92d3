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
// becomes "Ÿ", "ſ" "S"; bytes that are no UTF-8 stay as they are.
std::string UpperCase(std::string_view text);
// Number of characters.
size_t Length(std::string_view text);

}  // namespace Qvz::Utf8
