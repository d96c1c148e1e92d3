#pragma once
// The server log ZarnipAppServerLog.txt in the server directory: one line per entry,
// the local date and time, a blank and the text. Entries from all threads are serialised.
#include <string>
#include <vector>

namespace Qvz::Models::ProtokollWriter {

class TProtokollWriter {
 public:
  TProtokollWriter();
  // Writes one entry. Throws Qvz::EFileError when the file cannot be written.
  void NeuerEintrag(const std::string& AText);
  const std::string& Verzeichnis() const { return FVerzeichnis; }

 private:
  std::string FVerzeichnis;
};

}  // namespace Qvz::Models::ProtokollWriter

namespace Qvz {
using Models::ProtokollWriter::TProtokollWriter;
// Creates a writer, writes one entry, frees it.
void Protokoll(const std::string& text);
}  // namespace Qvz
