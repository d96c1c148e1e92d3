/*
 * Reads the login values of the connection file and keeps them in a cache shared by all threads.
 * ReadConnectionFile compares path, change time, size and cipher settings with the cached entry
 * and calls ReadValues only when one of them differs. The mutex guards gCache alone, not the
 * reading of the file.
 */
#include "base/ConnectionFile.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "base/ProtokollWriter.h"
#include "base/QvzIni.h"
#include "base/Settings.h"

namespace Qvz {

std::string ConnectionFilePath() { return ServerDirectory() + ConnectionFileName; }

namespace {

// The values of the file as last read, kept while its path, size and change time stay.
struct TCachedFile {
  std::string Path;
  std::filesystem::file_time_type Time;
  std::uintmax_t Size = 0;
  std::string Cipher;  // the key settings it was read with
  TConnectionFileValues Values;
};
std::mutex gCacheMutex;
std::optional<TCachedFile> gCache;

TConnectionFileValues ReadValues(const std::string& path) {
  TConnectionFileValues v;
  v.Found = true;
  const auto& settings = ServerContext()->Settings;
  Ini::TCipherSettings cipher{settings.ConnectionFileKey, settings.ConnectionFileCipherSeed};
  auto ini = Ini::TQvzini::CreateFromFile(path, "", cipher);
  // The reader does not throw for a missing key, it only sets this flag; the values below then
  // come back empty.
  if (ini->KeyNotConfigured()) {
    Protokoll(std::string(ConnectionFileName) +
              " ist verschlüsselt, aber ConnectionFileKey und ConnectionFileCipherSeed sind nicht "
              "eingestellt.");
  }
  v.Password = ini->ReadString("CONNECTION", "PASSWORD", "");
  v.UserName = ini->ReadString("CONNECTION", "USERNAME", "");
  v.Database = ini->ReadString("CONNECTION", "DATABASE", "");
  v.Server = ini->ReadString("CONNECTION", "SERVER", "");
  return v;
}

}  // namespace

TConnectionFileValues ReadConnectionFile() {
  const std::string path = ConnectionFilePath();
  std::error_code ec;
  // Time and size are taken before the content is read. If the file changes in between, the new
  // values are stored under the old time, and the next call sees the difference and reads again.
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return {};  // missing
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return ReadValues(path);  // raises the reader's error
  const auto& settings = ServerContext()->Settings;
  // A changed key or seed must also miss the cache, since the same bytes then decipher
  // differently.
  const std::string cipher =
      settings.ConnectionFileKey + "|" +
      (settings.ConnectionFileCipherSeed ? std::to_string(*settings.ConnectionFileCipherSeed) : "");
  {
    std::lock_guard lock(gCacheMutex);
    if (gCache && gCache->Path == path && gCache->Time == time && gCache->Size == size &&
        gCache->Cipher == cipher)
      return gCache->Values;
  }
  // Read without the lock, so a slow disk does not hold up threads that find their values cached.
  // Two threads may both read; the later one's entry stays.
  TConnectionFileValues v = ReadValues(path);
  std::lock_guard lock(gCacheMutex);
  gCache = TCachedFile{path, time, size, cipher, v};
  return v;
}

}  // namespace Qvz
