#pragma once
// The program's own small text functions for the catalogue lists. Positions and counts are in
// characters, 1-based; texts are UTF-8.
#include <string>
#include <string_view>

namespace Qvz::ClassHelper::Generics {

// Applied to one text, like a helper on the string type; holds no state of its own.
class TStringHelper {
 public:
  explicit TStringHelper(std::string_view S) : FText(S) {}

  // The part starting at APosition with ACount characters; a position below 1 counts as 1,
  // the count is cut at the end; empty for a negative count or a position past the end.
  std::string Copy(int APosition, int ACount) const;
  std::string LeftString(int ACount) const;
  // Position of the last occurrence of ASubText, 0 when it does not occur or is empty.
  int LastPos(std::string_view ASubText) const;
  // Without leading and trailing characters up to U+0020.
  std::string Trim() const;
  // Only "a" to "z" upper-cased; every other character, umlauts included, unchanged.
  std::string Uppercase() const;

 private:
  std::string_view FText;
};

// Upper-casing by Unicode's simple mapping (Utf8::UpperCase): every letter with an upper-case form,
// umlauts included. Kept apart from TStringHelper::Uppercase, which folds ASCII letters only.
std::string AnsiUpperCase(std::string_view S);

// Orders two texts by their UTF-16 code units, as the desktop program compares them:
// negative, 0 or positive.
int CompareOrdinal(std::string_view A, std::string_view B);

}  // namespace Qvz::ClassHelper::Generics
