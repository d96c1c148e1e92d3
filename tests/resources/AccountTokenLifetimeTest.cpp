/*
 * Runs a server on a users file with known passwords and checks when an access token is admitted,
 * which security settings stop a start, and how the token cookie is written. Tokens come either
 * from a login through the token route or from SignedAt, which signs chosen times and issuers with
 * the test secret. Several tests change the users file behind the running server, then present the
 * same token again and expect 200 or 403 from an admin route. Where the Host header matters, the
 * request is written by hand so that it goes out exactly as given.
 */
#include <Poco/JWT/Signer.h>
#include <Poco/JWT/Token.h>
#include <Poco/Timestamp.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <thread>

#include "base/Exceptions.h"
#include "host/AppServer.h"
#include "resources/AccountUsers.h"
#include "resources/accounts/UserStore.h"
#include "rest/Json.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

const char* const TokenPath = "/rest/default/token";
const char* const AdminRoute = "/rest/default/Benutzer/0";

// Must name the same file that ServerWithUsers fills, since the tests edit it while the server is
// running.
std::filesystem::path UsersFile(TTestServer& server) {
  return server.Home().Path() / "ZarnipAppServerUsers.txt";
}

std::string LoginToken(TTestServer& server, const std::string& user, const std::string& pw) {
  const auto r = server.PostForm(TokenPath, {{"username", user}, {"password", pw}});
  return Json::Parse(r.Body)["Token"].get<std::string>();
}

// The verdict is read from the body, because the token route answers 200 even to a failed login.
bool Verified(TTestServer& server, const std::string& token) {
  return Json::Parse(server.Get(TokenPath, Bearer(token)).Body)["IsVerified"] == true;
}

// An admin token signed with the test secret, times relative to now in seconds.
std::string SignedAt(long iat, long exp = 3600, std::optional<long> nbf = {},
                     const std::string& issuer = "MARS-Curiosity") {
  Poco::JWT::Token token;
  token.setType("JWT");
  // All times share this one reading of the clock, and exp counts from now, not from iat:
  // SignedAt(3600, 7200) is issued in one hour and expires in two.
  const std::time_t now = std::time(nullptr);
  token.setIssuedAt(Poco::Timestamp::fromEpochTime(now + iat));
  token.setExpiration(Poco::Timestamp::fromEpochTime(now + exp));
  if (nbf) token.setNotBefore(Poco::Timestamp::fromEpochTime(now + *nbf));
  if (!issuer.empty()) token.setIssuer(issuer);
  token.payload().set("duration", 1);
  token.payload().set("UserName", std::string("admin"));
  token.payload().set("Roles", std::string("standard,admin"));
  return Poco::JWT::Signer(TestJwtSecret).sign(token, Poco::JWT::Signer::ALGO_HS256);
}

TEST(AccountTokenLifetime, TokenEndsWithItsUser) {
  auto server = ServerWithUsers();
  const std::string admin = LoginToken(*server, "admin", "Adm1n-Passwort");
  const std::string pflege = LoginToken(*server, "pflege", "Pfl3ge-Passwort");
  ASSERT_TRUE(Verified(*server, admin));
  ASSERT_TRUE(Verified(*server, pflege));

  Accounts::RemoveUser(UsersFile(*server), "pflege");
  EXPECT_FALSE(Verified(*server, pflege));
  EXPECT_TRUE(Verified(*server, admin));

  Accounts::RemoveUser(UsersFile(*server), "admin");
  EXPECT_EQ(server->Get(AdminRoute, Bearer(admin)).Status, 403);
  // Added again under the same name: the old token stays dead.
  Accounts::AddUser(UsersFile(*server), "admin", "Neues-Passwort");
  // Backdated by 5 seconds because token times are whole seconds: the token from the login above
  // may carry the same second as the new entry and so would not surely be older than it.
  EXPECT_EQ(server->Get(AdminRoute, Bearer(SignedAt(-5))).Status, 403);
  EXPECT_EQ(server->Get(AdminRoute, Bearer(LoginToken(*server, "admin", "Neues-Passwort"))).Status,
            200);
}

// Moves the users' last password change a minute back.
void Backdate(const std::filesystem::path& file) {
  auto content = Accounts::ParseUserFile(ReadFile(file));
  for (auto& u : content.Users) u.PasswordChanged -= 60;
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // the next request.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      << Accounts::FormatUserFile(content.Users);
}

TEST(AccountTokenLifetime, PasswordChangeEndsEarlierTokens) {
  auto server = ServerWithUsers();
  Backdate(UsersFile(*server));
  // Five seconds ago lies between the backdated change, at least 60 seconds ago, and the change
  // made below, so this one token must first pass and then fail.
  const std::string before = SignedAt(-5);
  ASSERT_EQ(server->Get(AdminRoute, Bearer(before)).Status, 200);
  // The name is given in capitals on purpose: the user is found regardless of case, and the
  // pattern at the end of the test expects the stored spelling to stay "admin".
  Accounts::SetUserPassword(UsersFile(*server), "ADMIN", "Ge4ndert");
  EXPECT_EQ(server->Get(AdminRoute, Bearer(before)).Status, 403);
  EXPECT_EQ(server->Get(AdminRoute, Bearer(LoginToken(*server, "admin", "Ge4ndert"))).Status, 200);
  // The change time is kept in the users file, after the hash.
  const auto content = Accounts::ParseUserFile(ReadFile(UsersFile(*server)));
  ASSERT_TRUE(content.Ok());
  // Users[0] is "admin", the first one added. The backdated time would miss this bound by far, so
  // the check proves that a new time was written.
  EXPECT_GE(content.Users[0].PasswordChanged, std::time(nullptr) - 5);
  EXPECT_TRUE(std::regex_search(ReadFile(UsersFile(*server)),
                                std::regex("^admin\t\\$argon2id\\$[^\t\n]+\t[0-9]+\n")));
}

TEST(AccountTokenLifetime, LinesWithoutChangeTimeStillAdmit) {
  auto server = ServerWithUsers();
  // A file of an earlier version: name and hash only.
  const auto content = Accounts::ParseUserFile(ReadFile(UsersFile(*server)));
  std::string old;
  for (const auto& u : content.Users) old += u.Name + "\t" + u.Hash + "\n";
  std::ofstream(UsersFile(*server), std::ios::binary | std::ios::trunc) << old;
  // Issued 23 hours, 53 minutes and 20 seconds ago: without a change time in the line, a token's
  // age alone does not end it.
  EXPECT_EQ(server->Get(AdminRoute, Bearer(SignedAt(-86000))).Status, 200);
  EXPECT_EQ(server->Get(AdminRoute, Bearer(LoginToken(*server, "admin", "Adm1n-Passwort"))).Status,
            200);
}

TEST(AccountTokenLifetime, IssuerAndTimesAreChecked) {
  auto server = ServerWithUsers();
  struct TCase {
    const char* Name;
    std::string Token;
    int Status;
  };
  // Each refused case is wrong in one respect only. The token issued in an hour therefore expires
  // in two, as the default expiry would fall on its issue time.
  const TCase cases[] = {
      {"valid", SignedAt(0), 200},
      {"valid, not before passed", SignedAt(0, 3600, -10), 200},
      {"other issuer", SignedAt(0, 3600, {}, "someone-else"), 403},
      {"no issuer", SignedAt(0, 3600, {}, ""), 403},
      {"not before in an hour", SignedAt(0, 3600, 3600), 403},
      {"issued in an hour", SignedAt(3600, 7200), 403},
  };
  for (const auto& c : cases)
    EXPECT_EQ(server->Get(AdminRoute, Bearer(c.Token)).Status, c.Status) << c.Name;
}

// A token verified before is checked again at each use: its time runs out, and a copy with
// another signature is no copy of it.
TEST(AccountTokenLifetime, ATokenSeenBeforeIsCheckedAgainAtEachUse) {
  auto server = ServerWithUsers();
  const std::string token = SignedAt(0, 2);
  ASSERT_EQ(server->Get(AdminRoute, Bearer(token)).Status, 200);
  ASSERT_EQ(server->Get(AdminRoute, Bearer(token)).Status, 200);
  std::string forged = token;
  // An HS256 signature is 32 bytes, or 43 base64url characters, so the tenth from the end lies
  // inside it. The last character would be a poor choice: it holds two unused bits, and changing
  // only those could leave the signature's bytes the same.
  char& inSignature = forged[forged.size() - 10];
  inSignature = inSignature == 'A' ? 'Z' : 'A';
  // Has to come before the wait, since after the expiry a 403 would say nothing about the
  // signature.
  EXPECT_EQ(server->Get(AdminRoute, Bearer(forged)).Status, 403);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(server->Get(AdminRoute, Bearer(token)).Status, 403);
}

TEST(AccountTokenLifetime, SettingsRefuseAShortSecretAndLongTokens) {
  TTestHome home;
  auto start = [&](const std::string& security) {
    // Each call overwrites the settings and starts a new server in the same home; that server is
    // gone when the lambda returns, so the next call begins afresh.
    std::ofstream(home.Path() / SettingsFileName, std::ios::binary | std::ios::trunc)
        << "[Server]\nPort=0\n[Security]\n"
        << security;
    Host::TZarnipAppServer server(home.Path());
    server.Start();
  };
  try {
    start("JwtSecret=" + std::string(31, 's') + "\n");
    FAIL() << "a 31-byte secret was taken";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Security.JwtSecret ist zu kurz: es sind mindestens 32 Bytes nötig, eingestellt "
                 "sind 31.");
  }
  // The secret has the accepted length here, so the day count alone decides: 31 is refused and 30,
  // on the next line, is taken.
  EXPECT_THROW(start("JwtSecret=" + std::string(32, 's') + "\nJwtDurationDays=31\n"), Exception);
  EXPECT_NO_THROW(start("JwtSecret=" + std::string(32, 's') + "\nJwtDurationDays=30\n"));
  // No secret at all still starts; it only issues no tokens.
  EXPECT_NO_THROW(start(""));
}

// The reply's cookie update for a Host header as sent.
std::string CookieFor(TTestServer& server, const std::string& host) {
  const std::string body = "username=admin&password=Adm1n-Passwort";
  const std::string reply =
      server.Raw("POST /rest/default/token HTTP/1.1\r\nHost: " + host +
                 "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  std::smatch m;
  // Gives the header's value without its line end, or an empty string when the reply sets no
  // cookie.
  return std::regex_search(reply, m, std::regex("Set-Cookie: ([^\r\n]*)")) ? m[1].str() : "";
}

TEST(AccountTokenCookie, DomainOnlyFromAValidHost) {
  auto server = ServerWithUsers();
  struct TCase {
    std::string Host;
    std::string Domain;  // empty: no Domain attribute
  };
  // A port is dropped from the domain. In the last four cases the login still succeeds and sets a
  // cookie, only without a Domain: labels edged by hyphens, an empty label, a port above 65535 and
  // an IPv6 literal.
  const TCase cases[] = {
      {"app.example.org", "app.example.org"},
      {"app.example.org:8443", "app.example.org"},
      {"10.0.0.7:80", "10.0.0.7"},
      {"-bad-.example", ""},
      {"a..b", ""},
      {"host:99999", ""},
      {"[::1]:8080", ""},
  };
  for (const auto& c : cases) {
    const std::string cookie = CookieFor(*server, c.Host);
    ASSERT_EQ(cookie.rfind("access_token=", 0), 0u) << c.Host << ": " << cookie;
    const std::string domain = c.Domain.empty() ? "" : "; Domain=" + c.Domain;
    EXPECT_NE(cookie.find(domain + "; Path=/rest/default/; Expires="), std::string::npos)
        << c.Host << ": " << cookie;
    // Needed because the search above, with an empty domain, would also match a cookie that has a
    // Domain before its Path.
    if (c.Domain.empty()) {
      EXPECT_EQ(cookie.find("Domain"), std::string::npos) << cookie;
    }
    EXPECT_EQ(cookie.find("SameSite=None"), std::string::npos) << cookie;
    EXPECT_TRUE(cookie.ends_with("; HttpOnly; SameSite=Strict")) << cookie;
  }
  // A Host that is no host[:port] is refused before any cookie is made.
  for (const std::string host :
       {"evil.example; Path=/; SameSite=None", "evil.example:80; Secure"}) {
    const std::string body = "username=admin&password=Adm1n-Passwort";
    const std::string reply =
        server->Raw("POST /rest/default/token HTTP/1.1\r\nHost: " + host +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 ", 0), 0u) << host << ": " << reply;
    EXPECT_EQ(reply.find("Set-Cookie"), std::string::npos) << host << ": " << reply;
  }
}

TEST(AccountTokenCookie, PathCarriesTheUrlPrefix) {
  auto home = std::make_unique<TTestHome>();
  // Set before ServerWithUsers takes the home, as that function also starts the server.
  home->Settings.UrlPrefix = "/ZarnipAppServer.dll";
  auto server = ServerWithUsers(std::move(home));
  const auto r = server->PostForm("/ZarnipAppServer.dll/rest/default/token",
                                  {{"username", "admin"}, {"password", "Adm1n-Passwort"}});
  ASSERT_EQ(Json::Parse(r.Body)["IsVerified"], true);
  EXPECT_NE(r.Header("Set-Cookie").find("; Path=/ZarnipAppServer.dll/rest/default/;"),
            std::string::npos)
      << r.Header("Set-Cookie");
}

TEST(AccountTokenCookie, TokenRepliesAreNotStored) {
  auto server = ServerWithUsers();
  const THttpResult replies[] = {
      server->PostForm(TokenPath, {{"username", "admin"}, {"password", "Adm1n-Passwort"}}),
      server->PostForm(TokenPath, {{"username", "admin"}, {"password", "falsch"}}),
      server->Get(TokenPath, AdminAuth()),
      server->Delete(TokenPath),
  };
  for (const auto& r : replies) {
    EXPECT_EQ(r.Status, 200);
    // Comparing the whole list also fails on a second Cache-Control header, not just on a missing
    // or different one.
    EXPECT_EQ(r.HeaderValues("Cache-Control"), std::vector<std::string>{"no-store"}) << r.Body;
  }
}

}  // namespace
}  // namespace Qvz::Testing
