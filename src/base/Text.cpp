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

std::string_view TrimLeft(std::string_view s) {
  std::size_t first = 0;
  while (first < s.size() && static_cast<unsigned char>(s[first]) <= 0x20) ++first;
  return s.substr(first);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t last = s.size();
  while (last > 0 && static_cast<unsigned char>(s[last - 1]) <= 0x20) --last;
  return s.substr(0, last);
}

std::string_view TrimView(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

}  // namespace Qvz
