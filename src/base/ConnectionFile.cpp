#include "base/ConnectionFile.h"

#include <filesystem>

#include "base/ProtokollWriter.h"
#include "base/QvzIni.h"
#include "base/Settings.h"

namespace Qvz {

std::string ConnectionFilePath() { return ServerDirectory() + ConnectionFileName; }

TConnectionFileValues ReadConnectionFile() {
  TConnectionFileValues v;
  const std::string path = ConnectionFilePath();
  if (!std::filesystem::exists(path)) return v;
  v.Found = true;
  const auto& settings = ServerContext()->Settings;
  Ini::TCipherSettings cipher{settings.ConnectionFileKey, settings.ConnectionFileCipherSeed};
  auto ini = Ini::TQvzini::CreateFromFile(path, "", cipher);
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

}  // namespace Qvz
