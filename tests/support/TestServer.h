#pragma once
// An in-process server on a free port of 127.0.0.1, on a fresh SQLite database built from
// db/schema.sql and a seed of the test's own, spoken to over HTTP as the app would.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Settings.h"
#include "data/Connection.h"
#include "host/AppServer.h"
#include "support/Tokens.h"

namespace Qvz::Testing {

inline constexpr const char* TestJwtSecret = TestSecret;

// The SQLite ODBC driver of the tests writes past its buffer when a statement fails
// (valgrind: SQLNativeSql), which corrupts the heap; SQL Server's drivers are not affected.
// Tests of refused statements therefore run on the embedded session only.
#define ZARNIP_SKIP_REFUSED_STATEMENTS_ON(connector) \
  if (std::string(connector) == "ODBC")              \
  GTEST_SKIP() << "the SQLite ODBC driver overruns its buffer on errors"
// The users that a fresh test home's users file holds (with a password nobody knows).
inline constexpr const char* TokenUsers[] = {"admin", "pflege", "m", "x"};

struct THttpResult {
  int Status = 0;
  std::string ContentType;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Header(const std::string& name) const;
  std::vector<std::string> HeaderValues(const std::string& name) const;
};

using THeaders = std::vector<std::pair<std::string, std::string>>;
using TFields = std::vector<std::pair<std::string, std::string>>;

struct TMultipartPart {
  std::string Name;
  std::string Value;
  std::string FileName;     // a file part when not empty
  std::string ContentType;  // of a file part
};

// A fresh server directory: database from db/schema.sql plus the seed, VYQ.CON naming it,
// and settings with a test secret. Removed again by the destructor.
class TTestHome {
 public:
  explicit TTestHome(const std::string& seedSql = "", bool withConnectionFile = true);
  ~TTestHome();
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path DatabasePath() const { return FPath / "test.db"; }
  std::string LogText() const;
  std::vector<std::string> LogLines() const;  // without date and time
  // Runs SQL on the database file directly.
  void Exec(const std::string& sql) const;
  // Rows of a query as texts (NULL as "<null>").
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
  // A connection of its own to the database file: connector "SQLite" (the embedded session)
  // or "ODBC" (through the SQLite ODBC driver), both with the SQLite dialect.
  std::shared_ptr<Data::TADOConnection> Connect(const std::string& connector) const;
  TServerSettings Settings;

 private:
  std::filesystem::path FPath;
};

class TTestServer {
 public:
  explicit TTestServer(const std::string& seedSql = "", bool withConnectionFile = true);
  // A server on a prepared home; settings may be changed before Start.
  explicit TTestServer(std::unique_ptr<TTestHome> home);
  ~TTestServer();
  void Start();
  void Stop();

  TTestHome& Home() { return *FHome; }
  Host::TZarnipAppServer& Server() { return *FServer; }
  int Port() const { return FServer->Port(); }

  // Path relative to the server root, e.g. "/rest/default/Verbindungstest".
  THttpResult Request(const std::string& method, const std::string& path,
                      const std::string& body = "", const std::string& contentType = "",
                      const THeaders& headers = {});
  THttpResult Get(const std::string& path, const THeaders& headers = {});
  THttpResult Delete(const std::string& path, const THeaders& headers = {});
  THttpResult PostForm(const std::string& path, const TFields& fields,
                       const THeaders& headers = {});
  THttpResult PutForm(const std::string& path, const TFields& fields, const THeaders& headers = {});
  THttpResult PostMultipart(const std::string& path, const std::vector<TMultipartPart>& parts,
                            const THeaders& headers = {});
  // Sends raw bytes and reads the reply (for requests a client library would refuse).
  std::string Raw(const std::string& bytes);

 private:
  std::unique_ptr<TTestHome> FHome;
  std::unique_ptr<Host::TZarnipAppServer> FServer;
  bool FStarted = false;
};

// A token signed with the test secret; expiresIn may be negative (expired) or absent ("exp"
// left out).
std::string MakeToken(const std::string& user, const std::string& roles,
                      std::optional<long> expiresInSeconds = 3600,
                      const std::string& secret = TestJwtSecret,
                      const std::string& algorithm = "HS256");
THeaders Bearer(const std::string& token);
// A bearer header with a valid token for "admin" with the roles standard,admin.
THeaders AdminAuth();
THeaders UserAuth(const std::string& user = "pflege");

std::string UrlEncode(const std::string& text);
std::string ReadFile(const std::filesystem::path& path);
std::string SourceDir();

}  // namespace Qvz::Testing
