#include "rest/Token.h"

#include <Poco/Crypto/Crypto.h>
#include <Poco/Exception.h>
#include <Poco/JSON/Object.h>
#include <Poco/JWT/Signer.h>
#include <Poco/JWT/Token.h>
#include <Poco/Timestamp.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "base/ProtokollWriter.h"

namespace Qvz::Rest {
namespace {

std::atomic<bool> gSecretMissingLogged{false};

// The crypto library frees its OpenSSL provider whenever the last of its users goes away,
// which races with signing on other threads; one use held for the whole process prevents it.
void HoldCrypto() {
  static std::once_flag once;
  std::call_once(once, [] { Poco::Crypto::initializeCrypto(); });
}

void LogSecretMissingOnce() {
  if (!gSecretMissingLogged.exchange(true)) {
    try {
      Protokoll("JwtSecret ist nicht eingestellt: es werden keine Token ausgestellt oder geprüft.");
    } catch (...) {
    }
  }
}

std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::vector<std::string> SplitRoles(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A time claim, when present, is a number of seconds since 1970 within a sane range.
bool ReadTime(const Json::TJson& claims, const char* name, std::optional<std::int64_t>& out) {
  if (!claims.contains(name)) return true;
  const auto& v = claims[name];
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!(d >= 0 && d < 1e12)) return false;
  out = static_cast<std::int64_t>(d);
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The Host header's name when it is a host name of letters, digits and hyphens in
// dot-separated labels (an IPv4 address is one too) and its port, if any, a number;
// otherwise the cookie gets no Domain, so that a forged Host header cannot add attributes.
std::string CookieDomainOf(std::string_view host, std::string_view port) {
  if (port.size() > 5) return {};
  for (char c : port)
    if (!IsDigit(c)) return {};
  if (!port.empty() && std::stoi(std::string(port)) > 65535) return {};
  if (host.empty() || host.size() > 253) return {};
  std::size_t label = 0;
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (label == 0 || label > 63 || host[i - 1] == '-' || host[i - label] == '-') return {};
      label = 0;
      continue;
    }
    const char c = host[i];
    if (!(IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return {};
    ++label;
  }
  return std::string(host);
}

// The claims of tokens whose signature was verified, by the token's text. Checking the
// signature and reading the claims costs more than many a request does; a token seen before
// under the same secret is read from here, and its issuer, times and user are checked again
// as for a new one. Only verified tokens enter, so a flood of forged ones fills nothing.
class TVerifiedTokens {
 public:
  std::optional<Json::TJson> Find(const std::string& secret, const std::string& text) {
    std::lock_guard lock(FMutex);
    const auto it = FClaims.find(text);
    if (it == FClaims.end() || it->second.Secret != Hash(secret)) return std::nullopt;
    return it->second.Claims;
  }

  void Add(const std::string& secret, const std::string& text, const Json::TJson& claims) {
    std::lock_guard lock(FMutex);
    if (FClaims.size() >= Capacity) FClaims.clear();
    FClaims[text] = {Hash(secret), claims};
  }

 private:
  static constexpr std::size_t Capacity = 4096;
  static std::size_t Hash(const std::string& secret) { return std::hash<std::string>{}(secret); }

  struct TEntry {
    std::size_t Secret;
    Json::TJson Claims;
  };
  std::mutex FMutex;
  std::unordered_map<std::string, TEntry> FClaims;
};

TVerifiedTokens& VerifiedTokens() {
  static TVerifiedTokens tokens;
  return tokens;
}

// The claims of a token signed with the secret by HS256; nullopt for any other text.
std::optional<Json::TJson> VerifiedClaims(const std::string& secret, const std::string& text) {
  if (auto known = VerifiedTokens().Find(secret, text)) return known;
  Poco::JWT::Signer signer(secret);
  signer.setAlgorithms({Poco::JWT::Signer::ALGO_HS256});
  Poco::JWT::Token jwt;
  if (!signer.tryVerify(text, jwt)) return std::nullopt;
  if (jwt.getAlgorithm() != Poco::JWT::Signer::ALGO_HS256) return std::nullopt;
  std::ostringstream os;
  jwt.payload().stringify(os);
  Json::TJson claims = Json::TJson::parse(os.str(), nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  VerifiedTokens().Add(secret, text, claims);
  return claims;
}

std::string JoinRoles(const std::vector<std::string>& roles) {
  std::string out;
  for (size_t i = 0; i < roles.size(); ++i) {
    if (i) out += ',';
    out += roles[i];
  }
  return out;
}

}  // namespace

std::string HttpDate(std::int64_t unixSeconds) {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t t = static_cast<time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday],
                tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

TMARSToken::TMARSToken(TTokenSettings settings, const THttpRequest& request,
                       THttpResponse& response, std::string cookiePath)
    : FSettings(std::move(settings)),
      FRequest(request),
      FResponse(response),
      FCookiePath(std::move(cookiePath)) {
  HoldCrypto();
}

bool TMARSToken::IsExpired() const { return !FExpiration || *FExpiration <= UnixNow(); }

std::optional<TDateTime> TMARSToken::Expiration() const {
  if (!FExpiration) return std::nullopt;
  return UnixToLocal(*FExpiration);
}

std::optional<TDateTime> TMARSToken::IssuedAt() const {
  if (!FIssuedAt) return std::nullopt;
  return UnixToLocal(*FIssuedAt);
}

bool TMARSToken::HasRole(std::string_view role) const {
  for (const auto& r : FRoles)
    if (SameText(r, role)) return true;
  return false;
}

bool TMARSToken::Verify(const std::string& text) {
  if (FSettings.Secret.empty()) {
    LogSecretMissingOnce();
    return false;
  }
  try {
    const auto verified = VerifiedClaims(FSettings.Secret, text);
    if (!verified) return false;
    const Json::TJson& claims = *verified;
    // Only this server's tokens, and none before its time.
    if (!claims.contains("iss") || claims["iss"] != FSettings.Issuer) return false;
    std::optional<std::int64_t> exp, iat, nbf;
    if (!ReadTime(claims, "exp", exp) || !ReadTime(claims, "iat", iat) ||
        !ReadTime(claims, "nbf", nbf))
      return false;
    const std::int64_t latest = UnixNow() + TokenClockLeewaySeconds;
    if ((iat && *iat > latest) || (nbf && *nbf > latest)) return false;
    FExpiration = exp;
    FIssuedAt = iat;
    if (claims.contains("UserName") && claims["UserName"].is_string())
      FUserName = claims["UserName"].get<std::string>();
    if (claims.contains("Roles") && claims["Roles"].is_string())
      FRoles = SplitRoles(claims["Roles"].get<std::string>());
    if (FSettings.AcceptsUser && (!FIssuedAt || !FSettings.AcceptsUser(FUserName, *FIssuedAt)))
      return false;
    FClaims = claims;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TMARSToken::Load() {
  std::string text;
  const std::string auth = FRequest.Header("Authorization");
  {
    std::istringstream is(auth);
    std::string first, second;
    if (is >> first >> second && SameText(first, "Bearer")) text = second;
  }
  if (text.empty() && FSettings.CookieEnabled) {
    std::string raw;
    if (FRequest.Cookie(FSettings.CookieName, raw)) {
      std::string decoded;
      text = TryUrlDecode(raw, decoded) ? decoded : raw;
    }
  }
  FToken = text;
  if (text.empty()) return;
  FIsVerified = Verify(text);
  if (!FIsVerified) {
    // What an unverified token claims is never taken as the request's identity.
    FClaims = Json::TJson::object();
    FUserName.clear();
    FRoles.clear();
    FExpiration.reset();
    FIssuedAt.reset();
    return;
  }
  if (IsExpired()) Clear();
}

bool TMARSToken::Build() {
  if (FSettings.Secret.empty()) {
    LogSecretMissingOnce();
    Clear();
    return false;
  }
  const std::int64_t iat = UnixNow();
  const std::int64_t exp = iat + static_cast<std::int64_t>(FSettings.DurationDays) * 86400;
  Poco::JWT::Token jwt;
  jwt.setType("JWT");
  jwt.setIssuedAt(Poco::Timestamp::fromEpochTime(static_cast<std::time_t>(iat)));
  jwt.setExpiration(Poco::Timestamp::fromEpochTime(static_cast<std::time_t>(exp)));
  jwt.setIssuer(FSettings.Issuer);
  jwt.payload().set("duration", FSettings.DurationDays);
  jwt.payload().set("UserName", FUserName);
  jwt.payload().set("Roles", JoinRoles(FRoles));
  Poco::JWT::Signer signer(FSettings.Secret);
  FToken = signer.sign(jwt, Poco::JWT::Signer::ALGO_HS256);
  FIsVerified = true;
  FIssuedAt = iat;
  FExpiration = exp;
  FClaims = Json::TJson::object();
  FClaims["iat"] = iat;
  FClaims["exp"] = exp;
  FClaims["iss"] = FSettings.Issuer;
  FClaims["duration"] = FSettings.DurationDays;
  FClaims["UserName"] = FUserName;
  FClaims["Roles"] = JoinRoles(FRoles);
  UpdateCookie();
  return true;
}

void TMARSToken::Clear() {
  FToken.clear();
  FIsVerified = false;
  FUserName.clear();
  FRoles.clear();
  FExpiration.reset();
  FIssuedAt.reset();
  FClaims = Json::TJson::object();
  UpdateCookie();
}

void TMARSToken::UpdateCookie() {
  if (!FSettings.CookieEnabled) return;
  const std::string domain = FSettings.CookieDomain.empty()
                                 ? CookieDomainOf(FRequest.Host, FRequest.Port)
                                 : FSettings.CookieDomain;
  const std::string path = FSettings.CookiePath.empty() ? FSettings.CookiePathPrefix + FCookiePath
                                                        : FSettings.CookiePath;
  std::string attributes;
  if (!domain.empty()) attributes += "; Domain=" + domain;
  attributes += "; Path=" + path;
  std::string value;
  if (FIsVerified && !IsExpired()) {
    value =
        FSettings.CookieName + "=" + FToken + attributes + "; Expires=" + HttpDate(*FExpiration);
  } else {
    std::string carried;
    if (!FRequest.Cookie(FSettings.CookieName, carried)) return;
    value =
        FSettings.CookieName + "=dummy" + attributes + "; Expires=" + HttpDate(UnixNow() - 86400);
  }
  if (FSettings.CookieSecure) value += "; Secure";
  value += "; HttpOnly; SameSite=Strict";
  // One cookie update per reply: a later one replaces an earlier one.
  auto& headers = FResponse.Headers;
  for (auto it = headers.begin(); it != headers.end();) {
    if (SameText(it->first, "Set-Cookie") && it->second.rfind(FSettings.CookieName + "=", 0) == 0)
      it = headers.erase(it);
    else
      ++it;
  }
  FResponse.AddHeader("Set-Cookie", value);
}

Json::TJson TMARSToken::ToJson() const {
  Json::TJson j = Json::TJson::object();
  j["Token"] = FToken;
  j["IsVerified"] = FIsVerified;
  j["UserName"] = FUserName;
  j["Roles"] = JoinRoles(FRoles);
  if (FExpiration) j["Expiration"] = DateTimeToISO8601Local(UnixToLocal(*FExpiration));
  if (FIssuedAt) j["IssuedAt"] = DateTimeToISO8601Local(UnixToLocal(*FIssuedAt));
  if (FIsVerified && !FClaims.empty()) j["Claims"] = FClaims;
  return j;
}

}  // namespace Qvz::Rest
