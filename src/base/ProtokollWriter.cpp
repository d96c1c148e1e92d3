#include "base/ProtokollWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Settings.h"

namespace Qvz::Models::ProtokollWriter {
namespace {
std::mutex gLogMutex;

std::string Stamp() {
  const TDateParts p = DecodeDateTime(Now());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour,
                p.Minute, p.Second);
  return buf;
}
}  // namespace

TProtokollWriter::TProtokollWriter() : FVerzeichnis(ServerDirectory() + LogFileName) {}

void TProtokollWriter::NeuerEintrag(const std::string& AText) {
  // A line break in the text starts a new line of the file, as the line list would.
  std::string entry = Stamp() + " ";
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
      entry += "\r\n";
    } else {
      entry += c;
    }
  }
  entry += "\r\n";
  std::lock_guard lock(gLogMutex);
  RotateIfFull(entry.size());
  {
    // A file whose last line lacks its line end still gets the entry on a line of its own.
    std::ifstream in(FVerzeichnis, std::ios::binary | std::ios::ate);
    if (in && in.tellg() > 0) {
      in.seekg(-1, std::ios::end);
      if (in.get() != '\n') entry = "\r\n" + entry;
    }
  }
  Append(entry);
}

void TProtokollWriter::RotateIfFull(std::size_t adding) const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(FVerzeichnis, ec);
  if (ec || size == 0 || size + adding <= ServerContext()->Settings.MaxLogBytes) return;
  std::filesystem::rename(FVerzeichnis, FVerzeichnis + OlderSuffix, ec);
}

void TProtokollWriter::Append(const std::string& entry) const {
  // Created readable by owner and group only: the log names users and addresses.
  const std::string name = RelativeToServerDirectory(FVerzeichnis);
  const int fd = ::open(FVerzeichnis.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
  if (fd < 0) throw EFileError("Die Datei " + name + " kann nicht geöffnet werden.");
  std::size_t done = 0;
  while (done < entry.size()) {
    const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw EFileError("Fehler beim Schreiben in die Datei " + name);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace Qvz::Models::ProtokollWriter

namespace Qvz {
void Protokoll(const std::string& text) { TProtokollWriter().NeuerEintrag(text); }
}  // namespace Qvz
