// The server as the app sees it over HTTP: start-up log, URL layout, fallback and error
// pages, tokens and the database-name resource.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Passing 0 as the search position lets rfind match only at the start of s, so a prefix found
// further in does not count. An empty prefix matches any text.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Eight threads send their first requests at nearly the same time, so several may reach the set-up
// before it is complete. The log then has to show one set-up, however the threads were
// interleaved.
TEST(ServerStart, LogsTheSetUpOnceForManyModules) {
  TTestServer server;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(server.Get("/rest/default/verbindungstest").Status, 200);
        EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Status, 200);
      }
    });
  // Joining before the log is read makes sure that every reply has arrived. Earlier, the count of
  // connection tests below could still be growing.
  for (auto& t : threads) t.join();
  const auto lines = server.Home().LogLines();
  ASSERT_GE(lines.size(), 2u);
  // Connection tests do not wait for the set-up, so their lines may come between its two.
  const auto first = std::find(lines.begin(), lines.end(), "Verbindung zur DLL aufgebaut");
  ASSERT_NE(first, lines.end());
  // The search begins at the line found above and not at the start of the log, so it also checks
  // that the database line follows the DLL line.
  EXPECT_NE(std::find(first, lines.end(), "Verbindung zum SQL-Server aufgebaut"), lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Verbindung zum SQL-Server aufgebaut"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Verbindung zur DLL aufgebaut"), 1);
  // Eight threads with five rounds each give 8 * 5 = 40 connection tests, and each has to leave
  // exactly one line, even while the set-up is running.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Verbindungstest erfolgreich"), 40);
  EXPECT_GE(server.Server().ModulesCreated(), 1u);
  // One per worker and listener thread at most.
  EXPECT_LE(server.Server().ModulesCreated(),
            static_cast<std::size_t>(4 + Host::TZarnipAppServer::ListenerThreads));
}

// The failed set-up is followed through two phases: within the retry interval its error is
// answered again, and after it a new attempt is made. The log tells the phases apart, since each
// attempt writes the DLL line once.
TEST(ServerStart, WithoutConnectionFileTheSetUpFailsAndIsRetriedLater) {
  TTestServer server("", /*withConnectionFile=*/false);
  // Without a database the catalogue cannot load, so no request that needs it is served.
  const auto r = server.Get("/rest/default/SystemEinstellungen/0", AdminAuth());
  EXPECT_EQ(r.Status, 500);
  EXPECT_EQ(r.ContentType, "text/html; charset=utf-8");
  const auto lines = server.Home().LogLines();
  ASSERT_GE(lines.size(), 3u);
  // Fixed positions can be checked here because no connection test has run yet whose line could
  // come between those of the set-up.
  EXPECT_EQ(lines[0], "Verbindung zur DLL aufgebaut");
  EXPECT_EQ(lines[1], "VYQ.CON nicht gefunden");
  EXPECT_TRUE(StartsWith(lines[2], "Verbindung zum SQL-Server fehlgeschlagen: ")) << lines[2];
  // The requests right after get the same error without a set-up of their own; the
  // connection test needs no database and answers.
  for (int i = 0; i < 5; ++i) {
    // This relies on the five rounds taking less time than RetryInterval. If they took longer, a
    // second set-up would start and the count of DLL lines below would no longer be 1.
    const auto again = server.Get("/rest/default/SystemEinstellungen/0", AdminAuth());
    EXPECT_EQ(again.Status, 500);
    EXPECT_EQ(again.Body, r.Body);
    EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Body, "Verbunden");
  }
  auto after = server.Home().LogLines();
  EXPECT_EQ(std::count(after.begin(), after.end(), "Verbindung zur DLL aufgebaut"), 1);
  // After the retry interval the next request runs the whole set-up again.
  std::this_thread::sleep_for(ZarnipAppWebModuleUnit::TProcessSetup::RetryInterval +
                              std::chrono::milliseconds(200));
  // The file is still missing, so the status stays 500. Only the second DLL line shows that the
  // set-up really ran again and that the reply was not the remembered error.
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Status, 500);
  after = server.Home().LogLines();
  EXPECT_EQ(std::count(after.begin(), after.end(), "Verbindung zur DLL aufgebaut"), 2);
}

TEST(ServerStart, ConnectionFileDeletedWhileRunning) {
  TTestServer server;
  // This request completes the set-up while the file still exists. Without it the set-up itself
  // would meet the missing file, and the requests below would fail with 500 instead of answering
  // empty values.
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Status, 200);
  std::filesystem::remove(server.Home().Path() / "VYQ.CON");
  // Requests still work: the database-name resource answers empty values and logs the
  // missing file each time.
  for (int i = 0; i < 2; ++i) {
    const auto r = server.Get("/rest/default/SystemEinstellungen/0", AdminAuth());
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, "[{\"DataBaseServer\":\"\",\"DataBase\":\"\"}]");
  }
  // std::count compares whole lines, so the shorter "VYQ.CON nicht gefunden" of a failed set-up
  // would not be counted. The two requests of the loop give the 2.
  const auto after = server.Home().LogLines();
  EXPECT_EQ(std::count(after.begin(), after.end(),
                       "VYQ.CON nicht gefunden. Es kann keine Verbindung zur ZARNIP Datenbank "
                       "hergestellt werden."),
            2);
}

// The connection file is present and readable here, but it names a database that does not exist
// until the test copies one there. This separates a failing connection from a missing connection
// file.
TEST(ServerStart, UnreachableDatabaseIsLoggedAndReachedLater) {
  auto home = std::make_unique<TTestHome>();
  std::ofstream(home->Path() / "VYQ.CON", std::ios::binary)
      << "[CONNECTION]\r\nSERVER=x\r\nDATABASE=spaeter.db\r\nUSERNAME=\r\nPASSWORD=\r\n";
  // Both paths are taken now because home is moved into the server two lines further on and is
  // null from then on.
  const auto dbLater = home->Path() / "spaeter.db";
  const auto source = home->DatabasePath();
  TTestServer server(std::move(home));
  server.Start();
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/1", AdminAuth()).Status, 500);
  const auto lines = server.Home().LogLines();
  ASSERT_GE(lines.size(), 2u);
  // The failure is the second line here, directly after the DLL line, since no line about a
  // missing connection file comes between them.
  EXPECT_TRUE(StartsWith(lines[1], "Verbindung zum SQL-Server fehlgeschlagen: ")) << lines[1];
  std::filesystem::copy_file(source, dbLater);
  // Once the database is there, the first request after the retry interval completes the
  // set-up.
  std::this_thread::sleep_for(ZarnipAppWebModuleUnit::TProcessSetup::RetryInterval +
                              std::chrono::milliseconds(200));
  // The success proves that the failed attempt was not final: the same running server, with the
  // same connection file, gets through once the copy is in place.
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/1", AdminAuth()).Status, 200);
  const auto after = server.Home().LogLines();
  EXPECT_NE(std::find(after.begin(), after.end(), "Verbindung zum SQL-Server aufgebaut"),
            after.end());
}

TEST(ServerStart, ErrorRepliesNameTheDatabaseRelativeToTheServerDirectory) {
  auto home = std::make_unique<TTestHome>();
  std::ofstream(home->Path() / "VYQ.CON", std::ios::binary)
      << "[CONNECTION]\r\nSERVER=x\r\nDATABASE=daten/fehlt.db\r\nUSERNAME=\r\nPASSWORD=\r\n";
  // The directory is copied before home is moved away; it is needed at the end to show that the
  // reply does not contain it.
  const std::string dir = home->Path().string();
  TTestServer server(std::move(home));
  server.Start();
  const auto r = server.Get("/rest/default/SystemEinstellungen/1", AdminAuth());
  EXPECT_EQ(r.Status, 500);
  // The two checks belong together: the name must appear just as the connection file gives it, and
  // the absolute path of the server directory must appear nowhere in the page.
  EXPECT_NE(r.Body.find("Die Datenbank daten/fehlt.db existiert nicht."), std::string::npos)
      << r.Body;
  EXPECT_EQ(r.Body.find(dir), std::string::npos) << r.Body;
}

// The server is built directly from a bare home and gets only its path, without a settings object,
// so that the missing file matters.
TEST(ServerStart, MissingSettingsFileIsSaidOnceOnStandardErrorAndInTheLog) {
  TTestHome home;  // no ZarnipAppServer.ini
  ASSERT_FALSE(std::filesystem::exists(home.Path() / SettingsFileName));
  const std::string notice =
      "Die Einstellungsdatei ZarnipAppServer.ini fehlt; es gelten die Voreinstellungen.";
  // Capturing starts before the server is constructed and ends after it is destroyed, so the
  // notice is caught at whichever point of the server's life it is written.
  testing::internal::CaptureStderr();
  {
    Host::TZarnipAppServer server(home.Path());
    // The defaults listen on port 8080, which may be taken on this machine.
    try {
      // Whether the start succeeds does not matter here. The notice is expected in both cases, so
      // a port already in use must not fail the test.
      server.Start();
    } catch (const Exception&) {
    }
    server.Stop(std::chrono::seconds(1));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(notice), std::string::npos) << err;
  const auto lines = home.LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), notice), 1);
}

// The three spellings are all lower case, all capitals, and mixed case with a slash at the end.
// Each has to reach the same route.
TEST(ServerUrls, PathsCompareWithoutCase) {
  TTestServer server;
  for (const std::string path : {"/rest/default/verbindungstest", "/REST/DEFAULT/VERBINDUNGSTEST",
                                 "/Rest/Default/Verbindungstest/"}) {
    const auto r = server.Get(path);
    EXPECT_EQ(r.Status, 200) << path;
    EXPECT_EQ(r.Body, "Verbunden") << path;
  }
}

// Each path fails at a different point: no rest segment at all, a segment that only begins with
// "rest", and an application name that is not known. The page has to repeat the path that was
// asked for.
TEST(ServerUrls, OutsideRestIsTheHtmlErrorPage) {
  TTestServer server;
  for (const std::string path :
       {"/foo", "/rest2/default/Verbindungstest", "/rest/andere/Verbindungstest"}) {
    const auto r = server.Get(path);
    EXPECT_EQ(r.Status, 500) << path;
    EXPECT_EQ(r.ContentType, "text/html; charset=utf-8");
    EXPECT_NE(r.Body.find("<html>"), std::string::npos);
    EXPECT_NE(r.Body.find(path), std::string::npos) << r.Body;
  }
  // The message holds the full URL. The comparison stops after the colon because the port differs
  // from run to run.
  EXPECT_NE(server.Get("/foo").Body.find("Bad request [http://127.0.0.1:"), std::string::npos);
  EXPECT_NE(server.Get("/rest/x").Body.find("unknown application [/rest/x]"), std::string::npos);
}

TEST(ServerUrls, DeclinedRequestGetsTheJsonFallback) {
  TTestServer server;
  // The request is sent as raw text so that the quote and the invalid escape "%zz" reach the
  // server unchanged.
  const std::string reply = server.Raw(
      "GET /rest/default/Ver\"bindung%zz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(StartsWith(reply, "HTTP/1.1 200 OK")) << reply;
  EXPECT_NE(reply.find("Content-Type: application/json\r\n"), std::string::npos) << reply;
  // The body begins after the blank line that ends the header; the 4 skips the characters of
  // "\r\n\r\n" themselves.
  const std::string body = reply.substr(reply.find("\r\n\r\n") + 4);
  EXPECT_EQ(body,
            "{\"success\": false, \"details\": {\"error\": \"Request not found\",\"pathinfo\": "
            "\"/rest/default/Ver\\\"bindung%zz\"}}");
  // The exact text above already shows the escaped quote. Parsing it also proves that the reply is
  // valid JSON although the path contains a quote.
  EXPECT_NO_THROW((void)Json::Parse(body));
}

// The prefix is compared without case and must end at a segment boundary, so
// "/ZarnipAppServer.dllx" does not match. Once a prefix is set, the bare /rest path is answered
// with 404 and not with the HTML error page.
TEST(ServerUrls, UrlPrefixStandsForTheScriptPath) {
  auto home = std::make_unique<TTestHome>();
  home->Settings.UrlPrefix = "/ZarnipAppServer.dll";
  TTestServer server(std::move(home));
  server.Start();
  EXPECT_EQ(server.Get("/ZarnipAppServer.dll/rest/default/Verbindungstest").Body, "Verbunden");
  EXPECT_EQ(server.Get("/zarnipappserver.DLL/rest/default/Verbindungstest").Body, "Verbunden");
  EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Status, 404);
  EXPECT_EQ(server.Get("/ZarnipAppServer.dllx/rest/default/Verbindungstest").Status, 404);
}

TEST(SystemEinstellungen, NeedsAdminAndAnswersTheDatabaseNames) {
  TTestServer server;
  struct Case {
    std::string name;
    THeaders headers;
    int status;
    std::string body;
  };
  // A missing and an expired token get the same text, while a valid token without the admin role
  // gets "Forbidden". The negative last argument of MakeToken gives a token that has already run
  // out. The last case shows that role names compare without case.
  const std::vector<Case> cases = {
      {"no token", {}, 403, "Token missing, not valid or expired"},
      {"standard", UserAuth(), 403, "Forbidden"},
      {"expired", Bearer(MakeToken("admin", "standard,admin", -10)), 403,
       "Token missing, not valid or expired"},
      {"admin", AdminAuth(), 200, "[{\"DataBaseServer\":\"testserver\",\"DataBase\":\"test.db\"}]"},
      {"admin in capitals", Bearer(MakeToken("ADMIN", "STANDARD,ADMIN")), 200,
       "[{\"DataBaseServer\":\"testserver\",\"DataBase\":\"test.db\"}]"},
  };
  for (const auto& c : cases) {
    const auto r = server.Get("/rest/default/SystemEinstellungen/0", c.headers);
    EXPECT_EQ(r.Status, c.status) << c.name;
    EXPECT_EQ(r.Body, c.body) << c.name;
  }
  // The number in the path has no influence on the answer: 123 and 0 give the same body. Without a
  // number no method matches, which is the 404 below.
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/123", AdminAuth()).Body,
            server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Body);
  const auto none = server.Get("/rest/default/SystemEinstellungen", AdminAuth());
  EXPECT_EQ(none.Status, 404);
  EXPECT_EQ(none.Body, "[SystemEinstellungen] No implementation found for http method GET");
  // The declared media type, with its charset and without content encoding.
  const auto ok = server.Get("/rest/default/SystemEinstellungen/0", AdminAuth());
  EXPECT_EQ(ok.ContentType, "text/plain; charset=utf-8");
  EXPECT_EQ(ok.Header("Content-Encoding"), "");
}

// The token comes in a cookie here and not in the Authorization header. Besides the 403, the reply
// has to overwrite the cookie, so that the browser does not go on sending the expired token.
TEST(SystemEinstellungen, ExpiredCookieIsClearedInTheReply) {
  TTestServer server;
  const auto r = server.Get("/rest/default/SystemEinstellungen/0",
                            {{"Cookie", "access_token=" + MakeToken("admin", "admin", -30)}});
  EXPECT_EQ(r.Status, 403);
  const auto cookies = r.HeaderValues("Set-Cookie");
  // This has to be an ASSERT, since the next check reads cookies[0] and would go beyond the end of
  // an empty list.
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_TRUE(StartsWith(cookies[0], "access_token=dummy; Domain=127.0.0.1; Path=/rest/default/"))
      << cookies[0];
}

TEST(ServerLimits, BadInputGets4xxAndTheServerGoesOn) {
  auto home = std::make_unique<TTestHome>();
  home->Settings.MaxBodyBytes = 4096;
  TTestServer server(std::move(home));
  server.Start();
  // A body over the limit is refused by the listener (reply or closed connection).
  try {
    // The body of 100000 bytes is far beyond the 4096 set above. The server may close the
    // connection while the client is still sending, which the client reports as an exception; that
    // counts as a refusal too.
    const auto big = server.Request("POST", "/rest/default/Verbindungstest",
                                    std::string(100000, 'x'), "application/x-www-form-urlencoded");
    EXPECT_GE(big.Status, 400);
  } catch (const std::exception&) {
  }
  // A header over the limit likewise.
  try {
    const auto huge =
        server.Get("/rest/default/Verbindungstest", {{"X-Big", std::string(70000, 'h')}});
    EXPECT_GE(huge.Status, 400);
  } catch (const std::exception&) {
  }
  // A malformed multipart body: refused by a route that binds the form, once its token
  // is checked; a route that binds none never parses it.
  const auto bad = server.Request("POST", "/rest/default/Termin", "garbage without boundary",
                                  "multipart/form-data; boundary=abc", AdminAuth());
  EXPECT_EQ(bad.Status, 400);
  // The same malformed body without a token gives 403 and not 400, which shows that the token is
  // checked before the form is parsed.
  EXPECT_EQ(server
                .Request("POST", "/rest/default/Termin", "garbage without boundary",
                         "multipart/form-data; boundary=abc")
                .Status,
            403);
  EXPECT_EQ(server
                .Request("POST", "/rest/default/Verbindungstest", "garbage without boundary",
                         "multipart/form-data; boundary=abc")
                .Status,
            404);
  // An ordinary request at the end shows that none of the refused ones has left the server unable
  // to answer.
  EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Body, "Verbunden");
}

TEST(ServerStop, StoppedServerNoLongerListens) {
  TTestServer server;
  // The successful request comes first so that the exception after the stop can be put down to the
  // stop, and not to a server that never listened.
  EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Status, 200);
  server.Stop();
  EXPECT_THROW(server.Get("/rest/default/Verbindungstest"), std::exception);
}

}  // namespace
}  // namespace Qvz::Testing
