/*
 * Converts between UTF-8 and code points. Decode and UpperCase both walk the text with ReadChar,
 * which checks each sequence, and both step one byte past a position it rejects, so they go on at
 * the next valid character. Decode puts U+FFFD there, while UpperCase copies the byte.
 */
#include "base/Utf8.h"

#include <locale.h>
#include <wctype.h>

#include <stdexcept>

namespace Qvz::Utf8 {

namespace {

// The character that starts at i and the bytes it takes; 0 bytes when no valid sequence
// (overlong, surrogate, beyond U+10FFFF, cut short) starts there.
size_t ReadChar(std::string_view s, size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  int extra;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // i + extra is the index of the last byte needed. With 3 bytes, i = 1 and extra = 2 it would be
  // 3, so the sequence is cut short.
  if (i + static_cast<size_t>(extra) >= s.size()) return 0;
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // A longer form than needed is refused: C0 AF would give 0x2F, which fits in one byte.
  const bool overlong =
      (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return static_cast<size_t>(extra) + 1;
}

// The simple (one-to-one) upper-case mapping of Unicode, as the C.UTF-8 locale holds it.
locale_t UnicodeLocale() {
  // Created once and kept for the life of the process, independent of the locale the process has
  // set. It is 0 when the system lacks C.UTF-8, which UpperCase checks.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    const size_t n = ReadChar(s, i, cp);
    // A cut-off E2 82 gives two U+FFFD, one for each byte, and Length counts both.
    out.push_back(n ? cp : char32_t{0xFFFD});
    i += n ? n : 1;
  }
  return out;
}

std::string UpperCase(std::string_view s) {
  const locale_t locale = UnicodeLocale();
  if (locale == static_cast<locale_t>(0))
    throw std::runtime_error("Die Unicode-Tabellen (Locale C.UTF-8) fehlen.");
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    const size_t n = ReadChar(s, i, cp);
    if (n == 0) {
      out.push_back(s[i++]);
      continue;
    }
    if (cp < 0x80) {
      out.push_back(cp >= 'a' && cp <= 'z' ? static_cast<char>(cp - 32) : static_cast<char>(cp));
    } else {
      // The result may take fewer or more bytes than the source, as "ſ" with two becomes "S" with
      // one; hence the new string.
      const wint_t upper = towupper_l(static_cast<wint_t>(cp), locale);
      out += Encode(static_cast<char32_t>(upper));
    }
    i += n;
  }
  return out;
}

// The lead byte carries the top bits, each further byte six more: U+20AC becomes E2 82 AC.
std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += Encode(c);
  return out;
}

size_t Length(std::string_view text) { return Decode(text).size(); }

}  // namespace Qvz::Utf8
