// HTTP on the wire: pipelining, the replies the standard prescribes for requests that cannot
// be served, 100-continue, absolute-form targets and the cap on bodies in flight.
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/RawClient.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// The extra text goes in as it is, so it must consist of whole header lines, each with its own
// CRLF. The last CRLF here is the empty line that ends the header.
std::string Get(const std::string& path, const std::string& extra = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// Thirteen requests go out in one piece before a reply is read. The replies must come in the order
// of the requests, even where a later one is ready sooner.
TEST(HttpProtocol, PipelinedRequestsAreAnsweredInOrder) {
  TTestServer server;
  const std::string auth = "Authorization: " + AdminAuth()[0].second + "\r\n";
  // A request that a worker answers first, then ones answered beside the workers.
  std::string batch = Get("/rest/default/SystemEinstellungen/0", auth);
  // The plus binds tighter than the conditional, so the number is appended to the unknown resource
  // alone: i = 0 asks for Fehlt0, i = 1 for Verbindungstest, i = 2 for Fehlt2.
  for (int i = 0; i < 12; ++i)
    batch +=
        Get(i % 2 ? "/rest/default/Verbindungstest" : "/rest/default/Fehlt" + std::to_string(i));
  TRawClient client(server.Port());
  client.Send(batch);
  const auto first = client.Next();
  EXPECT_EQ(first.Status, 200);
  EXPECT_EQ(first.Body, "[{\"DataBaseServer\":\"testserver\",\"DataBase\":\"test.db\"}]");
  for (int i = 0; i < 12; ++i) {
    const auto r = client.Next();
    // The number in each 404 body ties the reply to its own request; with identical replies a swap
    // would go unnoticed.
    if (i % 2) {
      EXPECT_EQ(r.Status, 200) << i;
      EXPECT_EQ(r.Body, "Verbunden") << i;
    } else {
      EXPECT_EQ(r.Status, 404) << i;
      EXPECT_EQ(r.Body, "Resource [Fehlt" + std::to_string(i) + "] not found") << i;
    }
  }
  // The connection stays open for more.
  client.Send(Get("/rest/default/Verbindungstest"));
  EXPECT_EQ(client.Next().Body, "Verbunden");
}

TEST(HttpProtocol, ClientThatSendsWithoutReadingIsNoLongerRead) {
  TTestServer server;
  Poco::Net::StreamSocket s;
  s.connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(server.Port())));
  // Once the server stops reading, a blocking send would wait forever. After two seconds it throws
  // instead, and that is the expected way out of the loop below.
  s.setSendTimeout(Poco::Timespan(2, 0));
  std::string batch;
  while (batch.size() < 1024 * 1024) batch += Get("/rest/default/Fehlt");
  // Replies are not read, so the server stops reading once its few replies wait: the
  // requests back up in the socket buffers instead of the server's memory.
  std::size_t sent = 0;
  // Tries to push at least 64 MiB. Bytes are added when a call returns, so a send that times out
  // adds nothing.
  try {
    for (int i = 0; i < 64; ++i)
      sent += static_cast<std::size_t>(s.sendBytes(batch.data(), static_cast<int>(batch.size())));
  } catch (const Poco::Exception&) {  // the send timed out
  }
  // Equality would mean that every batch was taken in full, that is, that the server went on
  // reading without limit.
  EXPECT_LT(sent, 64u * batch.size());
  // The connection lives on with its replies waiting.
  s.setReceiveTimeout(Poco::Timespan(5, 0));
  char buf[64] = {};
  // Reads at most 63 bytes, enough for the status line of the first waiting reply; the zeroed
  // buffer keeps its last byte.
  const int n = s.receiveBytes(buf, sizeof buf - 1);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(std::max(n, 0))).rfind("HTTP/1.1 404", 0),
            0u);
  // A second connection is served while the first is still clogged, so the one client holds up
  // nobody else.
  EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Body, "Verbunden");
}

TEST(HttpProtocol, RequestsThatCannotBeServedGetTheirStatusAndTheConnectionCloses) {
  auto home = std::make_unique<TTestHome>();
  // Set before the server is built on this home. 4096 bytes is small enough for the short bodies
  // below to pass it.
  home->Settings.MaxBodyBytes = 4096;
  TTestServer server(std::move(home));
  server.Start();
  const std::string path = "/rest/default/Verbindungstest";
  // With the Host line from Get this makes 102 header fields of about 1 KB in all, so it is their
  // number that is refused; the single 20000-byte header below tests the size.
  std::string manyHeaders;
  for (int i = 0; i < 101; ++i) manyHeaders += "X-H" + std::to_string(i) + ": 1\r\n";
  struct Case {
    std::string name;
    std::string bytes;
    int status;
  };
  // Each case breaks one rule. The chunk size 2000 is hexadecimal, so that chunk has 8192 bytes,
  // twice the limit. The first case declares 100000 bytes but sends 8000, so its 413 can't wait
  // for the whole body. In "helloXY0" the bytes XY stand where the CRLF after a five-byte chunk
  // belongs.
  const std::vector<Case> cases = {
      {"body over the limit",
       "POST " + path + " HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\n" +
           std::string(8000, 'x'),
       413},
      {"chunked body over the limit",
       "POST " + path + " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n" +
           std::string(0x2000, 'x') + "\r\n0\r\n\r\n",
       413},
      {"two Content-Length",
       "POST " + path +
           " HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: "
           "2\r\n\r\nxx",
       400},
      {"bad Content-Length", "POST " + path + " HTTP/1.1\r\nHost: a\r\nContent-Length: 1x\r\n\r\nx",
       400},
      {"Content-Length and Transfer-Encoding",
       "POST " + path +
           " HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: "
           "chunked\r\n\r\n0\r\n\r\n",
       400},
      {"unknown transfer coding",
       "POST " + path + " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
       501},
      {"URL over the limit", Get("/rest/default/" + std::string(9000, 'u')), 414},
      {"too many headers", Get(path, manyHeaders), 431},
      {"header over the limit", Get(path, "X-Big: " + std::string(20000, 'h') + "\r\n"), 431},
      {"unknown method", "FROB " + path + " HTTP/1.1\r\nHost: a\r\n\r\n", 501},
      {"no Host in HTTP/1.1", "GET " + path + " HTTP/1.1\r\n\r\n", 400},
      {"two Host headers", "GET " + path + " HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"garbage", "\x01\x02 nonsense\r\n\r\n", 400},
      {"unsupported expectation", Get(path, "Expect: teapot\r\n"), 417},
      {"space before the colon of Transfer-Encoding",
       "POST " + path +
           " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding  : gzip, chunked\r\n\r\n0\r\n\r\n",
       400},
      {"space before the colon of Content-Length",
       "POST " + path + " HTTP/1.1\r\nHost: a\r\nContent-Length : 5\r\n\r\nhello", 400},
      {"chunk data not followed by CRLF",
       "POST " + path +
           " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXY0\r\n\r\n",
       400},
      {"Host with a space", "GET " + path + " HTTP/1.1\r\nHost: a b\r\n\r\n", 400},
      {"Host with user information", "GET " + path + " HTTP/1.1\r\nHost: a@b\r\n\r\n", 400},
      {"Host with cookie attributes", "GET " + path + " HTTP/1.1\r\nHost: x; Path=/\r\n\r\n", 400},
      {"Host with a port that is no number", "GET " + path + " HTTP/1.1\r\nHost: a:8x\r\n\r\n",
       400},
      {"absolute target with user information",
       "GET http://u@a/rest/default/Verbindungstest HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"TAB in the target", Get("/rest/default/Verbindungs\ttest"), 400},
      {"8-bit byte in the target", Get("/rest/default/Verbindungstest\xc3\xa4"), 400},
  };
  // Every case needs its own connection, because the server is expected to close it after the
  // error. Where a message can't be delimited reliably, whatever follows on the connection could
  // be misread as a new request.
  for (const auto& c : cases) {
    TRawClient client(server.Port());
    client.Send(c.bytes);
    const auto r = client.Next();
    EXPECT_EQ(r.Status, c.status) << c.name;
    EXPECT_NE(r.Head.find("Connection: close\r\n"), std::string::npos) << c.name;
    EXPECT_TRUE(client.ClosedByServer()) << c.name;
  }
  EXPECT_EQ(server.Get(path).Body, "Verbunden");
}

TEST(HttpProtocol, ConnectionCloseAndHttp10EndTheConnectionAfterTheReply) {
  TTestServer server;
  // The second element is spelled out as a std::string because both elements of the braced list
  // must have the same type for the loop to deduce it.
  for (const std::string& request :
       {Get("/rest/default/Verbindungstest", "Connection: close\r\n"),
        std::string("GET /rest/default/Verbindungstest HTTP/1.0\r\n\r\n")}) {
    TRawClient client(server.Port());
    // Another request follows in the same send. It must go unanswered: after the first reply the
    // connection is expected to be closed, not to carry a second one.
    client.Send(request + Get("/rest/default/Verbindungstest"));
    const auto r = client.Next();
    EXPECT_EQ(r.Body, "Verbunden");
    EXPECT_NE(r.Head.find("Connection: close\r\n"), std::string::npos);
    EXPECT_TRUE(client.ClosedByServer());
  }
}

// HTTP/1.0 closes after each reply unless the client asks otherwise, and the client may rely on an
// open connection only if the reply confirms it. The second request on the same connection shows
// that the promise is kept.
TEST(HttpProtocol, Http10KeepAliveIsConfirmedAndKept) {
  TTestServer server;
  TRawClient client(server.Port());
  const std::string request =
      "GET /rest/default/Verbindungstest HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
  client.Send(request);
  const auto r = client.Next();
  EXPECT_EQ(r.Body, "Verbunden");
  EXPECT_NE(r.Head.find("\r\nConnection: keep-alive\r\n"), std::string::npos) << r.Head;
  client.Send(request);
  EXPECT_EQ(client.Next().Body, "Verbunden");
}

TEST(HttpProtocol, ExpectContinueIsAnsweredBeforeTheBody) {
  TTestServer server;
  TRawClient client(server.Port());
  const std::string body = "TerminInfo=x";
  // Sends the header alone, announcing 12 bytes. The body is held back until the interim reply has
  // come, so a server that waited silently for it would get no further.
  client.Send(
      "POST /rest/default/Termin HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n");
  const auto interim = client.Next();
  EXPECT_EQ(interim.Status, 100);
  client.Send(body);
  const auto final = client.Next();
  // The request carries no token, so the final reply is a 403. It comes as a second reply on the
  // same connection, after the 100.
  EXPECT_EQ(final.Status, 403);
  EXPECT_EQ(final.Body, "Token missing, not valid or expired");
}

TEST(HttpProtocol, AbsoluteFormTargetReachesTheRoute) {
  TTestServer server;
  TRawClient client(server.Port());
  client.Send("GET http://127.0.0.1:" + std::to_string(server.Port()) +
              "/rest/default/Verbindungstest HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const auto r = client.Next();
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "Verbunden");
  // Its host names the request URL of the engine's errors.
  client.Send("GET http://anderer.example:81/rest/default/Fehlt?x=1 HTTP/1.1\r\nHost: a\r\n\r\n");
  // The query is not part of the resource name in the message.
  EXPECT_EQ(client.Next().Body, "Resource [Fehlt] not found");
  // The scheme is in capitals here and has to be recognised all the same; the error shows it in
  // lower case. The host and port in the message come from the target, not from the Host header,
  // which says "a".
  client.Send("GET HTTP://anderer.example:81/foo HTTP/1.1\r\nHost: a\r\n\r\n");
  const auto outside = client.Next();
  EXPECT_EQ(outside.Status, 500);
  EXPECT_NE(outside.Body.find("Bad request [http://anderer.example:81/foo]"), std::string::npos)
      << outside.Body;
}

// One body may have 49152 bytes, all bodies in flight together 65536. A body of 40000 is thus fine
// alone, but two at once, 80000, are too many.
TEST(HttpProtocol, BodiesBeyondTheCapInFlightGet503) {
  auto home = std::make_unique<TTestHome>();
  home->Settings.MaxBodyBytes = 48 * 1024;
  home->Settings.MaxBodyBytesInFlight = 64 * 1024;
  TTestServer server(std::move(home));
  server.Start();
  // Makes just the header; the tests add as much of the body as they want to have arrived.
  const auto upload = [](std::size_t size) {
    return "POST /rest/default/Verbindungstest HTTP/1.1\r\nHost: a\r\nContent-Length: " +
           std::to_string(size) + "\r\n\r\n";
  };
  // Lengths that are only declared take nothing: their bodies have not come.
  std::vector<std::unique_ptr<TRawClient>> declared;
  // Together these declare 160000 bytes, far beyond the cap, and send none of them.
  for (int i = 0; i < 4; ++i) {
    declared.push_back(std::make_unique<TRawClient>(server.Port()));
    declared.back()->Send(upload(40000));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  TRawClient whole(server.Port());
  whole.Send(upload(40000) + std::string(40000, 'x'));
  // A 404 means that the body was let in and the request got as far as the routing; a body over
  // the cap would have got 503.
  EXPECT_EQ(whole.Next().Status, 404);
  // The first body is still arriving: the bytes that came are taken from the cap.
  TRawClient first(server.Port());
  first.Send(upload(40000) + std::string(30000, 'x'));
  // The 30000 bytes must have been counted before the second upload starts, or the second could
  // take the room first.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  TRawClient second(server.Port());
  second.Send(upload(40000) + std::string(40000, 'x'));
  const auto refused = second.Next();
  // 30000 bytes already there plus 40000 make 70000, more than 65536.
  EXPECT_EQ(refused.Status, 503);
  EXPECT_TRUE(second.ClosedByServer());
  // A small one still fits; once the first has been answered, a large one fits again.
  TRawClient small(server.Port());
  small.Send(upload(1000) + std::string(1000, 'x'));
  // 30000 + 1000 stay below the cap, as long as the refused upload no longer holds a share of it.
  EXPECT_EQ(small.Next().Status, 404);
  // Completes the first body to its declared 40000 bytes. Its reply is awaited before the third
  // upload, which would not fit if those bytes were still counted.
  first.Send(std::string(10000, 'x'));
  EXPECT_EQ(first.Next().Status, 404);
  TRawClient third(server.Port());
  third.Send(upload(40000) + std::string(40000, 'x'));
  EXPECT_EQ(third.Next().Status, 404);
}

TEST(HttpProtocol, FormWithTooManyFieldsIsRefused) {
  TTestServer server;
  std::string body = "TerminInfo=x";
  // Together with TerminInfo this makes 1501 fields. Their values are empty, but a name alone is
  // enough to count.
  for (int i = 0; i < 1500; ++i) body += "&f" + std::to_string(i) + "=";
  const auto r = server.Request("POST", "/rest/default/Termin", body,
                                "application/x-www-form-urlencoded", AdminAuth());
  // The same body gives 400 with a token and 403 without, which shows the order: the token is
  // checked first, the form is parsed after that.
  EXPECT_EQ(r.Status, 400);
  // Without a token the body is never parsed.
  EXPECT_EQ(
      server.Request("POST", "/rest/default/Termin", body, "application/x-www-form-urlencoded")
          .Status,
      403);
}

}  // namespace
}  // namespace Qvz::Testing
