#pragma once
// The server's settings (ZarnipAppServer.ini in the server directory) and the server
// directory itself, where the settings, VYQ.CON and the log live.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Qvz {

struct TServerSettings {
  // [Server]
  std::string Address = "127.0.0.1";
  int Port = 8080;
  std::string UrlPrefix;
  int Threads = 25;
  std::string TlsCertificate;
  std::string TlsKey;
  std::size_t MaxBodyBytes = 32 * 1024 * 1024;
  // Bytes of all request bodies being received or handled at once; a body beyond gets 503.
  std::size_t MaxBodyBytesInFlight = 256 * 1024 * 1024;
  // Connections at once; kept below the limit of open files.
  int MaxConnections = 10000;
  // The log is moved to one older file when it would grow beyond this.
  std::size_t MaxLogBytes = 100 * 1024 * 1024;
  // Questionnaire engines: freed after this many idle minutes; at most this many at once.
  int EngineIdleMinutes = 30;
  int MaxEngines = 200;
  // [Database]
  std::string Driver = "sqlite";
  std::string OdbcDriver = "FreeTDS";
  bool TrustServerCertificate = false;
  // [Security]
  std::string JwtSecret;
  int JwtDurationDays = 1;
  std::string JwtIssuer = "MARS-Curiosity";
  std::string ConnectionFileKey;
  std::optional<std::int32_t> ConnectionFileCipherSeed;
  std::string UsersFile = "ZarnipAppServerUsers.txt";
  // [ImportQuellen]: import source code -> text.
  std::map<std::string, std::string> ImportQuellen;
  // [Bettenzahl]: client ID -> number of beds, for the occupancy key figure.
  std::map<int, int> Bettenzahl;

  // Reads the file (a UTF-8 byte-order mark is skipped); a missing file gives the defaults
  // and sets `missing`. Throws Qvz::Exception for a path that is not a file, a line that
  // is no section, key or comment, and a value that does not convert.
  static TServerSettings Load(const std::filesystem::path& iniFile, bool* missing = nullptr);
};

// What every layer may read about the running server: its directory and settings.
// Set once by the host before requests are served.
struct TServerContext {
  std::filesystem::path Home;  // with the settings file, VYQ.CON and the log
  TServerSettings Settings;
};

void SetServerContext(std::shared_ptr<const TServerContext> context);
// Never null: before a server is set up, a context for the current directory with defaults.
std::shared_ptr<const TServerContext> ServerContext();

// The server directory (Home of the context), with a trailing separator.
std::string ServerDirectory();

// The text with every path under the server directory written relative to it, so that
// replies to clients do not show where the server lies on disk.
std::string RelativeToServerDirectory(std::string text);

// Why the server must not connect to SQL Server with these settings, or empty text. FreeTDS
// takes no CA file or host-name check in its connection string, so it cannot check the
// certificate that TrustServerCertificate=false asks to be checked.
std::string CertificateCheckRefusal(const TServerSettings& settings);
bool IsFreeTdsDriver(const std::string& odbcDriver);

// A shorter JwtSecret is refused when the settings are read.
inline constexpr std::size_t MinJwtSecretBytes = 32;

inline constexpr const char* SettingsFileName = "ZarnipAppServer.ini";
inline constexpr const char* LogFileName = "ZarnipAppServerLog.txt";
inline constexpr const char* ConnectionFileName = "VYQ.CON";

}  // namespace Qvz
