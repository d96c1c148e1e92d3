#include "questionnaire/catalogue/Generics.h"

#include <cstring>
#include <vector>

#include "base/Text.h"
#include "base/Utf8.h"

namespace Qvz::ClassHelper::Generics {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offsets at which the characters of S begin; bytes that are no valid UTF-8 count as
// one character each, so no byte is lost.
std::vector<std::size_t> CharStarts(std::string_view S) {
  std::vector<std::size_t> starts;
  starts.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(S[i])) || i == 0) starts.push_back(i);
  return starts;
}

}  // namespace

std::string TStringHelper::Copy(int APosition, int ACount) const {
  if (ACount < 0) return {};
  const auto starts = CharStarts(FText);
  const long long length = static_cast<long long>(starts.size());
  const long long first = APosition < 1 ? 0 : static_cast<long long>(APosition) - 1;
  if (first >= length) return {};
  const long long last = std::min(length, first + ACount);
  const std::size_t from = starts[static_cast<std::size_t>(first)];
  const std::size_t to = last >= length ? FText.size() : starts[static_cast<std::size_t>(last)];
  return std::string(FText.substr(from, to - from));
}

std::string TStringHelper::LeftString(int ACount) const { return Copy(1, ACount); }

int TStringHelper::LastPos(std::string_view ASubText) const {
  if (ASubText.empty()) return 0;
  // The last start among all, overlapping, occurrences.
  const std::size_t at = FText.rfind(ASubText);
  if (at == std::string_view::npos) return 0;
  int position = 0;
  for (std::size_t i = 0; i <= at; ++i)
    if (i == 0 || !IsContinuation(static_cast<unsigned char>(FText[i]))) ++position;
  return position;
}

std::string TStringHelper::Trim() const { return Qvz::Trim(FText); }

std::string TStringHelper::Uppercase() const {
  std::string out(FText);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string AnsiUpperCase(std::string_view S) {
  // Plain ASCII, by far the most common, upper-cases to the same without the Unicode tables.
  bool ascii = true;
  for (char c : S) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  return ascii ? TStringHelper(S).Uppercase() : Utf8::UpperCase(S);
}

int CompareOrdinal(std::string_view A, std::string_view B) {
  const std::size_t n = std::min(A.size(), B.size());
  std::size_t i = 0;
  while (i < n && A[i] == B[i]) ++i;
  if (i == n) return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
  // The texts agree up to a character that begins at the same offset in both.
  std::size_t start = i;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(A[start]))) --start;
  const auto la = static_cast<unsigned char>(A[start]);
  const auto lb = static_cast<unsigned char>(B[start]);
  // UTF-8 orders by code point; UTF-16 puts characters beyond U+FFFF (surrogates D800-DFFF)
  // before U+E000-U+FFFF (lead bytes EE and EF).
  const bool aHigh = la >= 0xF0, bHigh = lb >= 0xF0;
  const bool aTop = la == 0xEE || la == 0xEF, bTop = lb == 0xEE || lb == 0xEF;
  if ((aHigh && bTop) || (aTop && bHigh)) return aHigh ? -1 : 1;
  return static_cast<unsigned char>(A[i]) < static_cast<unsigned char>(B[i]) ? -1 : 1;
}

}  // namespace Qvz::ClassHelper::Generics
