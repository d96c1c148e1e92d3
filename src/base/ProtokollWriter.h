#pragma once
// The server log ZarnipAppServerLog.txt in the server directory: one line per entry,
// the local date and time, a blank and the text. Entries from all threads are serialised.
// When an entry would take the file beyond MaxLogBytes, the file becomes the one older log
// (its name followed by OlderSuffix, replacing an older one) and a new file begins.
#include <cstddef>
#include <string>
#include <vector>

namespace Qvz::Models::ProtokollWriter {

class TProtokollWriter {
 public:
  TProtokollWriter();
  // Writes one entry. Throws Qvz::EFileError when the file cannot be written.
  void NeuerEintrag(const std::string& AText);
  const std::string& Verzeichnis() const { return FVerzeichnis; }

  static constexpr const char* OlderSuffix = ".1";

 private:
  void RotateIfFull(std::size_t adding) const;
  void Append(const std::string& entry) const;

  std::string FVerzeichnis;
};

}  // namespace Qvz::Models::ProtokollWriter

namespace Qvz {
using Models::ProtokollWriter::TProtokollWriter;
// Creates a writer, writes one entry, frees it.
void Protokoll(const std::string& text);
}  // namespace Qvz
