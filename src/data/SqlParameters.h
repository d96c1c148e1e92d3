#pragma once
// The ":Name" parameters of SQL text: the text with "?" markers and the names in marker order.
#include <string>
#include <vector>

namespace QvzADODatabase {

// Splits ":Name" markers out of SQL text (outside quotes, brackets and comments).
struct TParsedSQL {
  std::string Text;                // with "?" markers
  std::vector<std::string> Names;  // one per marker, in order
};
TParsedSQL ParseParameters(const std::string& sql);

// Letters, "_" and every byte of a multi-byte character start a name; digits follow.
bool IsIdentStart(char c);
bool IsIdentChar(char c);

}  // namespace QvzADODatabase
