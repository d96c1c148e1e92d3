#include "base/Settings.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/NumberParser.h>
#include <Poco/String.h>
#include <Poco/Util/IniFileConfiguration.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "base/Exceptions.h"

namespace Qvz {
namespace {

// A mutex, not std::atomic<std::shared_ptr>: the latter is unreliable in GCC 12's library.
std::mutex gContextMutex;
// Points to a const context: a change means setting a new one, and whoever still holds the old
// pointer keeps reading a consistent state.
std::shared_ptr<const TServerContext> gContext;

// An absent or blank key gives def, which is not checked against the range. Both bounds are
// inclusive: for Server.Port "65535" is taken, "65536" throws.
int ReadInt(Poco::Util::AbstractConfiguration& c, const std::string& key, int def, int min,
            int max) {
  if (!c.hasProperty(key)) return def;
  const std::string text = Poco::trim(c.getString(key));
  if (text.empty()) return def;
  int v = 0;
  if (!Poco::NumberParser::tryParse(text, v) || v < min || v > max)
    throw Exception("Ungültiger Wert für " + key + ": " + text);
  return v;
}

bool ReadBool(Poco::Util::AbstractConfiguration& c, const std::string& key, bool def) {
  if (!c.hasProperty(key)) return def;
  const std::string text = Poco::toLower(Poco::trim(c.getString(key)));
  if (text.empty()) return def;
  if (text == "true" || text == "1" || text == "yes") return true;
  if (text == "false" || text == "0" || text == "no") return false;
  throw Exception("Ungültiger Wert für " + key + ": " + text);
}

// Unlike ReadInt and ReadBool, a key that is present but blank gives an empty string, not def. A
// blank Database.Driver is therefore refused by Load.
std::string ReadString(Poco::Util::AbstractConfiguration& c, const std::string& key,
                       const std::string& def) {
  return c.hasProperty(key) ? Poco::trim(c.getString(key)) : def;
}

// The text of the file without a UTF-8 byte-order mark, every line a section, a key or a
// comment; throws Qvz::Exception naming the first line that is none of them.
std::string ReadSettingsText(const std::filesystem::path& iniFile) {
  const std::string name = iniFile.filename().string();
  std::ifstream in(iniFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Inserting the buffer does not touch the state of in, so this catches a file that could not be
  // opened. An empty file sets failbit on text only and passes as empty text.
  if (!in.good() && !in.eof())
    throw Exception("Die Einstellungsdatei " + name + " kann nicht gelesen werden.");
  std::string all = text.str();
  // Left in place, the mark would stand before the "[" of a first line like "[Server]" and the
  // check below would refuse that line.
  if (all.rfind("\xEF\xBB\xBF", 0) == 0) all.erase(0, 3);
  std::istringstream lines(all);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string t = Poco::trim(line);
    // The empty test must come first, since front and back need at least one character. "=5" is
    // refused because it has no key; the carriage return of a Windows line end is already trimmed.
    const bool fine = t.empty() || t.front() == ';' || t.front() == '#' ||
                      (t.front() == '[' && t.back() == ']') ||
                      (t.find('=') != std::string::npos && t.front() != '=');
    if (!fine)
      throw Exception("Zeile " + std::to_string(number) + " der Einstellungsdatei " + name +
                      " ist weder Abschnitt noch Schlüssel noch Kommentar: " + t);
  }
  return all;
}

}  // namespace

bool IsFreeTdsDriver(const std::string& odbcDriver) {
  return Poco::toLower(odbcDriver).find("freetds") != std::string::npos;
}

std::string CertificateCheckRefusal(const TServerSettings& settings) {
  if (settings.Driver != "sqlserver" || settings.TrustServerCertificate ||
      !IsFreeTdsDriver(settings.OdbcDriver))
    return "";
  return "Der ODBC-Treiber " + settings.OdbcDriver +
         " kann das Zertifikat des SQL-Servers nicht prüfen, das "
         "Database.TrustServerCertificate=false verlangt: einen Treiber wählen, der es prüft "
         "(Database.OdbcDriver, z. B. ODBC Driver 18 for SQL Server), oder "
         "Database.TrustServerCertificate=true setzen (verschlüsselt, ohne Prüfung des "
         "Zertifikats).";
}

TServerSettings TServerSettings::Load(const std::filesystem::path& iniFile, bool* missing) {
  TServerSettings s;
  std::error_code ec;
  const auto status = std::filesystem::status(iniFile, ec);
  if (missing) *missing = !std::filesystem::exists(status);
  if (!std::filesystem::exists(status)) return s;
  if (!std::filesystem::is_regular_file(status))
    throw Exception("Die Einstellungsdatei " + iniFile.filename().string() + " ist keine Datei.");
  std::istringstream in(ReadSettingsText(iniFile));
  Poco::AutoPtr<Poco::Util::IniFileConfiguration> c;
  try {
    c = new Poco::Util::IniFileConfiguration(in);
  } catch (const Poco::Exception& e) {
    throw Exception("Die Einstellungsdatei kann nicht gelesen werden: " + e.displayText());
  }
  s.Address = ReadString(*c, "Server.Address", s.Address);
  s.Port = ReadInt(*c, "Server.Port", s.Port, 0, 65535);
  s.UrlPrefix = ReadString(*c, "Server.UrlPrefix", s.UrlPrefix);
  while (!s.UrlPrefix.empty() && s.UrlPrefix.back() == '/') s.UrlPrefix.pop_back();
  if (!s.UrlPrefix.empty() && s.UrlPrefix.front() != '/') s.UrlPrefix = "/" + s.UrlPrefix;
  s.Threads = ReadInt(*c, "Server.Threads", s.Threads, 1, 256);
  s.TlsCertificate = ReadString(*c, "Server.TlsCertificate", "");
  s.TlsKey = ReadString(*c, "Server.TlsKey", "");
  s.MaxBodyBytes = static_cast<std::size_t>(
      ReadInt(*c, "Server.MaxBodyBytes", static_cast<int>(s.MaxBodyBytes), 1024, 1 << 30));
  s.MaxBodyBytesInFlight = static_cast<std::size_t>(ReadInt(
      *c, "Server.MaxBodyBytesInFlight", static_cast<int>(s.MaxBodyBytesInFlight), 1024, 1 << 30));
  s.MaxConnections = ReadInt(*c, "Server.MaxConnections", s.MaxConnections, 1, 1 << 20);
  s.MaxLogBytes = static_cast<std::size_t>(
      ReadInt(*c, "Server.MaxLogBytes", static_cast<int>(s.MaxLogBytes), 4096, 1 << 30));
  s.EngineIdleMinutes = ReadInt(*c, "Server.EngineIdleMinutes", s.EngineIdleMinutes, 1, 24 * 60);
  s.MaxEngines = ReadInt(*c, "Server.MaxEngines", s.MaxEngines, 1, 100000);
  s.Driver = Poco::toLower(ReadString(*c, "Database.Driver", s.Driver));
  if (s.Driver != "sqlite" && s.Driver != "sqlserver")
    throw Exception("Ungültiger Wert für Database.Driver: " + s.Driver);
  s.OdbcDriver = ReadString(*c, "Database.OdbcDriver", s.OdbcDriver);
  s.TrustServerCertificate =
      ReadBool(*c, "Database.TrustServerCertificate", s.TrustServerCertificate);
  if (const auto refusal = CertificateCheckRefusal(s); !refusal.empty()) throw Exception(refusal);
  s.JwtSecret = ReadString(*c, "Security.JwtSecret", "");
  if (!s.JwtSecret.empty() && s.JwtSecret.size() < MinJwtSecretBytes)
    throw Exception("Security.JwtSecret ist zu kurz: es sind mindestens " +
                    std::to_string(MinJwtSecretBytes) + " Bytes nötig, eingestellt sind " +
                    std::to_string(s.JwtSecret.size()) + ".");
  s.JwtDurationDays = ReadInt(*c, "Security.JwtDurationDays", s.JwtDurationDays, 1, 30);
  s.JwtIssuer = ReadString(*c, "Security.JwtIssuer", s.JwtIssuer);
  s.ConnectionFileKey = ReadString(*c, "Security.ConnectionFileKey", "");
  if (c->hasProperty("Security.ConnectionFileCipherSeed")) {
    const std::string text = Poco::trim(c->getString("Security.ConnectionFileCipherSeed"));
    if (!text.empty()) {
      Poco::Int64 v = 0;
      if (!Poco::NumberParser::tryParse64(text, v) || v < INT32_MIN || v > INT32_MAX)
        throw Exception("Ungültiger Wert für Security.ConnectionFileCipherSeed");
      s.ConnectionFileCipherSeed = static_cast<std::int32_t>(v);
    }
  }
  s.UsersFile = ReadString(*c, "Security.UsersFile", s.UsersFile);
  Poco::Util::AbstractConfiguration::Keys keys;
  c->keys("ImportQuellen", keys);
  for (const auto& k : keys) s.ImportQuellen[k] = Poco::trim(c->getString("ImportQuellen." + k));
  keys.clear();
  c->keys("Bettenzahl", keys);
  for (const auto& k : keys) {
    int mandant = 0;
    if (!Poco::NumberParser::tryParse(Poco::trim(k), mandant))
      throw Exception("Ungültige Mandanten-ID in Bettenzahl: " + k);
    s.Bettenzahl[mandant] = ReadInt(*c, "Bettenzahl." + k, 0, 0, 1000000);
  }
  return s;
}

// Passing null brings back the fallback of ServerContext.
void SetServerContext(std::shared_ptr<const TServerContext> context) {
  std::lock_guard lock(gContextMutex);
  gContext = std::move(context);
}

// The pointer is copied under the lock, so the caller shares ownership and can read on without it.
std::shared_ptr<const TServerContext> ServerContext() {
  std::shared_ptr<const TServerContext> c;
  {
    std::lock_guard lock(gContextMutex);
    c = gContext;
  }
  if (c) return c;
  // Not stored in gContext: each call before the set-up sees the current directory of that moment.
  auto fallback = std::make_shared<TServerContext>();
  fallback->Home = std::filesystem::current_path();
  return fallback;
}

std::string ServerDirectory() {
  std::string dir = ServerContext()->Home.string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// With the home "/srv/q", "/srv/q/a.db fehlt" becomes "a.db fehlt". The trailing separator keeps
// "/srv/qx/a.db" from matching.
std::string RelativeToServerDirectory(std::string text) {
  const std::string dir = ServerDirectory();
  // For the root directory dir is just "/", and the loop would strip every slash from the text.
  if (dir.size() < 2) return text;
  for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
    text.erase(at, dir.size());
  return text;
}

}  // namespace Qvz
