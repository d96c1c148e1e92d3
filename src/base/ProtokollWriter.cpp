#include "base/ProtokollWriter.h"

#include <cstdio>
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
  {
    // A file whose last line lacks its line end still gets the entry on a line of its own.
    std::ifstream in(FVerzeichnis, std::ios::binary | std::ios::ate);
    if (in && in.tellg() > 0) {
      in.seekg(-1, std::ios::end);
      if (in.get() != '\n') entry = "\r\n" + entry;
    }
  }
  std::ofstream out(FVerzeichnis, std::ios::binary | std::ios::app);
  if (!out) throw EFileError("Die Datei " + FVerzeichnis + " kann nicht geöffnet werden.");
  out << entry;
  out.flush();
  if (!out) throw EFileError("Fehler beim Schreiben in die Datei " + FVerzeichnis);
}

}  // namespace Qvz::Models::ProtokollWriter

namespace Qvz {
void Protokoll(const std::string& text) { TProtokollWriter().NeuerEintrag(text); }
}  // namespace Qvz
