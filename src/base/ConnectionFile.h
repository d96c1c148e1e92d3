#pragma once
// The four login values of VYQ.CON (section "CONNECTION") in the server directory.
#include <string>

namespace Qvz {

struct TConnectionFileValues {
  bool Found = false;
  std::string Server, Database, UserName, Password;
};

// Reads the file anew (plain or enciphered, with the cipher settings of the server). An
// enciphered file without a configured key yields empty values and a log entry. Throws
// Qvz::EFileError when the file exists but cannot be read.
TConnectionFileValues ReadConnectionFile();
std::string ConnectionFilePath();

}  // namespace Qvz
