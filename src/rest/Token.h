#pragma once
// The request's bearer token: a JSON Web Token signed with HMAC-SHA256, read from the
// Authorization header or the token cookie, issued by the login and cleared by the logout.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "rest/Http.h"
#include "rest/Json.h"

namespace Qvz::Rest {

struct TTokenSettings {
  std::string Secret;  // "JWT.Secret"; no built-in value
  int DurationDays = 1;
  std::string Issuer = "MARS-Curiosity";
  bool CookieEnabled = true;
  std::string CookieName = "access_token";
  std::string CookieDomain;  // empty: the request's host name
  std::string CookiePath;    // empty: the application path with "/" at both ends
  bool CookieSecure = false;
  // The part of the URL before the engine's path (the server's URL prefix); the default
  // cookie path starts with it, or browsers would never send the cookie back.
  std::string CookiePathPrefix;
  // When set, a token verifies only while this accepts its user name and issue time
  // (seconds since 1970-01-01 UTC).
  std::function<bool(const std::string& userName, std::int64_t issuedAt)> AcceptsUser;
};

// A signed token from the future is refused beyond this allowance for clock steps.
inline constexpr std::int64_t TokenClockLeewaySeconds = 60;

class TMARSToken {
 public:
  // A token for one request; Load reads it from the request.
  TMARSToken(TTokenSettings settings, const THttpRequest& request, THttpResponse& response,
             std::string cookiePath);

  // Reads the token text from the header or cookie and verifies it. A token with a text
  // whose expiry is missing or past is cleared.
  void Load();
  // Issues a token for UserName and Roles; false when no secret is configured.
  bool Build();
  void Clear();

  const std::string& Token() const { return FToken; }
  bool IsVerified() const { return FIsVerified; }
  const std::string& UserName() const { return FUserName; }
  const std::vector<std::string>& Roles() const { return FRoles; }
  // As local time.
  std::optional<TDateTime> Expiration() const;
  std::optional<TDateTime> IssuedAt() const;
  const Json::TJson& Claims() const { return FClaims; }
  bool IsExpired() const;
  bool HasRole(std::string_view role) const;

  void SetUserName(std::string name) { FUserName = std::move(name); }
  void SetRoles(std::vector<std::string> roles) { FRoles = std::move(roles); }

  // The reply of the token resource.
  Json::TJson ToJson() const;

 private:
  void UpdateCookie();
  bool Verify(const std::string& text);

  TTokenSettings FSettings;
  const THttpRequest& FRequest;
  THttpResponse& FResponse;
  std::string FCookiePath;
  std::string FToken;
  bool FIsVerified = false;
  std::string FUserName;
  std::vector<std::string> FRoles;
  // Seconds since 1970-01-01 UTC, as the claims hold them.
  std::optional<std::int64_t> FExpiration;
  std::optional<std::int64_t> FIssuedAt;
  Json::TJson FClaims = Json::TJson::object();
};

// "Wed, 21 Oct 2015 07:28:00 GMT"
std::string HttpDate(std::int64_t unixSeconds);

}  // namespace Qvz::Rest
