// Arbitrary bytes as the content of a connection file, through the reader's plain and
// enciphered paths. The first byte chooses the mode:
//   even: the rest is the file as it stands;
//   odd:  the rest is a UTF-16 text that is enciphered and written as the desktop
//         program writes it, so that the deciphered text reaches the INI parser.
// Invariants: reading never fails on content, every code unit of an enciphered file is
// kept, and a saved text reads back to the same sections.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/QvzIni.h"

namespace {

using namespace Qvz::Ini;

// Fuzzing values only.
const TCipherSettings kSettings{"Fuzz-Key-042", 0x5EED};
const std::u16string kKey16 = u"Fuzz-Key-042";

std::filesystem::path TempPath(const char* suffix) {
  return std::filesystem::temp_directory_path() /
         ("fuzz_base_qvzini-" + std::to_string(::getpid()) + suffix);
}

const std::filesystem::path& FilePath() {
  static const std::filesystem::path path = TempPath(".con");
  return path;
}

const std::filesystem::path& SavedPath() {
  static const std::filesystem::path path = TempPath("-saved.con");
  return path;
}

void RemoveFiles() {
  std::error_code ec;
  std::filesystem::remove(FilePath(), ec);
  std::filesystem::remove(SavedPath(), ec);
}

void WriteFile(const std::string& bytes) {
  std::FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// Saved texts, plain and enciphered, read back to the same sections.
void CheckRoundTrips(const TQvzini& ini) {
  const auto plain = TQvzini::CreateFromTEXT(ini.SaveText(false, ""), "", kSettings);
  Check(plain->GetStrings() == ini.GetStrings());
  const auto enc = TQvzini::CreateFromTEXT(ini.SaveText(true, ""), "", kSettings);
  Check(enc->IsEncrypted());
  Check(enc->GetStrings() == ini.GetStrings());
  // The 8-bit code page may lose characters once; after that a plain file is stable.
  ini.Save(TSaveType::stPlainText, "", SavedPath());
  const auto once = TQvzini::CreateFromFile(SavedPath(), "", kSettings);
  once->Save(TSaveType::stWithoutChange, "");
  Check(TQvzini::CreateFromFile(SavedPath(), "", kSettings)->GetStrings() == once->GetStrings());
}

std::u16string AsUtf16(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool encipher = (data[0] & 1) != 0;
  ++data;
  --size;

  if (!encipher) {
    WriteFile(std::string(reinterpret_cast<const char*>(data), size));
    const auto ini = TQvzini::CreateFromFile(FilePath(), "", kSettings);
    CheckRoundTrips(*ini);
    // Without a key a plain file still reads; an enciphered one reads as nothing.
    const auto bare = TQvzini::CreateFromFile(FilePath(), "", TCipherSettings{});
    Check(bare->IsEncrypted() == ini->IsEncrypted());
    if (!ini->IsEncrypted()) Check(bare->GetStrings() == ini->GetStrings());
    if (bare->KeyNotConfigured()) Check(bare->ReadSections().empty());
    RemoveFiles();
    return 0;
  }

  std::u16string plain = AsUtf16(data, size);
  while (!plain.empty() && (plain.back() == u'\r' || plain.back() == u'\n')) plain.pop_back();
  const std::u16string cipher = RCxEncode_W(plain, kKey16, *kSettings.Seed);
  std::string bytes = "\xFF\xFE";
  for (const char16_t u : cipher + u"\r\n") {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  WriteFile(bytes);
  const auto ini = TQvzini::CreateFromFile(FilePath(), "", kSettings);
  if (ini->IsEncrypted()) {
    Check(ini->Text() == cipher + u"\r\n");
    // Deciphered, the text reads like the same text given plain.
    const auto direct = TQvzini::CreateFromTEXT(plain, "", kSettings);
    if (!direct->IsEncrypted()) Check(direct->GetStrings() == ini->GetStrings());
  }
  CheckRoundTrips(*ini);
  RemoveFiles();
  return 0;
}
