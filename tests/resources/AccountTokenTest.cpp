/*
 * Exercises the token route from outside: POST logs in, GET describes the token of the request,
 * DELETE logs out. Refusals are not error statuses here; the server answers 200 with a fixed empty
 * reply, so the tests compare the body and the Set-Cookie header. Most tests start from
 * ServerWithUsers, while those needing another users file prepare the home themselves before the
 * server starts. Further tests cover the lock-out after repeated failures, what may appear in the
 * log, and parallel requests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "base/DateTime.h"
#include "resources/AccountUsers.h"
#include "resources/accounts/UserStore.h"
#include "rest/Json.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

const char* const TokenPath = "/rest/default/token";
// The full text of a refusal: Expiration, IssuedAt and Claims are missing, not empty. Tests
// compare it byte for byte, so the order of the keys counts.
const char* const ClearedToken = R"({"Token":"","IsVerified":false,"UserName":"","Roles":""})";

THttpResult Login(TTestServer& server, const std::string& user, const std::string& password,
                  const THeaders& headers = {}) {
  return server.PostForm(TokenPath, {{"username", user}, {"password", password}}, headers);
}

// The first cookie line, or an empty text when the reply sets none.
std::string CookieOf(const THttpResult& r) {
  const auto values = r.HeaderValues("Set-Cookie");
  return values.empty() ? std::string() : values.front();
}

TEST(AccountToken, LoginAnswersTheIssuedTokenAndSetsTheCookie) {
  auto server = ServerWithUsers();
  const auto r = Login(*server, "admin", "Adm1n-Passwort");
  ASSERT_EQ(r.Status, 200);
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  const auto j = Json::Parse(r.Body);
  // The expected order is not alphabetical, so this holds only as long as Json::Parse keeps the
  // sequence of the text.
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Token", "IsVerified", "UserName", "Roles",
                                            "Expiration", "IssuedAt", "Claims"}));
  const std::string token = j["Token"];
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(j["IsVerified"], true);
  EXPECT_EQ(j["UserName"], "admin");
  EXPECT_EQ(j["Roles"], "standard,admin");

  // Local time with milliseconds and "Z" or the local offset; one day of lifetime.
  const std::regex format(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))");
  const std::string exp = j["Expiration"], iat = j["IssuedAt"];
  EXPECT_TRUE(std::regex_match(exp, format)) << exp;
  EXPECT_TRUE(std::regex_match(iat, format)) << iat;
  const auto& claims = j["Claims"];
  // The duration claim counts days, the times count seconds: 1 day is 86400.
  EXPECT_EQ(claims["exp"].get<long long>() - claims["iat"].get<long long>(), 86400);
  EXPECT_EQ(claims["iss"], "MARS-Curiosity");
  EXPECT_EQ(claims["duration"], 1);
  EXPECT_EQ(claims["UserName"], "admin");
  EXPECT_EQ(claims["Roles"], "standard,admin");
  // The readable times must be the claims converted to local time, not a second reading of the
  // clock.
  EXPECT_EQ(DateTimeToISO8601Local(UnixToLocal(claims["exp"].get<long long>())), exp);
  EXPECT_EQ(DateTimeToISO8601Local(UnixToLocal(claims["iat"].get<long long>())), iat);

  // A prefix comparison: the cookie must carry the very token of the body, and its Domain is the
  // host the test client called.
  EXPECT_EQ(
      CookieOf(r).rfind("access_token=" + token + "; Domain=127.0.0.1; Path=/rest/default/", 0), 0u)
      << CookieOf(r);

  // The issued token opens the admin routes, by header and by cookie.
  EXPECT_EQ(server->Get("/rest/default/Benutzer/0", Bearer(token)).Status, 200);
  EXPECT_EQ(server->Get("/rest/default/Benutzer/0", {{"Cookie", "access_token=" + token}}).Status,
            200);
}

// Names match without regard to case, passwords do not. UserName repeats the spelling typed at
// login, while the roles follow from the user.
TEST(AccountToken, LoginOutcomes) {
  auto server = ServerWithUsers();
  struct TCase {
    std::string User, Password;
    bool Ok;
    std::string UserName, Roles;
  };
  // Four of the refused rows use "admin", one below the five failures that lock a name. A further
  // one before them could make later rows fail because of the lock and no longer for their own
  // reason.
  const TCase cases[] = {
      {"ADMIN", "Adm1n-Passwort", true, "ADMIN", "standard,admin"},
      {"Admin", "Adm1n-Passwort", true, "Admin", "standard,admin"},
      {"pflege", "Pfl3ge-Passwort", true, "pflege", "standard"},
      {"PFLEGE", "Pfl3ge-Passwort", true, "PFLEGE", "standard"},
      {"admin", "Pfl3ge-Passwort", false, "", ""},
      {"admin", "adm1n-passwort", false, "", ""},
      {"niemand", "Adm1n-Passwort", false, "", ""},
      {"admin", "", false, "", ""},
      {std::string(100000, 'a'), "x", false, "", ""},
      {"admin", std::string(100000, 'p'), false, "", ""},
  };
  for (const auto& c : cases) {
    const auto r = Login(*server, c.User, c.Password);
    // Shortened because one of the names is 100000 characters long.
    ASSERT_EQ(r.Status, 200) << c.User.substr(0, 20);
    if (!c.Ok) {
      EXPECT_EQ(r.Body, ClearedToken) << c.User.substr(0, 20);
      EXPECT_TRUE(r.HeaderValues("Set-Cookie").empty());
      continue;
    }
    const auto j = Json::Parse(r.Body);
    EXPECT_EQ(j["IsVerified"], true) << c.User;
    EXPECT_EQ(j["UserName"], c.UserName);
    EXPECT_EQ(j["Roles"], c.Roles);
  }
}

// A missing field counts as an empty text, so the request ends as an ordinary failed login and not
// as an error.
TEST(AccountToken, MissingFieldsLogInWithEmptyTexts) {
  auto server = ServerWithUsers();
  for (const TFields& fields :
       {TFields{}, TFields{{"username", "admin"}}, TFields{{"password", "Adm1n-Passwort"}}}) {
    const auto r = server->PostForm(TokenPath, fields);
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, ClearedToken);
  }
  // Field names match without regard to case.
  const auto r =
      server->PostForm(TokenPath, {{"UserName", "admin"}, {"PASSWORD", "Adm1n-Passwort"}});
  EXPECT_EQ(Json::Parse(r.Body)["IsVerified"], true);
}

TEST(AccountToken, FailedLoginAndLogoutResetACarriedCookie) {
  auto server = ServerWithUsers();
  // This token is valid. The reset therefore depends on the failed login or the logout, not on the
  // state of the cookie.
  const THeaders cookie = {{"Cookie", "access_token=" + MakeToken("admin", "standard,admin")}};
  // A reset overwrites the value with "dummy" under the same Domain and Path as at login, because
  // a browser replaces a cookie only if these agree.
  const std::regex reset(
      R"(access_token=dummy; Domain=127\.0\.0\.1; Path=/rest/default/; Expires=.+ GMT.*)");

  const auto failed = Login(*server, "admin", "falsch", cookie);
  EXPECT_EQ(failed.Body, ClearedToken);
  EXPECT_TRUE(std::regex_match(CookieOf(failed), reset)) << CookieOf(failed);

  const auto out = server->Delete(TokenPath, cookie);
  EXPECT_EQ(out.Status, 200);
  EXPECT_EQ(out.Body, ClearedToken);
  EXPECT_TRUE(std::regex_match(CookieOf(out), reset)) << CookieOf(out);

  // Without a cookie there is nothing to reset.
  const auto plain = server->Delete(TokenPath, AdminAuth());
  // The header's token is valid, yet a logout answers with the cleared reply.
  EXPECT_EQ(plain.Body, ClearedToken);
  EXPECT_TRUE(plain.HeaderValues("Set-Cookie").empty());
}

TEST(AccountToken, GetAnswersTheRequestsToken) {
  auto server = ServerWithUsers();
  // A user without the admin role, which shows that this route is open to any verified user.
  const std::string token = MakeToken("pflege", "standard");
  const auto r = server->Get(TokenPath, Bearer(token));
  ASSERT_EQ(r.Status, 200);
  const auto j = Json::Parse(r.Body);
  // The token is handed back unchanged; no new one is issued.
  EXPECT_EQ(j["Token"], token);
  EXPECT_EQ(j["IsVerified"], true);
  EXPECT_EQ(j["UserName"], "pflege");
  EXPECT_EQ(j["Roles"], "standard");
  EXPECT_EQ(j["Claims"]["UserName"], "pflege");
  EXPECT_TRUE(j.contains("Expiration"));

  EXPECT_EQ(server->Get(TokenPath).Body, ClearedToken);
  // Expired, or signed with another key: never taken as the request's identity.
  EXPECT_EQ(server->Get(TokenPath, Bearer(MakeToken("admin", "standard,admin", -60))).Body,
            ClearedToken);
  // Unexpired and well formed, with only the key being wrong. The fields are checked one by one:
  // no identity and no claims may be taken from it.
  const auto forged = server->Get(TokenPath, Bearer(MakeToken("admin", "standard,admin", 3600,
                                                              "another-secret-of-enough-length")));
  const auto f = Json::Parse(forged.Body);
  EXPECT_EQ(f["IsVerified"], false);
  EXPECT_EQ(f["UserName"], "");
  EXPECT_FALSE(f.contains("Claims"));

  // An expired token in the cookie is cleared and the cookie reset, also on this route.
  const auto expired =
      server->Get(TokenPath, {{"Cookie", "access_token=" + MakeToken("admin", "standard", -60)}});
  EXPECT_EQ(expired.Body, ClearedToken);
  EXPECT_EQ(CookieOf(expired).rfind("access_token=dummy;", 0), 0u) << CookieOf(expired);
}

TEST(AccountToken, RepeatedFailuresLockTheNameOutAndAreLogged) {
  auto server = ServerWithUsers();
  // The fifth failure in a row reaches the limit; up to then each attempt gets the same reply as
  // later ones, so the lock cannot be seen from outside.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Login(*server, "admin", "falsch").Body, ClearedToken);
  // The right password does not help while the name is locked; another name still logs in.
  EXPECT_EQ(Login(*server, "admin", "Adm1n-Passwort").Body, ClearedToken);
  // Another spelling of the locked name is locked as well, otherwise changing the case would give
  // five new attempts.
  EXPECT_EQ(Login(*server, "Admin", "Adm1n-Passwort").Body, ClearedToken);
  EXPECT_EQ(Json::Parse(Login(*server, "pflege", "Pfl3ge-Passwort").Body)["IsVerified"], true);
  const auto lines = server->Home().LogLines();
  // The lock lasts 30 seconds, so the logins above have to run within that time of the fifth
  // failure.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Anmeldung für den Benutzer \"admin\" von 127.0.0.1 nach 5 Fehlversuchen in "
                      "Folge für 30 Sekunden gesperrt."),
            lines.end())
      << server->Home().LogText();
}

// Covers the paths that handle a password: a successful login, wrong attempts, the lock-out, and a
// right password while the name is locked.
TEST(AccountToken, PasswordsNeverReachTheLog) {
  auto server = ServerWithUsers();
  Login(*server, "admin", "Adm1n-Passwort");
  // Six attempts: five cause the lock and the sixth is refused under it.
  for (int i = 0; i < 6; ++i) Login(*server, "pflege", "Falsches-Kennwort-" + std::to_string(i));
  Login(*server, "pflege", "Pfl3ge-Passwort");
  const std::string log = server->Home().LogText();
  // Without this an empty log would pass the checks below.
  EXPECT_NE(log.find("gesperrt"), std::string::npos);  // the lock-out was logged
  // "Falsches-Kennwort" is the common start of the six wrong passwords, and "argon2id" stands in
  // each stored hash, so one search covers each group.
  for (const std::string secret :
       {"Adm1n-Passwort", "Pfl3ge-Passwort", "Falsches-Kennwort", "argon2id", TestJwtSecret})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST(AccountToken, DamagedUsersFileIsReportedAndAdmitsNobody) {
  // Built by hand, because ServerWithUsers would replace the file with an intact one.
  auto home = std::make_unique<TTestHome>();
  const auto file = home->Path() / "ZarnipAppServerUsers.txt";
  std::filesystem::remove(file);
  Accounts::AddUser(file, "admin", "Adm1n-Passwort");
  // Has spaces but no tab, so name and hash cannot be told apart.
  std::ofstream(file, std::ios::app) << "pflege ohne hash\n";
  TTestServer server(std::move(home));
  server.Start();
  // The server still starts and serves other routes; only logging in is affected.
  EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Body, "Verbunden");
  // The line of "admin" is intact, but one bad line shuts out the whole file.
  EXPECT_EQ(Login(server, "admin", "Adm1n-Passwort").Body, ClearedToken);
  const std::string log = server.Home().LogText();
  EXPECT_NE(log.find("ist beschädigt, Zeile 2: kein Tabulator zwischen Name und Hash. Bis sie "
                     "berichtigt ist, kann sich niemand anmelden."),
            std::string::npos)
      << log;
}

TEST(AccountToken, UsersFileSettingIsHonoured) {
  auto home = std::make_unique<TTestHome>();
  // A relative path, taken from the server's home.
  home->Settings.UsersFile = "konten/benutzer.txt";
  std::filesystem::create_directories(home->Path() / "konten");
  // "therapie" is entered in this file alone, so the login below can succeed only if the setting
  // is followed.
  Accounts::AddUser(home->Path() / "konten/benutzer.txt", "therapie", "Th3rapie");
  TTestServer server(std::move(home));
  server.Start();
  EXPECT_EQ(Json::Parse(Login(server, "therapie", "Th3rapie").Body)["Roles"], "standard");
}

TEST(AccountToken, WithoutSecretNoTokenIsIssued) {
  auto home = std::make_unique<TTestHome>();
  // Has to be cleared before ServerWithUsers takes the home over and starts the server.
  home->Settings.JwtSecret.clear();
  auto server = ServerWithUsers(std::move(home));
  EXPECT_EQ(Login(*server, "admin", "Adm1n-Passwort").Body, ClearedToken);
}

TEST(AccountToken, ParallelTokenChecksAndLoginsKeepTheServerUp) {
  auto server = ServerWithUsers();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Eight threads with 150 requests each make 1200. Thread 0 logs in at i = 0, 50 and 100; the
  // other 1197 requests check a token while those logins run.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        const auto r = (t == 0 && i % 50 == 0) ? Login(*server, "pflege", "Pfl3ge-Passwort")
                                               : server->Get(TokenPath, AdminAuth());
        // Counted in an atomic and compared once after the threads are joined, so a broken run
        // gives one failure and not hundreds.
        if (r.Status != 200 || r.Body.find("\"IsVerified\":true") == std::string::npos) ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace Qvz::Testing
