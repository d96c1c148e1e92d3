#pragma once
// Comparisons of names and keys without regard to the case of the ASCII letters, as the
// desktop program compares field names, keys and routes.
#include <string>
#include <string_view>

namespace Qvz {

bool SameText(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view s);
// Without leading and/or trailing blanks and control characters (bytes up to 0x20).
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

}  // namespace Qvz
