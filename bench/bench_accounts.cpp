// Cost of one login (Argon2id dominates) and of the app profile GET AppBenutzer on the demo
// database, beside an empty handler behind the same HTTP stack and the same token check.
// Run by hand: bench_accounts [--benchmark_filter=...]
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/Session.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/Settings.h"
#include "data/Connection.h"
#include "host/AppServer.h"
#include "resources/accounts/UserStore.h"
#include "rest/Json.h"
#include "rest/Resource.h"

namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = ZARNIP_SOURCE_DIR;
// Used both to create the user and in the login form. It goes into the form body unencoded, so it
// must not contain characters such as & or + that have a meaning there.
const std::string Password = "Bench-Passwort-1";

// Does nothing, behind the same role check as the profile.
class TBenchLeer : public Qvz::Rest::TResource {
 public:
  std::string Get() { return {}; }
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

// Works by lines, not by SQL syntax: a statement ends where a line's last visible character is a
// semicolon. A semicolon at a line end inside a trigger body or a text would cut the statement
// there, and a last statement without one is not run.
void RunScript(Poco::Data::Session& session, const std::string& script) {
  using namespace Poco::Data::Keywords;
  std::istringstream in(script);
  std::string line, current;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
    current += line + "\n";
    // Blank lines were skipped above, so a last character exists. Leaving out \r lets scripts with
    // CRLF line ends work too.
    const auto last = line.find_last_not_of(" \t\r");
    if (line[last] == ';') {
      session << current, now;
      current.clear();
    }
  }
}

// The demo server directory of scripts/make-home, in a temporary directory.
struct TBenchServer {
  fs::path Home;
  std::unique_ptr<Qvz::Host::TZarnipAppServer> Server;
  std::string AdminToken;

  TBenchServer() {
    // The process ID keeps simultaneous runs apart; the removal below clears what an earlier
    // process with the same ID may have left.
    Home = fs::temp_directory_path() / ("zarnip-bench-accounts-" + std::to_string(::getpid()));
    fs::remove_all(Home);
    fs::create_directories(Home);
    // Has to come before the first session, which finds its connector by the name "SQLite".
    Qvz::Data::RegisterConnectors();
    {
      // The inner block closes this session before the server is created. The schema runs first,
      // because the demo rows need its tables.
      Poco::Data::Session session("SQLite", (Home / "demo.db").string());
      RunScript(session, ReadText(SourceRoot / "db/schema.sql"));
      RunScript(session, ReadText(SourceRoot / "db/demo.sql"));
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the server is created. DATABASE names the file filled above.
    std::ofstream(Home / "VYQ.CON", std::ios::binary)
        << "[CONNECTION]\r\nSERVER=localhost\r\nDATABASE=demo.db\r\nUSERNAME=\r\nPASSWORD=\r\n";
    Qvz::TServerSettings settings;
    // Port 0 lets the system choose a free port; the clients ask the running server for it through
    // Port().
    settings.Port = 0;
    settings.JwtSecret = "bench-secret-0123456789-abcdefghijklmnopqrstuvwxyz";
    Qvz::Accounts::AddUser(Home / settings.UsersFile, "admin", Password);

    using namespace Qvz::Rest;
    // The route demands the role admin, so the empty handler is called with the same token as the
    // profile.
    TMARSResourceRegistry::Instance().Register(
        Route<TBenchLeer>("Qvz.Models.Verbindungstest", "TBenchLeer", "BenchLeer")
            .Get("", Roles("admin"), "text/plain", &TBenchLeer::Get));
    Server = std::make_unique<Qvz::Host::TZarnipAppServer>(Home, settings);
    Server->Start();
  }
  ~TBenchServer() {
    // The server is stopped and destroyed before its directory is deleted, so that it no longer
    // works on files in there.
    Server->Stop(std::chrono::seconds(10));
    Server.reset();
    fs::remove_all(Home);
  }
};

// The first call builds the server, and later calls share it. Initialization of a local static is
// thread-safe, which matters when eight benchmark threads arrive together. The callers reach it
// before their timed loop, so the set-up is not measured.
TBenchServer& Bench() {
  static TBenchServer server;
  return server;
}

std::string Send(Poco::Net::HTTPClientSession& session, const std::string& method,
                 const std::string& path, const std::string& body, const std::string& token,
                 int& status) {
  Poco::Net::HTTPRequest req(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
  if (!token.empty()) req.set("Authorization", "Bearer " + token);
  if (!body.empty()) {
    req.setContentType("application/x-www-form-urlencoded");
    req.setContentLength(static_cast<std::streamsize>(body.size()));
  }
  session.sendRequest(req) << body;
  Poco::Net::HTTPResponse resp;
  std::istream& in = session.receiveResponse(resp);
  std::ostringstream os;
  // Reads the reply to its end, also on an error status; a kept-alive connection can carry the
  // next request only after that.
  Poco::StreamCopier::copyStream(in, os);
  status = static_cast<int>(resp.getStatus());
  return os.str();
}

std::string LoginToken() {
  Poco::Net::HTTPClientSession session("127.0.0.1",
                                       static_cast<Poco::UInt16>(Bench().Server->Port()));
  int status = 0;
  const auto body = Send(session, "POST", "/rest/default/token",
                         "username=admin&password=" + Password, "", status);
  return Qvz::Json::Parse(body)["Token"].get<std::string>();
}

void BM_Login(benchmark::State& state) {
  // Keep-alive stays at Poco's default, off, so each login also pays for a new connection.
  Poco::Net::HTTPClientSession session("127.0.0.1",
                                       static_cast<Poco::UInt16>(Bench().Server->Port()));
  for (auto _ : state) {
    int status = 0;
    const auto body = Send(session, "POST", "/rest/default/token",
                           "username=admin&password=" + Password, "", status);
    // A login counts only if the status is 200 and the body confirms the user as verified.
    if (status != 200 || body.find("\"IsVerified\":true") == std::string::npos)
      state.SkipWithError("login failed");
  }
}

void GetLoop(benchmark::State& state, const std::string& path) {
  // One login serves all threads and both GET benchmarks, and it happens before the loop, which
  // keeps the password hashing out of their times.
  static const std::string token = LoginToken();
  Poco::Net::HTTPClientSession session("127.0.0.1",
                                       static_cast<Poco::UInt16>(Bench().Server->Port()));
  // Lets the requests of a thread reuse its connection, so that the figures do not include a
  // connect per request.
  session.setKeepAlive(true);
  for (auto _ : state) {
    int status = 0;
    benchmark::DoNotOptimize(Send(session, "GET", path, "", token, status));
    if (status != 200) state.SkipWithError("request failed");
  }
  state.SetItemsProcessed(state.iterations());
}

// Both run the same loop and differ only in the path, so the gap between their times is the cost
// of the profile's own handler.
void BM_EmptyHandler(benchmark::State& state) { GetLoop(state, "/rest/default/BenchLeer"); }
void BM_AppBenutzer(benchmark::State& state) { GetLoop(state, "/rest/default/AppBenutzer/1/1"); }

}  // namespace

// A fixed count, because a login is slow by design and the library would otherwise choose the
// number itself.
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond)->Iterations(20);
// The work is done on the server's threads while the client waits, so wall time is the measure;
// the client's CPU time would miss it.
BENCHMARK(BM_EmptyHandler)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_AppBenutzer)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
