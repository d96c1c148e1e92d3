/*
 * Reads, changes and writes INI text that may be plain or enciphered with a byte-wise stream
 * cipher. Creation decodes the file or text, judges from its lines whether it is enciphered,
 * deciphers it if a key and a seed are there, and splits it into sections and entries. Lookups and
 * changes work on those sections alone, and saving builds the lines anew from them, so comments
 * and unreadable lines of the source are not written back. An import loads a second object in the
 * same way and copies its entries into this one.
 */
#include "base/QvzIni.h"

#include <Poco/UTF8String.h>
#include <string.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "base/Exceptions.h"
#include "base/Utf8.h"

namespace Qvz::Ini {

namespace fs = std::filesystem;
using Utf8::Cp1252ToUtf16;
using Utf8::Utf16ToUtf8;
using Utf8::Utf8ToCp1252;
using Utf8::Utf8ToUtf16;

namespace {

// ---- file encodings ------------------------------------------------------------

// A trailing odd byte is no code unit and is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 are "A" in little-endian order; in big-endian order the same character is 00
    // 41.
    out.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return out;
}

// Writes the low byte first whatever the byte order of the machine. Both the key bytes of the
// cipher and the saved file depend on this order.
void AppendUtf16LE(std::string& out, std::u16string_view text) {
  for (const char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
}

// As the noMark argument of DecodeFile, None stands for text in code page 1252.
enum class TBom { None, Utf8, Utf16LE, Utf16BE };

TBom DetectBom(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return TBom::Utf8;
  if (bytes.starts_with("\xFF\xFE")) return TBom::Utf16LE;
  if (bytes.starts_with("\xFE\xFF")) return TBom::Utf16BE;
  return TBom::None;
}

// The text after the byte-order mark; without a mark, noMark decides.
std::u16string DecodeFile(std::string_view bytes, TBom noMark) {
  const TBom bom = DetectBom(bytes);
  switch (bom == TBom::None ? noMark : bom) {
    case TBom::Utf8:
      // The mark's bytes are skipped only if they were really there; when noMark chose the
      // encoding, the text starts at byte 0.
      return Utf8ToUtf16(bytes.substr(bom == TBom::None ? 0 : 3));
    case TBom::Utf16LE:
      return DecodeUtf16(bytes.substr(bom == TBom::None ? 0 : 2), false);
    case TBom::Utf16BE:
      return DecodeUtf16(bytes.substr(bom == TBom::None ? 0 : 2), true);
    case TBom::None:
      break;
  }
  return Cp1252ToUtf16(bytes);
}

// ---- files ----------------------------------------------------------------------

struct TFileCloser {
  // The result of fclose is not looked at, so writers must flush and check before the pointer
  // goes.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// No value when the file does not exist.
std::optional<std::string> ReadFileBytes(const fs::path& fileName) {
  std::error_code ec;
  const fs::file_status status = fs::status(fileName, ec);
  // Tested before ec, so that a missing file counts as absent. Other failures of status leave the
  // pointer below null and end in EFileError.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  const TFilePtr file(ec ? nullptr : std::fopen(fileName.c_str(), "rb"));
  if (!file) throw EFileError("Datei \"" + fileName.string() + "\" kann nicht geöffnet werden");
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike; this tells a complete file from
  // a broken read.
  if (std::ferror(file.get()))
    throw EFileError("Datei \"" + fileName.string() + "\" kann nicht gelesen werden");
  return bytes;
}

void WriteFileBytes(const fs::path& fileName, std::string_view bytes) {
  const TFilePtr file(std::fopen(fileName.c_str(), "wb"));
  if (!file) throw EFileError("Datei \"" + fileName.string() + "\" kann nicht erstellt werden");
  // The flush brings out errors that show only when buffered bytes reach the file, such as a full
  // disk.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                  std::fflush(file.get()) == 0;
  if (!ok) throw EFileError("Datei \"" + fileName.string() + "\" kann nicht geschrieben werden");
}

// ---- lines ------------------------------------------------------------------------

// CR, LF and CR LF each end a line; a final break adds no empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Takes CR LF as one break; otherwise an empty line would appear between the two, and
    // IsListEncrypted would take the list for plain.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Used on plain text before enciphering and on cipher text before deciphering, where the final
// line break is not part of the cipher.
std::u16string StripTrailingLineBreaks(std::u16string text) {
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
  return text;
}

// Blanks and control characters at both ends.
template <typename TView>
TView Trim(TView text) {
  // Bytes of multi-byte UTF-8 characters survive the test: a negative char becomes a very large
  // number in the cast, far above 0x20. The result is a view into the argument, which must outlive
  // it.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<std::uint32_t>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<std::uint32_t>(text[e - 1]) <= 0x20) --e;
  return text.substr(b, e - b);
}

bool SameText(std::string_view a, std::string_view b) {
  return Poco::UTF8::icompare(std::string(a), std::string(b)) == 0;
}

void CheckCipherConfigured(const TCipherSettings& settings, std::string_view key) {
  // Asks whether there is a seed, not what it is, so a seed of 0 passes. EncipheredText calls this
  // before it dereferences the seed.
  if (!settings.Seed || key.empty())
    throw Exception(
        "Verbindungsdatei kann nicht verschlüsselt werden: ConnectionFileKey oder "
        "ConnectionFileCipherSeed ist nicht konfiguriert");
}

// ---- cipher -----------------------------------------------------------------------

template <bool Enciphering>
std::uint8_t RCxByte(TRCxContext& c, std::uint8_t input) {
  ++c.I;
  // x keeps the old entry because the next writes replace it. Both writes use F as the previous
  // byte left it, and the output index is formed after them, so the order of these lines is part
  // of the cipher.
  const std::uint8_t x = c.S[c.I];
  c.J = static_cast<std::uint8_t>(c.J + x);
  c.S[c.I] = c.S[c.J] ^ c.F;
  c.S[c.J] = static_cast<std::uint8_t>(x - c.F);
  const std::uint8_t output = input ^ c.S[static_cast<std::uint8_t>(x + c.S[c.I])];
  // F takes in the plain byte in both directions: the input when enciphering, the output when
  // deciphering. This keeps the two sides in step and makes later output depend on all the plain
  // text before it.
  c.F ^= Enciphering ? input : output;
  return output;
}

template <bool Enciphering>
void RCxRun(TRCxContext& c, const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
  // A source byte is read before its target is written, so both pointers may name the same buffer.
  for (std::size_t k = 0; k < count; ++k) target[k] = RCxByte<Enciphering>(c, source[k]);
}

template <bool Enciphering>
std::u16string RCxRunW(TRCxContext& c, std::u16string_view text) {
  std::u16string out(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // Low byte first, as in AppendUtf16LE. The two calls stand in statements of their own because
    // they advance the context, and inside one expression their order would not be fixed.
    const std::uint8_t lo = RCxByte<Enciphering>(c, static_cast<std::uint8_t>(text[i] & 0xFF));
    const std::uint8_t hi = RCxByte<Enciphering>(c, static_cast<std::uint8_t>(text[i] >> 8));
    out[i] = static_cast<char16_t>((hi << 8) | lo);
  }
  return out;
}

template <bool Enciphering>
std::u16string RCxRun_W(std::u16string_view text, std::u16string_view key, std::int32_t seed) {
  // A new context for the whole text: deciphering must begin at the first character with the same
  // key and seed.
  TRCxContext context;
  RCxInitW(context, key, seed);
  std::u16string out = RCxRunW<Enciphering>(context, text);
  RCxDone(context);
  return out;
}

}  // namespace

void RCxInit(TRCxContext& context, const std::uint8_t* key, std::size_t keyLength,
             std::int32_t seed) {
  // The key is repeated by m % keyLength below, which a length of 0 would turn into a division by
  // zero.
  if (key == nullptr || keyLength == 0) throw Exception("RCx: Schlüssel der Länge 0");
  std::array<std::uint8_t, 256> K;
  std::int32_t acc = seed;
  for (std::size_t m = 0; m < 256; ++m) {
    context.S[m] = static_cast<std::uint8_t>(m);
    // The running value acc varies the repeated key. With seed 0 and a first key byte of 65, K[0]
    // is 65, the sum is 65 * 257 = 16705 and acc becomes 16706, whose low byte 66 is mixed into
    // the next key byte.
    K[m] = key[m % keyLength] ^ static_cast<std::uint8_t>(static_cast<std::uint32_t>(acc) & 0xFF);
    // Signed 32-bit sum with two's-complement wrap-around, formed without overflow.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(K[m]) * 257u +
                                               static_cast<std::uint32_t>(acc));
    // C++ % takes the sign of the dividend; the result + 1 cannot overflow.
    acc = sum % 2147483647 + 1;
  }
  context.I = 0;
  context.J = 0;
  // What is left of acc after 256 rounds starts the rest: its second byte becomes F, its lowest
  // byte the swap index t.
  context.F = static_cast<std::uint8_t>((static_cast<std::uint32_t>(acc) >> 8) & 0xFF);
  auto t = static_cast<std::uint8_t>(static_cast<std::uint32_t>(acc) & 0xFF);
  for (std::size_t m = 0; m < 256; ++m) {
    // t runs on through all rounds and wraps at 256. The swaps only reorder S, so it still holds 0
    // to 255 once each when the first byte is processed.
    t = static_cast<std::uint8_t>(t + context.S[m] + K[m]);
    std::swap(context.S[m], context.S[t]);
  }
  // K is derived from the key. explicit_bzero is used because a plain memset of a variable that is
  // about to vanish may be optimised away.
  explicit_bzero(K.data(), K.size());
}

void RCxInitW(TRCxContext& context, std::u16string_view key, std::int32_t seed) {
  std::string bytes;
  // The key enters as its UTF-16LE bytes, so "ab" counts as the four bytes 61 00 62 00. An empty
  // key makes RCxInit throw, and the copy is wiped on that path too.
  AppendUtf16LE(bytes, key);
  try {
    RCxInit(context, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), seed);
  } catch (...) {
    explicit_bzero(bytes.data(), bytes.size());
    throw;
  }
  explicit_bzero(bytes.data(), bytes.size());
}

// The context moves on with the bytes, so a long text may be passed in pieces of any length,
// provided that they come in order.
void RCxEncode(TRCxContext& context, const std::uint8_t* source, std::uint8_t* target,
               std::size_t count) {
  RCxRun<true>(context, source, target, count);
}

// Needs a context set up with the same key and seed as the enciphering one, and all bytes from the
// first: skipping some leaves S and F in another state.
void RCxDecode(TRCxContext& context, const std::uint8_t* source, std::uint8_t* target,
               std::size_t count) {
  RCxRun<false>(context, source, target, count);
}

std::u16string RCxEncodeW(TRCxContext& context, std::u16string_view text) {
  return RCxRunW<true>(context, text);
}

std::u16string RCxDecodeW(TRCxContext& context, std::u16string_view text) {
  return RCxRunW<false>(context, text);
}

// The same text, key and seed give the same cipher text, which is why EncipheredText has to change
// the text to get another one.
std::u16string RCxEncode_W(std::u16string_view text, std::u16string_view key, std::int32_t seed) {
  return RCxRun_W<true>(text, key, seed);
}

std::u16string RCxDecode_W(std::u16string_view text, std::u16string_view key, std::int32_t seed) {
  return RCxRun_W<false>(text, key, seed);
}

// Wipes the whole state; the context needs RCxInit or RCxInitW before it is used again.
void RCxDone(TRCxContext& context) { explicit_bzero(&context, sizeof context); }

// ---- TQvzini ----------------------------------------------------------------------

TQvzini::TQvzini(TPrivate, const fs::path& fileName, std::string_view password,
                 const TCipherSettings& settings)
    : FFileName(fileName), FPassword(password), FSettings(settings) {
  // The default key may be empty as well. Loading then sets FKeyNotConfigured for enciphered text,
  // while enciphering without a password of its own throws.
  if (FPassword.empty()) FPassword = FSettings.DefaultKey;
}

std::unique_ptr<TQvzini> TQvzini::Create(const fs::path& FileName,
                                         const TCipherSettings& settings) {
  return CreateFromFile(FileName, "", settings);
}

std::unique_ptr<TQvzini> TQvzini::CreateFromFile(const fs::path& aFileName,
                                                 std::string_view password,
                                                 const TCipherSettings& settings) {
  auto ini = std::make_unique<TQvzini>(TPrivate{}, aFileName, password, settings);
  // No text is passed, so internalCreate reads the file. A file that does not exist is no error
  // and gives an object without sections.
  ini->internalCreate(std::nullopt);
  return ini;
}

std::unique_ptr<TQvzini> TQvzini::CreateFromTEXT(std::u16string_view strText,
                                                 std::string_view password,
                                                 const TCipherSettings& settings) {
  // The object has no file name, so a later Save must be given one.
  auto ini = std::make_unique<TQvzini>(TPrivate{}, fs::path(), password, settings);
  ini->internalCreate(std::u16string(strText));
  return ini;
}

std::unique_ptr<TQvzini> TQvzini::CreateFromTEXT(std::string_view strTextUtf8,
                                                 std::string_view password,
                                                 const TCipherSettings& settings) {
  return CreateFromTEXT(Utf8ToUtf16(strTextUtf8), password, settings);
}

// One line that is blank or begins with "[" or ";" is enough to make the list plain. An empty list
// counts as enciphered, and so does a lone "a=b".
bool TQvzini::IsListEncrypted(const std::vector<std::u16string>& lines) {
  for (const std::u16string& line : lines) {
    const std::u16string_view trimmed = Trim(std::u16string_view(line));
    if (trimmed.empty() || trimmed.front() == u'[' || trimmed.front() == u';') return false;
  }
  return true;
}

void TQvzini::internalCreate(const std::optional<std::u16string>& text) {
  std::vector<std::u16string> lines;
  std::optional<std::string> bytes;
  if (text) {
    FText = *text;
    lines = SplitLines(FText);
  } else if (!FFileName.empty()) {
    bytes = ReadFileBytes(FFileName);
    if (bytes) {
      lines = SplitLines(DecodeFile(*bytes, TBom::None));
      // Read as the system code page, the text may still be UTF-16 without a mark.
      if (IsListEncrypted(lines) && DetectBom(*bytes) == TBom::None)
        lines = SplitLines(DecodeUtf16(*bytes, false));
    }
  }
  // A missing or empty file is marked as enciphered too, so saving it with stWithoutChange writes
  // cipher text.
  FIsEncrypted = IsListEncrypted(lines);
  if (FIsEncrypted) {
    // The cipher text may hold CR and LF, which the lines have lost; take the whole text.
    if (bytes) FText = DecodeFile(*bytes, TBom::Utf16LE);
    const std::u16string cipher = StripTrailingLineBreaks(FText);
    lines.clear();
    // Empty text needs no key, so a new file does not set FKeyNotConfigured.
    if (!cipher.empty()) {
      // Loading does not throw for a missing key or seed: the object stays without sections and
      // the flag tells why.
      if (!FSettings.Seed || FPassword.empty()) {
        FKeyNotConfigured = true;
      } else {
        lines = SplitLines(RCxDecode_W(cipher, Utf8ToUtf16(FPassword), *FSettings.Seed));
      }
    }
  }
  LoadLines(lines);
}

// Entries before the first section header and lines without "=" are dropped. Sections whose names
// differ only in case are merged into the first of them.
void TQvzini::LoadLines(const std::vector<std::u16string>& lines) {
  std::optional<size_t> current;
  for (const std::u16string& line16 : lines) {
    const std::string utf8 = Utf16ToUtf8(line16);
    const std::string_view line = Trim(std::string_view(utf8));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      // The closing bracket may be missing: "[ABC" and "[ ABC ]" both open the section ABC.
      if (name.ends_with(']')) name.remove_suffix(1);
      name = Trim(name);
      current.reset();
      for (size_t i = 0; i < FSections.size() && !current; ++i)
        if (SameText(FSections[i].Name, name)) current = i;
      if (!current) {
        FSections.push_back({std::string(name), {}});
        current = FSections.size() - 1;
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) continue;
    // Split at the first "=", so "Key=a=b" gives the value "a=b". A repeated name is added again,
    // and lookups find the first one.
    FSections[*current].Entries.push_back(
        {std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1)))});
  }
}

// The pointer leads into FSections and should not be kept across a WriteString, which may add a
// section.
const TQvzini::TSection* TQvzini::FindSection(std::string_view name) const {
  for (const TSection& section : FSections)
    if (SameText(section.Name, name)) return &section;
  return nullptr;
}

TQvzini::TSection* TQvzini::FindSection(std::string_view name) {
  // Casting const away is allowed because this overload runs on a non-const object.
  return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

std::string TQvzini::ReadString(std::string_view Section, std::string_view Ident,
                                std::string_view Default) const {
  // Default stands in for a missing section or entry only; an entry written as "Name=" returns its
  // empty value.
  if (const TSection* section = FindSection(Section))
    for (const TEntry& entry : section->Entries)
      if (SameText(entry.Name, Ident)) return entry.Value;
  return std::string(Default);
}

void TQvzini::WriteString(std::string_view Section, std::string_view Ident,
                          std::string_view Value) {
  TSection* section = FindSection(Section);
  if (section == nullptr) {
    FSections.push_back({std::string(Section), {}});
    section = &FSections.back();
  }
  // Replaces the value of the first entry with this name and keeps its place and spelling; later
  // duplicates stay as they are.
  for (TEntry& entry : section->Entries) {
    if (SameText(entry.Name, Ident)) {
      entry.Value = Value;
      return;
    }
  }
  section->Entries.push_back({std::string(Ident), std::string(Value)});
}

std::vector<std::string> TQvzini::ReadSections() const {
  std::vector<std::string> names;
  for (const TSection& section : FSections) names.push_back(section.Name);
  return names;
}

std::vector<std::string> TQvzini::ReadSection(std::string_view Section) const {
  std::vector<std::string> names;
  if (const TSection* section = FindSection(Section))
    for (const TEntry& entry : section->Entries) names.push_back(entry.Name);
  return names;
}

bool TQvzini::SectionExists(std::string_view Section) const {
  return FindSection(Section) != nullptr;
}

// Also true for an entry with an empty value, which ReadString cannot tell from a missing one when
// Default is empty.
bool TQvzini::ValueExists(std::string_view Section, std::string_view Ident) const {
  if (const TSection* section = FindSection(Section))
    for (const TEntry& entry : section->Entries)
      if (SameText(entry.Name, Ident)) return true;
  return false;
}

std::vector<std::string> TQvzini::GetStrings() const {
  std::vector<std::string> lines;
  for (const TSection& section : FSections) {
    // One blank line between sections, none before the first.
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("[" + section.Name + "]");
    for (const TEntry& entry : section.Entries) lines.push_back(entry.Name + "=" + entry.Value);
  }
  return lines;
}

std::u16string TQvzini::EncipheredText(std::string_view password) const {
  // A password given here replaces the object's own for this text only; FPassword keeps its value.
  const std::string_view key = password.empty() ? std::string_view(FPassword) : password;
  CheckCipherConfigured(FSettings, key);
  std::u16string plain;
  for (const std::string& line : GetStrings()) plain += Utf8ToUtf16(line) + u"\r\n";
  const std::u16string key16 = Utf8ToUtf16(key);
  // Some cipher texts would read back as plain (a line that looks blank, or begins with
  // "[" or ";"); a leading comment line changes the whole cipher text, so try again.
  std::u16string prefix;
  // LoadLines drops the comment lines again, so the prefix does not change what is read. Without
  // sections the first cipher text is empty and looks like a blank line; the second attempt
  // enciphers ";".
  for (int attempt = 0; attempt < 64; ++attempt, prefix += u";\r\n") {
    std::u16string cipher =
        RCxEncode_W(StripTrailingLineBreaks(prefix + plain), key16, *FSettings.Seed);
    // Tests the text with the line break that Save and SaveText append, split into lines as on
    // reading.
    if (IsListEncrypted(SplitLines(cipher + u"\r\n"))) return cipher;
  }
  throw Exception("Verbindungsdatei kann nicht verschlüsselt werden");
}

void TQvzini::Save(TSaveType SaveType, std::string_view password,
                   const fs::path& strFileName) const {
  const fs::path& target = strFileName.empty() ? FFileName : strFileName;
  if (target.empty()) throw EFileError("Kein Dateiname für die Verbindungsdatei angegeben");
  // stWithoutChange goes by how the source was read. Save changes nothing in the object, so
  // writing another form once does not alter later saves.
  const bool encipher = SaveType == TSaveType::stEncryptedText ||
                        (SaveType == TSaveType::stWithoutChange && FIsEncrypted);
  std::string bytes;
  if (encipher) {
    // This mark makes DecodeFile read the file as UTF-16LE and skip two bytes.
    bytes = "\xFF\xFE";
    AppendUtf16LE(bytes, EncipheredText(password) + u"\r\n");
  } else {
    // No mark is written, matching DetectBom and DecodeFile, which take an unmarked plain file as
    // code page 1252.
    for (const std::string& line : GetStrings()) bytes += Utf8ToCp1252(line) + "\r\n";
  }
  // The file is opened only after all bytes are built, so a missing key throws while an existing
  // file is still untouched.
  WriteFileBytes(target, bytes);
}

std::u16string TQvzini::SaveText(bool blnMitVerschluesselung, std::string_view password) const {
  // The text comes without a byte-order mark, since it is handed over as UTF-16 units and not as
  // file bytes.
  if (blnMitVerschluesselung) return EncipheredText(password) + u"\r\n";
  std::u16string text;
  for (const std::string& line : GetStrings()) text += Utf8ToUtf16(line) + u"\r\n";
  return text;
}

int TQvzini::internalImport(const TQvzini& source) {
  int count = 0;
  for (const TSection& section : source.FSections) {
    // This section carries information for the import itself, such as the "FILE" entry read below,
    // and is not copied.
    if (SameText(section.Name, QVZINI_SECTIONNAME)) continue;
    for (const TEntry& entry : section.Entries) {
      // Reading by name gives duplicates the first value: for "A=1" and "A=2" the value 1 is
      // written twice and the count is 2. Entries that the source lacks stay as they are.
      WriteString(section.Name, entry.Name, source.ReadString(section.Name, entry.Name, ""));
      ++count;
    }
  }
  return count;
}

int TQvzini::ImportFromFile(const fs::path& aFileName, std::string_view password) {
  // An empty password means the default key of the settings, not this object's password. A missing
  // file, or an enciphered one without a key, imports 0 entries and does not throw.
  return internalImport(*CreateFromFile(aFileName, password, FSettings));
}

int TQvzini::ImportFromTEXT(std::u16string_view strText, std::string_view password) {
  return internalImport(*CreateFromTEXT(strText, password, FSettings));
}

int TQvzini::ImportFromTEXT(std::string_view strTextUtf8, std::string_view password) {
  return internalImport(*CreateFromTEXT(strTextUtf8, password, FSettings));
}

std::string TQvzini::getDestinationFileFromImportFile(const fs::path& aFileName,
                                                      std::string_view password) const {
  // Loads the file into a temporary object, so nothing is imported. The result is empty when the
  // file or the entry is missing.
  return CreateFromFile(aFileName, password, FSettings)->ReadString(QVZINI_SECTIONNAME, "FILE", "");
}

std::string TQvzini::getDestinationFileFromImportText(std::u16string_view strText,
                                                      std::string_view password) const {
  return CreateFromTEXT(strText, password, FSettings)->ReadString(QVZINI_SECTIONNAME, "FILE", "");
}

std::string TQvzini::getDestinationFileFromImportText(std::string_view strTextUtf8,
                                                      std::string_view password) const {
  return CreateFromTEXT(strTextUtf8, password, FSettings)
      ->ReadString(QVZINI_SECTIONNAME, "FILE", "");
}

}  // namespace Qvz::Ini
