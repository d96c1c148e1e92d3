/*
 * Percent-decoding, the one-time form parse, header and cookie lookups and the text reply behind
 * the request and reply types. The lookups scan the header list in order and the first match wins.
 * Nothing is cached, so they follow later changes to the list.
 */
#include "rest/Http.h"

namespace Qvz::Rest {

// Decoding stops at the first bad escape, so on false the output holds only the part before it.
bool TryUrlDecode(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Two characters must follow the "%": for "%4" the size is 2, and 0 + 2 >= 2 rejects it.
    if (i + 2 >= s.size()) return false;
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int h = hex(s[i + 1]), l = hex(s[i + 2]);
    if (h < 0 || l < 0) return false;
    out += static_cast<char>(h * 16 + l);
    i += 2;
  }
  return true;
}

// The pointer is cleared before the call, so the parser runs at most once; with none set the
// result is true.
bool THttpRequest::ReadForm() {
  const TFormParser parser = FormParser;
  FormParser = nullptr;
  return !parser || parser(*this);
}

std::string THttpRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : Headers)
    if (SameText(k, name)) return v;
  return {};
}

bool THttpRequest::HasHeader(std::string_view name) const {
  for (const auto& [k, v] : Headers)
    if (SameText(k, name)) return true;
  return false;
}

bool THttpRequest::Cookie(std::string_view name, std::string& value) const {
  for (const auto& [k, v] : Headers) {
    if (!SameText(k, "Cookie")) continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      const size_t semi = rest.find(';');
      std::string_view part = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
      // Splits at the first "=", so "k=a=b" yields "a=b". Cookie names are compared with case,
      // unlike header names.
      const size_t eq = part.find('=');
      if (eq == std::string_view::npos) continue;
      if (part.substr(0, eq) == name) {
        value = std::string(part.substr(eq + 1));
        return true;
      }
    }
  }
  return false;
}

void SetTextReply(THttpResponse& response, int status, std::string body, TCharset charset,
                  std::string_view mediaType) {
  response.Status = status;
  response.ContentType = mediaType;
  if (charset == TCharset::Utf8) response.ContentType += "; charset=utf-8";
  response.Body = std::move(body);
}

}  // namespace Qvz::Rest
