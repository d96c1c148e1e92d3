#pragma once
// The server's settings (ZarnipAppServer.ini in the server directory) and the server
// directory itself, which stands for the directory of the original server module.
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

  // Reads the file; a missing file gives the defaults. Throws Qvz::Exception for a value
  // that does not convert.
  static TServerSettings Load(const std::filesystem::path& iniFile);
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

// Directory of the server, with a trailing separator, as the original module path's directory.
std::string ServerDirectory();

inline constexpr const char* SettingsFileName = "ZarnipAppServer.ini";
inline constexpr const char* LogFileName = "ZarnipAppServerLog.txt";
inline constexpr const char* ConnectionFileName = "VYQ.CON";

}  // namespace Qvz
