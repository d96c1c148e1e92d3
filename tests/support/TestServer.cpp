/*
 * Sets up a throwaway server directory, runs the application server on it inside the test process
 * and talks to it over real sockets. TTestHome prepares the files and holds the Settings, which
 * TTestServer::Start hands to the server it constructs, so changes to them must come before that
 * call. The verb helpers all go through Request, while Raw writes to a socket directly. Exec, Rows
 * and Connect reach the same database file without going through the server.
 */
#include "support/TestServer.h"

#include <Poco/Data/RecordSet.h>
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/Session.h>
#include <Poco/Data/Statement.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "data/Connection.h"
#include "resources/accounts/UserStore.h"

namespace Qvz::Testing {
namespace {

// Tells apart the homes made within one process; the process id in the directory name tells apart
// test programs running at the same time.
std::atomic<int> gCounter{0};

std::filesystem::path MakeTempDir() {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zarnip-test-" + std::to_string(::getpid()) + "-" + std::to_string(gCounter++) +
                    "-" + std::to_string(rd() % 100000));
  // An existing directory is no error here, so a fresh home depends on the name being unique.
  std::filesystem::create_directories(dir);
  return dir;
}

// Gathers lines until one ends in ";" and runs them as one statement, so "CREATE TABLE t (", "a
// INT", ");" on three lines is executed once, after the third. A ";" in the middle of a line does
// not split.
void ExecScript(Poco::Data::Session& session, const std::string& script) {
  // Statements end with ";" at a line end; the schema and seeds are written that way.
  std::string current;
  std::istringstream in(script);
  std::string line;
  using namespace Poco::Data::Keywords;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
    // The newline is put back so that a "--" comment behind SQL ends with its line instead of
    // swallowing the next one.
    current += line + "\n";
    auto last = line.find_last_not_of(" \t\r");
    if (last != std::string::npos && line[last] == ';') {
      session << current, now;
      current.clear();
    }
  }
  // A last statement without ";" still runs, which lets callers pass a single bare statement.
  if (current.find_first_not_of(" \t\r\n") != std::string::npos) session << current, now;
}

}  // namespace

std::string SourceDir() { return ZARNIP_SOURCE_DIR; }

// A file that cannot be opened gives an empty string rather than an error. Binary mode keeps
// "\r\n" as it is on disk.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

// Names compare without regard to case and the first match wins. A missing header and an empty one
// both give "".
std::string THttpResult::Header(const std::string& name) const {
  for (const auto& [k, v] : Headers)
    if (Poco::icompare(k, name) == 0) return v;
  return {};
}

std::vector<std::string> THttpResult::HeaderValues(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : Headers)
    if (Poco::icompare(k, name) == 0) out.push_back(v);
  return out;
}

// The connectors must be registered before the first session is opened. The inner block closes the
// setup session before the rest of the home is written.
TTestHome::TTestHome(const std::string& seedSql, bool withConnectionFile) : FPath(MakeTempDir()) {
  Data::RegisterConnectors();
  {
    Poco::Data::Session session("SQLite", DatabasePath().string());
    ExecScript(session, ReadFile(std::filesystem::path(ZARNIP_SOURCE_DIR) / "db" / "schema.sql"));
    if (!seedSql.empty()) ExecScript(session, seedSql);
  }
  // DATABASE must name the same file as DatabasePath, or the server would not see the schema and
  // seed loaded above.
  if (withConnectionFile) {
    std::ofstream(FPath / "VYQ.CON", std::ios::binary)
        << "[CONNECTION]\r\nSERVER=testserver\r\nDATABASE=test.db\r\nUSERNAME=tester\r\nPASSWORD="
           "geheim\r\n";
  }
  Settings.Address = "127.0.0.1";
  // Zero leaves the choice of a free port to the system, so parallel runs do not collide;
  // TTestServer::Port asks the server for the result.
  Settings.Port = 0;
  Settings.Threads = 4;
  Settings.JwtSecret = TestJwtSecret;
  // A token verifies only for a user of the store: the names the tests' tokens carry.
  static const std::string hash = Accounts::HashPassword("test-password-never-used");
  std::string users;
  // One line per user: name, tab, hash. They share one hash, which is static and so computed only
  // for the first home of the process.
  for (const char* name : TokenUsers) users += std::string(name) + "\t" + hash + "\n";
  std::ofstream(FPath / "ZarnipAppServerUsers.txt", std::ios::binary) << users;
}

TTestHome::~TTestHome() {
  // The error_code overload reports failure without throwing out of the destructor; a directory
  // that cannot be removed is left behind.
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

std::string TTestHome::LogText() const { return ReadFile(FPath / LogFileName); }

std::vector<std::string> TTestHome::LogLines() const {
  std::vector<std::string> out;
  std::istringstream in(LogText());
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the "\r" of a "\r\n" ending in place. After it is dropped, a 25-character
    // line yields its last 5 characters, and one shorter than 20 is kept whole.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "dd.mm.yyyy hh:mm:ss " is 20 characters.
    out.push_back(line.size() >= 20 ? line.substr(20) : line);
  }
  return out;
}

void TTestHome::Exec(const std::string& sql) const {
  Poco::Data::Session session("SQLite", DatabasePath().string());
  ExecScript(session, sql);
}

// The SQL goes to the database as one text, not split as in Exec. NULL is tested before the
// conversion, which keeps it distinct from an empty string.
std::vector<std::vector<std::string>> TTestHome::Rows(const std::string& sql) const {
  Poco::Data::Session session("SQLite", DatabasePath().string());
  Poco::Data::Statement st(session);
  st << sql;
  st.execute();
  Poco::Data::RecordSet rs(st);
  std::vector<std::vector<std::string>> out;
  for (std::size_t r = 0; r < rs.rowCount(); ++r) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < rs.columnCount(); ++c)
      row.push_back(rs.isNull(c, r) ? "<null>" : rs.value(c, r).convert<std::string>());
    out.push_back(std::move(row));
  }
  return out;
}

std::shared_ptr<Data::TADOConnection> TTestHome::Connect(const std::string& connector) const {
  Data::TConnectionParams p;
  p.Dialect = Data::TDialectKind::SQLite;
  p.Connector = connector;
  p.ConnectionString = connector == "ODBC"
                           ? "Driver=SQLite3;Database=" + DatabasePath().string() + ";"
                           : DatabasePath().string();
  return Data::OpenConnection(p);
}

// Delegating means the object counts as constructed before Start runs, so if Start throws, the
// destructor still runs and the home is removed.
TTestServer::TTestServer(const std::string& seedSql, bool withConnectionFile)
    : TTestServer(std::make_unique<TTestHome>(seedSql, withConnectionFile)) {
  Start();
}

// FServer stays null until Start, so Server and Port must not be called before it.
TTestServer::TTestServer(std::unique_ptr<TTestHome> home) : FHome(std::move(home)) {}

// After Stop, members are destroyed in reverse order of declaration: FServer first, then FHome, so
// the directory outlives the server using it.
TTestServer::~TTestServer() { Stop(); }

void TTestServer::Start() {
  FServer = std::make_unique<Host::TZarnipAppServer>(FHome->Path(), FHome->Settings);
  FServer->Start();
  // Set only once the server has started, so Stop skips one whose start threw. A second Stop does
  // nothing either.
  FStarted = true;
}

void TTestServer::Stop() {
  if (FStarted) FServer->Stop(std::chrono::seconds(10));
  FStarted = false;
}

THttpResult TTestServer::Request(const std::string& method, const std::string& path,
                                 const std::string& body, const std::string& contentType,
                                 const THeaders& headers) {
  Poco::Net::HTTPClientSession session("127.0.0.1", static_cast<Poco::UInt16>(Port()));
  session.setTimeout(Poco::Timespan(30, 0));
  Poco::Net::HTTPRequest req(method, path, Poco::Net::HTTPMessage::HTTP_1_1);
  // add keeps repeated headers, where set would replace them. A contentType argument is applied
  // afterwards and replaces a Content-Type given in headers.
  for (const auto& [k, v] : headers) req.add(k, v);
  if (!contentType.empty()) req.setContentType(contentType);
  // POST and PUT announce a length even for an empty body, as "Content-Length: 0"; a GET without a
  // body sends none.
  if (!body.empty() || method == "POST" || method == "PUT")
    req.setContentLength(static_cast<std::streamsize>(body.size()));
  session.sendRequest(req) << body;
  Poco::Net::HTTPResponse resp;
  std::istream& in = session.receiveResponse(resp);
  THttpResult r;
  r.Status = static_cast<int>(resp.getStatus());
  r.ContentType = resp.has("Content-Type") ? resp.get("Content-Type") : "";
  for (const auto& [k, v] : resp) r.Headers.emplace_back(k, v);
  std::ostringstream os;
  Poco::StreamCopier::copyStream(in, os);
  r.Body = os.str();
  return r;
}

THttpResult TTestServer::Get(const std::string& path, const THeaders& headers) {
  return Request("GET", path, "", "", headers);
}

THttpResult TTestServer::Delete(const std::string& path, const THeaders& headers) {
  return Request("DELETE", path, "", "", headers);
}

// Works on bytes, so "ü" in UTF-8 becomes "%C3%BC" and a space "%20". "/" is encoded too, so pass
// single path segments or values, not whole paths. The unsigned char keeps bytes above 127 from
// turning negative in isalnum and the shift.
std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
      out += static_cast<char>(c);
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {
// Order and duplicate names are kept. The pair "a b", "1&2" becomes "a%20b=1%262", so "&" and "="
// in the data cannot be taken for separators.
std::string FormBody(const TFields& fields) {
  std::string body;
  for (const auto& [k, v] : fields) {
    if (!body.empty()) body += '&';
    body += UrlEncode(k) + "=" + UrlEncode(v);
  }
  return body;
}
}  // namespace

THttpResult TTestServer::PostForm(const std::string& path, const TFields& fields,
                                  const THeaders& headers) {
  return Request("POST", path, FormBody(fields), "application/x-www-form-urlencoded", headers);
}

THttpResult TTestServer::PutForm(const std::string& path, const TFields& fields,
                                 const THeaders& headers) {
  return Request("PUT", path, FormBody(fields), "application/x-www-form-urlencoded", headers);
}

THttpResult TTestServer::PostMultipart(const std::string& path,
                                       const std::vector<TMultipartPart>& parts,
                                       const THeaders& headers) {
  // Must not occur in any part's value, or the body would be split there. Names and file names are
  // inserted without escaping.
  const std::string boundary = "----zarnipTestBoundary7MA4YWxkTrZu0gW";
  std::string body;
  for (const auto& p : parts) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + p.Name + "\"";
    if (!p.FileName.empty()) body += "; filename=\"" + p.FileName + "\"";
    body += "\r\n";
    if (!p.FileName.empty())
      body += "Content-Type: " +
              (p.ContentType.empty() ? std::string("application/octet-stream") : p.ContentType) +
              "\r\n";
    body += "\r\n" + p.Value + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return Request("POST", path, body, "multipart/form-data; boundary=" + boundary, headers);
}

std::string TTestServer::Raw(const std::string& bytes) {
  Poco::Net::StreamSocket socket;
  socket.connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(Port())));
  socket.setReceiveTimeout(Poco::Timespan(10, 0));
  socket.sendBytes(bytes.data(), static_cast<int>(bytes.size()));
  std::string out;
  char buf[4096];
  // Reading ends when the peer closes, when the announced length has arrived, or on a Poco error
  // such as the 10-second timeout; what came so far is returned. Connecting and sending happen
  // outside the try, so their failures reach the caller.
  try {
    for (;;) {
      const int n = socket.receiveBytes(buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
      // A complete reply with Content-Length is enough.
      const auto headerEnd = out.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        const auto cl = out.find("Content-Length: ");
        if (cl != std::string::npos && cl < headerEnd) {
          // 16 is the length of "Content-Length: ". With headerEnd at 100 and a length of 20,
          // reading stops at 124 bytes, the 4 being the blank line's "\r\n\r\n".
          const size_t len = std::stoul(out.substr(cl + 16));
          if (out.size() >= headerEnd + 4 + len) break;
        }
      }
    }
  } catch (const Poco::Exception&) {
  }
  return out;
}

std::string MakeToken(const std::string& user, const std::string& roles,
                      std::optional<long> expiresInSeconds, const std::string& secret,
                      const std::string& algorithm) {
  return SignedToken(user, roles, expiresInSeconds, secret, algorithm);
}

THeaders Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
THeaders AdminAuth() { return Bearer(MakeToken("admin", "standard,admin")); }
// A name outside TokenUsers gives a correctly signed token for a user the home's users file does
// not hold.
THeaders UserAuth(const std::string& user) { return Bearer(MakeToken(user, "standard")); }

}  // namespace Qvz::Testing
