#pragma once
// Reading HTTP/1.1 requests from the bytes of a connection, with the limits of the server
// and the status the standard prescribes for a request that cannot be served.
#include <http_parser.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "rest/Http.h"

namespace Qvz::Host {

inline constexpr std::size_t MaxUrlBytes = 8 * 1024;
inline constexpr std::size_t MaxFieldNameBytes = 1024;
inline constexpr std::size_t MaxFieldValueBytes = 16 * 1024;
inline constexpr std::size_t MaxHeaderFields = 100;

namespace Detail {
inline bool IEquals(std::string_view a, std::string_view b) { return Rest::SameText(a, b); }

inline std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

inline bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

inline bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsTokenChar(c)) return false;
  return true;
}

// host [":" port] with a registered name or IPv4 address, or an IPv6 literal in brackets;
// the host may be empty.
inline bool IsHostAndPort(std::string_view s) {
  std::size_t at = 0;
  if (!s.empty() && s.front() == '[') {
    at = s.find(']');
    if (at == std::string_view::npos) return false;
    for (const char c : s.substr(1, at - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    ++at;
  } else {
    for (; at < s.size() && s[at] != ':'; ++at)
      if (!std::isalnum(static_cast<unsigned char>(s[at])) &&
          std::string_view("-._~%!$&'()*+,;=").find(s[at]) == std::string_view::npos)
        return false;
  }
  if (at == s.size()) return true;
  if (s[at] != ':') return false;
  for (const char c : s.substr(at + 1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace Detail

// The bytes of all bodies being received or handled, counted as they come; a body whose
// bytes would pass the cap is refused.
class TBodyBudget {
 public:
  explicit TBodyBudget(std::size_t cap) : FCap(cap) {}
  bool Take(std::size_t n) {
    std::size_t used = FUsed.load();
    do {
      if (n > FCap - used) return false;
    } while (!FUsed.compare_exchange_weak(used, used + n));
    return true;
  }
  void Give(std::size_t n) { FUsed.fetch_sub(n); }

 private:
  const std::size_t FCap;
  std::atomic<std::size_t> FUsed{0};
};

// A request's share of the budget, given back with the request.
class TBudgetShare {
 public:
  TBudgetShare() = default;
  explicit TBudgetShare(TBodyBudget* budget) : FBudget(budget) {}
  TBudgetShare(TBudgetShare&& o) noexcept : FBudget(o.FBudget), FBytes(o.FBytes) { o.FBytes = 0; }
  TBudgetShare& operator=(TBudgetShare&& o) noexcept {
    Release();
    FBudget = o.FBudget;
    FBytes = o.FBytes;
    o.FBytes = 0;
    return *this;
  }
  ~TBudgetShare() { Release(); }
  bool Take(std::size_t n) {
    if (!FBudget->Take(n)) return false;
    FBytes += n;
    return true;
  }
  void Release() {
    if (FBudget && FBytes) FBudget->Give(FBytes);
    FBytes = 0;
  }

 private:
  TBodyBudget* FBudget = nullptr;
  std::size_t FBytes = 0;
};

// Reads one request after the other from the bytes of a connection.
class TRequestParser {
 public:
  TRequestParser(std::size_t maxBody, TBodyBudget& budget, int port)
      : FMaxBody(maxBody), FBudget(&budget), FPort(std::to_string(port)) {
    Reset();
  }

  void Reset() {
    http_parser_init(&FParser, HTTP_REQUEST);
    FParser.data = this;
    Request = Rest::THttpRequest{};
    Share = TBudgetShare(FBudget);
    FTarget.clear();
    FField.clear();
    FValue.clear();
    FInValue = false;
    FCrlfDue = 0;
    Started = HeadersDone = Complete = KeepAlive = Http10 = Head = ContinueDue = false;
    Error = 0;
  }

  // Parses what it can; afterwards Complete, Error or all bytes used. Returns the bytes used.
  std::size_t Feed(const char* data, std::size_t n) {
    FEnd = data + n;
    if (FCrlfDue && !CheckCrlf(data) && Error == 0) Error = 400;
    if (Error) return n;
    const std::size_t used = http_parser_execute(&FParser, &Settings(), data, n);
    const auto err = HTTP_PARSER_ERRNO(&FParser);
    if (err == HPE_PAUSED) {
      http_parser_pause(&FParser, 0);
      return used;
    }
    if (err != HPE_OK && Error == 0)
      Error = err == HPE_INVALID_METHOD && !StartsWithMethodName(std::string_view(data, n))
                  ? 400
                  : StatusOf(err);
    return used;
  }

  Rest::THttpRequest Request;
  TBudgetShare Share;
  bool Started = false;      // a byte of the request has come
  bool HeadersDone = false;  // the header fields have come, the body may follow
  bool Complete = false;     // the whole request is in Request
  bool KeepAlive = false;    // the connection stays open after the reply
  bool Http10 = false;       // an HTTP/1.0 request
  bool Head = false;         // the reply carries no body
  bool ContinueDue = false;  // the client waits for "100 Continue" before the body
  int Error = 0;             // status of the reply to a request that cannot be served

 private:
  static int StatusOf(http_errno err) {
    switch (err) {
      case HPE_INVALID_METHOD:
        return 501;
      case HPE_HEADER_OVERFLOW:
        return 431;
      default:
        return 400;
    }
  }

  // Whether the request line starts with a method name the parser does not know (501) or
  // with no name at all (400).
  static bool StartsWithMethodName(std::string_view line) {
    const auto end = line.find(' ');
    return end != std::string_view::npos && Detail::IsToken(line.substr(0, end));
  }

  static TRequestParser& Self(http_parser* p) { return *static_cast<TRequestParser*>(p->data); }

  static const http_parser_settings& Settings() {
    static const http_parser_settings settings = [] {
      http_parser_settings s;
      http_parser_settings_init(&s);
      s.on_message_begin = [](http_parser* p) {
        Self(p).Started = true;
        return 0;
      };
      s.on_url = [](http_parser* p, const char* at, size_t n) { return Self(p).OnUrl(at, n); };
      s.on_header_field = [](http_parser* p, const char* at, size_t n) {
        return Self(p).OnField(at, n);
      };
      s.on_header_value = [](http_parser* p, const char* at, size_t n) {
        return Self(p).OnValue(at, n);
      };
      s.on_headers_complete = [](http_parser* p) { return Self(p).OnHeadersComplete(); };
      s.on_body = [](http_parser* p, const char* at, size_t n) { return Self(p).OnBody(at, n); };
      s.on_message_complete = [](http_parser* p) { return Self(p).OnMessageComplete(); };
      return s;
    }();
    return settings;
  }

  int Fail(int status) {
    Error = status;
    return -1;
  }

  // The parser lets a TAB and bytes beyond ASCII pass.
  int OnUrl(const char* at, size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(at[i]) <= ' ' || static_cast<unsigned char>(at[i]) >= 0x7f)
        return Fail(400);
    FTarget.append(at, n);
    return FTarget.size() > MaxUrlBytes ? Fail(414) : 0;
  }

  void TakeField() {
    if (FInValue) Request.Headers.emplace_back(std::move(FField), Detail::Trimmed(FValue));
    FField.clear();
    FValue.clear();
    FInValue = false;
  }

  // Trailer fields after a chunked body come once the header fields were checked: they are
  // dropped (the parser bounds their size).
  int OnField(const char* at, size_t n) {
    if (HeadersDone) return 0;
    if (FInValue) TakeField();
    if (Request.Headers.size() >= MaxHeaderFields) return Fail(431);
    FField.append(at, n);
    return FField.size() > MaxFieldNameBytes ? Fail(431) : 0;
  }

  int OnValue(const char* at, size_t n) {
    if (HeadersDone) return 0;
    FInValue = true;
    FValue.append(at, n);
    return FValue.size() > MaxFieldValueBytes ? Fail(431) : 0;
  }

  // Origin form "/path?query" or absolute form "http://host:port/path?query"; in the
  // latter the target's authority stands for the Host header.
  bool SplitTarget(std::string& authority) {
    std::string_view t = FTarget;
    if (t.empty()) return false;
    if (t.front() != '/') {
      const auto scheme = t.find("://");
      if (scheme == std::string_view::npos || !(Detail::IEquals(t.substr(0, scheme), "http") ||
                                                Detail::IEquals(t.substr(0, scheme), "https")))
        return false;
      t.remove_prefix(scheme + 3);
      const auto end = t.find_first_of("/?");
      authority = std::string(t.substr(0, end));
      if (authority.empty() || !Detail::IsHostAndPort(authority)) return false;
      t = end == std::string_view::npos ? std::string_view("/") : t.substr(end);
    }
    const auto q = t.find('?');
    Request.PathInfo = std::string(t.substr(0, q));
    if (Request.PathInfo.empty() || Request.PathInfo.front() != '/')
      Request.PathInfo = "/" + Request.PathInfo;
    if (q != std::string_view::npos) Request.Query = std::string(t.substr(q + 1));
    return true;
  }

  void SetHost(const std::string& host) {
    const auto colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
      Request.Host = host.substr(0, colon);
      Request.Port = host.substr(colon + 1);
    } else {
      Request.Host = host;
      Request.Port = FPort;
    }
  }

  int OnHeadersComplete() {
    TakeField();
    HeadersDone = true;
    Request.Method = http_method_str(static_cast<http_method>(FParser.method));
    Head = FParser.method == HTTP_HEAD;
    if (FParser.http_major != 1) return Fail(505);
    if (FParser.method == HTTP_CONNECT) return Fail(501);
    std::size_t hosts = 0;
    std::string host, transferEncoding, expect;
    for (const auto& [name, value] : Request.Headers) {
      // The parser takes "Name : value" for the field Name, spaces and all.
      if (!Detail::IsToken(name)) return Fail(400);
      if (Detail::IEquals(name, "Host")) {
        ++hosts;
        host = value;
      } else if (Detail::IEquals(name, "Transfer-Encoding")) {
        transferEncoding += transferEncoding.empty() ? value : "," + value;
      } else if (Detail::IEquals(name, "Expect")) {
        expect = value;
      }
    }
    if (hosts > 1 || (hosts == 0 && FParser.http_minor >= 1)) return Fail(400);
    if (hosts == 1 && !Detail::IsHostAndPort(host)) return Fail(400);
    std::string authority;
    if (!SplitTarget(authority)) return Fail(400);
    SetHost(authority.empty() ? host : authority);
    // The parser refuses a coding list that does not end in chunked; one it cannot undo
    // before chunked is not implemented.
    if (!transferEncoding.empty() && !Detail::IEquals(Detail::Trimmed(transferEncoding), "chunked"))
      return Fail(501);
    const bool chunked = (FParser.flags & F_CHUNKED) != 0;
    const bool sized = FParser.content_length != ULLONG_MAX && !chunked;
    // A declared length takes nothing from the budget: its bytes may never come.
    if (sized && FParser.content_length > FMaxBody) return Fail(413);
    if (!expect.empty()) {
      if (!Detail::IEquals(expect, "100-continue")) return Fail(417);
      ContinueDue = chunked || (sized && FParser.content_length > 0);
    }
    return 0;
  }

  int OnBody(const char* at, size_t n) {
    if (Request.Body.size() + n > FMaxBody) return Fail(413);
    if (!Share.Take(n)) return Fail(503);
    Request.Body.append(at, n);
    // The parser takes any two bytes after a chunk's data for its CRLF.
    if ((FParser.flags & F_CHUNKED) != 0 && FParser.content_length == 0) {
      FCrlfDue = 2;
      if (!CheckCrlf(at + n)) return Fail(400);
    }
    return 0;
  }

  // Checks the bytes of the CRLF still due that lie between `at` and the end of the input.
  bool CheckCrlf(const char* at) {
    for (; FCrlfDue > 0 && at < FEnd; ++at, --FCrlfDue)
      if (*at != "\r\n"[2 - FCrlfDue]) return false;
    return true;
  }

  int OnMessageComplete() {
    KeepAlive = http_should_keep_alive(&FParser) != 0;
    Http10 = FParser.http_minor == 0;
    Complete = true;
    http_parser_pause(&FParser, 1);
    return 0;
  }

  const std::size_t FMaxBody;
  TBodyBudget* FBudget;
  const std::string FPort;
  http_parser FParser{};
  std::string FTarget;
  std::string FField;
  std::string FValue;
  bool FInValue = false;
  const char* FEnd = nullptr;  // of the input being parsed
  int FCrlfDue = 0;            // bytes of the CRLF after a chunk's data not yet seen
};

}  // namespace Qvz::Host
