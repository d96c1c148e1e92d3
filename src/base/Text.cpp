/*
 * Compares, lowers and trims text byte by byte without a locale, so "Ä" and "ä" in UTF-8 stay
 * different.
 */
#include "base/Text.h"

namespace Qvz {
namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = Lower(c);
  return out;
}

std::string Trim(std::string_view s) {
  // The casts below keep UTF-8 bytes from 0x80 up: as signed char they would be negative and cut
  // off.
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 0x20) --last;
  return std::string(s.substr(first, last - first));
}

}  // namespace Qvz
