#pragma once
// The connection file reader: INI text, plain or enciphered with the desktop program's
// RCx stream cipher, held in memory as ordered sections of name/value entries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Qvz::Ini {

// The section of an import file whose key "FILE" names the file to import into.
inline constexpr std::string_view QVZINI_SECTIONNAME = "QVZINI";

// The default key and the cipher's initial accumulator value come from the server's
// settings (ConnectionFileKey, ConnectionFileCipherSeed); neither has a built-in value.
struct TCipherSettings {
  std::string DefaultKey;
  std::optional<std::int32_t> Seed;
  bool Configured() const { return !DefaultKey.empty() && Seed.has_value(); }
};

// Cipher state, 259 bytes.
struct TRCxContext {
  std::array<std::uint8_t, 256> S{};
  std::uint8_t I = 0;
  std::uint8_t J = 0;
  std::uint8_t F = 0;
};
static_assert(sizeof(TRCxContext) == 259);

// The seed is the initial accumulator value; enciphering and deciphering must share it.
// Throws Qvz::Exception for a key of length 0.
void RCxInit(TRCxContext& context, const std::uint8_t* key, std::size_t keyLength,
             std::int32_t seed);
// Over the UTF-16 little-endian bytes of the key.
void RCxInitW(TRCxContext& context, std::u16string_view key, std::int32_t seed);
void RCxEncode(TRCxContext& context, const std::uint8_t* source, std::uint8_t* target,
               std::size_t count);
void RCxDecode(TRCxContext& context, const std::uint8_t* source, std::uint8_t* target,
               std::size_t count);
// Over the UTF-16 little-endian bytes of the text; the result has the same length.
std::u16string RCxEncodeW(TRCxContext& context, std::u16string_view text);
std::u16string RCxDecodeW(TRCxContext& context, std::u16string_view text);
// Initialise, run, RCxDone.
std::u16string RCxEncode_W(std::u16string_view text, std::u16string_view key, std::int32_t seed);
std::u16string RCxDecode_W(std::u16string_view text, std::u16string_view key, std::int32_t seed);
// Sets all 259 bytes to 0.
void RCxDone(TRCxContext& context);

enum class TSaveType { stWithoutChange, stPlainText, stEncryptedText };

// Texts (section, key, value, password) are UTF-8; the text forms of a whole file are
// 16-bit code units because a cipher text may hold any of them.
class TQvzini {
 public:
  // An empty password selects the settings' default key. A missing file gives no
  // sections; a file that exists but cannot be read throws Qvz::EFileError.
  static std::unique_ptr<TQvzini> Create(const std::filesystem::path& FileName,
                                         const TCipherSettings& settings);
  static std::unique_ptr<TQvzini> CreateFromFile(const std::filesystem::path& aFileName,
                                                 std::string_view password,
                                                 const TCipherSettings& settings);
  static std::unique_ptr<TQvzini> CreateFromTEXT(std::u16string_view strText,
                                                 std::string_view password,
                                                 const TCipherSettings& settings);
  static std::unique_ptr<TQvzini> CreateFromTEXT(std::string_view strTextUtf8,
                                                 std::string_view password,
                                                 const TCipherSettings& settings);

  // Enciphered unless a line, trimmed, is empty or begins with "[" or ";".
  static bool IsListEncrypted(const std::vector<std::u16string>& lines);

  // Section and key are compared without regard to case; the first entry of a key wins.
  std::string ReadString(std::string_view Section, std::string_view Ident,
                         std::string_view Default) const;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
  std::vector<std::string> ReadSections() const;
  // The key names of a section, in order.
  std::vector<std::string> ReadSection(std::string_view Section) const;
  bool SectionExists(std::string_view Section) const;
  bool ValueExists(std::string_view Section, std::string_view Ident) const;
  // The sections as INI lines.
  std::vector<std::string> GetStrings() const;

  // Writes to strFileName, or to the file read when it is empty. An empty password
  // selects the key given at creation. Enciphering without a configured key or seed
  // throws Qvz::Exception; a file that cannot be written throws Qvz::EFileError.
  void Save(TSaveType SaveType, std::string_view password,
            const std::filesystem::path& strFileName = {}) const;
  // The sections as text ending with CR LF, enciphered when the flag is set.
  std::u16string SaveText(bool blnMitVerschluesselung, std::string_view password) const;

  // Copies the keys of every section but "QVZINI"; answers the number of keys copied.
  int ImportFromFile(const std::filesystem::path& aFileName, std::string_view password);
  int ImportFromTEXT(std::u16string_view strText, std::string_view password);
  int ImportFromTEXT(std::string_view strTextUtf8, std::string_view password);
  // The key "FILE" of section "QVZINI" of that source, empty when absent.
  std::string getDestinationFileFromImportFile(const std::filesystem::path& aFileName,
                                               std::string_view password) const;
  std::string getDestinationFileFromImportText(std::u16string_view strText,
                                               std::string_view password) const;
  std::string getDestinationFileFromImportText(std::string_view strTextUtf8,
                                               std::string_view password) const;
  // The reader never writes its file unless Save is called.
  void UpdateFile() {}

  const std::filesystem::path& FileName() const { return FFileName; }
  bool IsEncrypted() const { return FIsEncrypted; }
  // The text was enciphered but no key or seed was configured, so it stayed unread.
  bool KeyNotConfigured() const { return FKeyNotConfigured; }
  // The text given at creation, or the raw text of an enciphered file.
  const std::u16string& Text() const { return FText; }

 private:
  // Only the factories construct a reader.
  struct TPrivate {
    explicit TPrivate() = default;
  };

 public:
  TQvzini(TPrivate, const std::filesystem::path& fileName, std::string_view password,
          const TCipherSettings& settings);

 private:
  struct TEntry {
    std::string Name;
    std::string Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };

  void internalCreate(const std::optional<std::u16string>& text);
  int internalImport(const TQvzini& source);
  void LoadLines(const std::vector<std::u16string>& lines);
  std::u16string EncipheredText(std::string_view password) const;
  const TSection* FindSection(std::string_view name) const;
  TSection* FindSection(std::string_view name);

  std::filesystem::path FFileName;
  std::string FPassword;
  std::u16string FText;
  bool FIsEncrypted = false;
  bool FKeyNotConfigured = false;
  TCipherSettings FSettings;
  std::vector<TSection> FSections;
};

}  // namespace Qvz::Ini
