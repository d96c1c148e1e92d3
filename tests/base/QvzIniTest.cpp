/*
 * Tests the RCx cipher routines and, on top of them, the TQvzini reader and writer of ini files
 * that may be plain or enciphered. The cipher tests work on buffers in memory; the file tests
 * build exact bytes with Le, Be and EncipheredFile, write them to a directory of their own and
 * read them through TQvzini. Most expected values follow one path: detect the encoding, decide
 * between plain and enciphered, decipher if needed, then look up sections and keys. Saving and
 * importing are checked by reading the result back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/QvzIni.h"

namespace fs = std::filesystem;
using namespace Qvz::Ini;

namespace {

// Test values only; the server takes both from its settings.
const TCipherSettings kSettings{
    "Pr\xC3\xBC"
    "f-Schl\xC3\xBCssel",
    1234567};
const std::u16string kKey16 = u"Pr\u00FCf-Schl\u00FCssel";

// Has no line end after the last line, and its password holds a semicolon, which must not be taken
// for the start of a comment.
const std::u16string kConnection =
    u"[CONNECTION]\r\nSERVER=db01\r\nDATABASE=Zarnip\r\nUSERNAME=sa\r\nPASSWORD=geheim;1";

// Low byte first, built by shifting and so independent of the host's byte order: U+20AC becomes AC
// 20.
std::string Le(std::u16string_view text) {
  std::string out;
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string Be(std::u16string_view text) {
  std::string out;
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  }
  return out;
}

// For ASCII only: where char is signed, a byte from 0x80 up would widen to 0xFF80 and above.
std::u16string Ascii16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// The enciphered form as the desktop program writes it.
std::string EncipheredFile(std::u16string_view plain, std::u16string_view key, std::int32_t seed) {
  // Byte order mark, cipher text, then a line end in the clear. That line end is no part of the
  // cipher text, so a reader must drop it before deciphering.
  return "\xFF\xFE" + Le(RCxEncode_W(plain, key, seed)) + Le(u"\r\n");
}

class QvzIniFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own directory, even when several test
    // processes run at once.
    FDir = fs::temp_directory_path() /
           ("qvzini-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  fs::path Write(const std::string& name, std::string_view bytes) {
    const fs::path p = FDir / name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller opens the path.
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path FDir;
};

// ---- cipher ------------------------------------------------------------------------

TEST(RCx, ByteRoundTripAcrossKeysAndSeeds) {
  struct Case {
    std::string key;
    std::int32_t seed;
  };
  // Extreme seeds drive the accumulator through its wrap-around.
  const Case cases[] = {{"k", 0},
                        {"ein langer Schluessel", 1},
                        {"xy", -1},
                        {"Zarnip", INT32_MAX},
                        {"Zarnip", INT32_MIN},
                        {std::string(300, '\xFF'), 987654321}};
  std::vector<std::uint8_t> plain(1000);
  // As 7 is odd, each full run of 256 bytes holds every byte value once; i / 256 shifts the next
  // run, so that index 256 gives 1 where index 0 gave 0 and the pattern does not repeat.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const auto* key = reinterpret_cast<const std::uint8_t*>(c.key.data());
    std::vector<std::uint8_t> cipher(plain.size()), back(plain.size());
    TRCxContext ctx;
    RCxInit(ctx, key, c.key.size(), c.seed);
    RCxEncode(ctx, plain.data(), cipher.data(), plain.size());
    // Encoding moves the context on, so decoding must start from a fresh one with the same key and
    // seed.
    RCxInit(ctx, key, c.key.size(), c.seed);
    RCxDecode(ctx, cipher.data(), back.data(), cipher.size());
    EXPECT_EQ(back, plain);
    // A cipher that merely copied its input would pass the round trip; this check catches it.
    EXPECT_NE(cipher, plain);
  }
}

// Vectors worked out apart from this code from the algorithm's description; the extreme
// seeds make the accumulator wrap around and go negative.
TEST(RCx, KnownAnswers) {
  struct Case {
    std::int32_t seed;
    const char* hex;
  };
  const Case cases[] = {
      {1234567, "BDE94AE86C43BCF79ACECED93D67CEDB79935723DE3B546EA5E0F6222DA67D15"},
      {INT32_MAX, "3A2BA76BDCDDA20895AB199A838549DD716904342D303367BA627D33619A5713"},
      {INT32_MIN, "B1DCF904086F547EAD43F7E65601E14309CBA0C46CC1786F0DE041FDB38CAF19"},
  };
  const std::string key = "Zarnip";
  std::uint8_t plain[32];
  // The plain text is the bytes 0 to 31, so each vector has 64 hex digits.
  for (int i = 0; i < 32; ++i) plain[i] = static_cast<std::uint8_t>(i);
  for (const Case& c : cases) {
    TRCxContext ctx;
    RCxInit(ctx, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), c.seed);
    std::uint8_t cipher[32];
    RCxEncode(ctx, plain, cipher, 32);
    std::string hex;
    for (const std::uint8_t b : cipher)
      hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
    EXPECT_EQ(hex, c.hex) << c.seed;
  }
}

TEST(RCx, InPlaceAndSplitRunsMatchOneRun) {
  const std::string key = "Schluessel";
  const auto* k = reinterpret_cast<const std::uint8_t*>(key.data());
  std::vector<std::uint8_t> data(100, 0x41), whole(100);
  TRCxContext a, b;
  RCxInit(a, k, key.size(), 42);
  RCxEncode(a, data.data(), whole.data(), data.size());
  RCxInit(b, k, key.size(), 42);
  // Source and target are the same buffer, and the second call goes on with the same context. The
  // runs of 37 and 63 bytes must together equal the single run of 100, so the context has to carry
  // its full state between calls.
  RCxEncode(b, data.data(), data.data(), 37);
  RCxEncode(b, data.data() + 37, data.data() + 37, 63);
  EXPECT_EQ(data, whole);
}

TEST(RCx, TextRoundTripKeepsEveryCodeUnit) {
  // Besides ordinary text: the empty string, a lone CR at the end, unpaired surrogates, U+FFFF and
  // a zero unit. The cipher must treat them all as plain 16-bit numbers, without checking or
  // replacing any.
  const std::u16string texts[] = {kConnection, u"", u"\r\n\r",
                                  std::u16string(1, u'\xD800') + u"x\xDFFF\xFFFF" + u'\0',
                                  u"M\u00FCller \u20AC \U0001F600"};
  for (const std::u16string& text : texts) {
    const std::u16string cipher = RCxEncode_W(text, kKey16, -5);
    // One cipher unit for each text unit; this is why a cipher text can be cut at its length,
    // without any header or padding.
    EXPECT_EQ(cipher.size(), text.size());
    EXPECT_EQ(RCxDecode_W(cipher, kKey16, -5), text);
  }
}

TEST(RCx, WideRoutinesRunOverLittleEndianBytes) {
  const std::u16string key = u"K\u00E4y";
  const std::u16string text = u"[CONNECTION]\u20AC\xD83D";
  const std::string keyBytes = Le(key), textBytes = Le(text);
  TRCxContext ctx;
  RCxInit(ctx, reinterpret_cast<const std::uint8_t*>(keyBytes.data()), keyBytes.size(), 77);
  std::string out(textBytes.size(), '\0');
  RCxEncode(ctx, reinterpret_cast<const std::uint8_t*>(textBytes.data()),
            reinterpret_cast<std::uint8_t*>(out.data()), textBytes.size());
  // The one-call form must equal the byte cipher run over the low-byte-first form of both key and
  // text. This fixes the byte order of the file format whatever the host's own order.
  EXPECT_EQ(Le(RCxEncode_W(text, key, 77)), out);

  TRCxContext w;
  // The same result again through a context set up by the caller, which ties RCxInitW and
  // RCxEncodeW to the byte routines too.
  RCxInitW(w, key, 77);
  EXPECT_EQ(Le(RCxEncodeW(w, text)), out);
}

TEST(RCx, KeyAndSeedBothDecide) {
  const std::u16string cipher = RCxEncode_W(kConnection, kKey16, 1234567);
  // A seed off by one is enough to spoil the text. Nothing is thrown: a wrong key or seed shows
  // only in the result.
  EXPECT_NE(RCxDecode_W(cipher, kKey16, 1234568), kConnection);
  EXPECT_NE(RCxDecode_W(cipher, u"Anderer-Key", 1234567), kConnection);
  EXPECT_NE(RCxEncode_W(kConnection, kKey16, 7654321), cipher);
}

TEST(RCx, DoneClearsAllStateAndEmptyKeyIsRefused) {
  TRCxContext ctx;
  RCxInitW(ctx, u"abc", 3);
  RCxDone(ctx);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&ctx);
  // Counts the zero bytes over the whole object, so the expected number depends on the size of
  // TRCxContext and has to follow a change to its fields.
  EXPECT_EQ(std::count(bytes, bytes + sizeof ctx, 0), 259);
  EXPECT_THROW(RCxInitW(ctx, u"", 3), Qvz::Exception);
}

// ---- telling plain from enciphered ---------------------------------------------------

TEST(QvzIniDetection, IsListEncryptedTable) {
  // The rule behind the table: a list is plain as soon as one line is blank or starts with "[" or
  // ";", where leading characters up to U+0020 are skipped. No such line means enciphered, and so
  // does an empty list. In "x[y" the bracket is not at the start and does not count.
  struct Case {
    std::vector<std::u16string> lines;
    bool encrypted;
  };
  const Case cases[] = {
      {{}, true},
      {{u"[CONNECTION]", u"SERVER=x"}, false},
      {{u"SERVER=x", u"DATABASE=y"}, true},
      {{u"SERVER=x", u""}, false},
      {{u"SERVER=x", u" \t\x01 "}, false},
      {{u"\t [CONNECTION]"}, false},
      {{u"\x1F; Kommentar"}, false},
      {{u"x[y", u"x;y"}, true},
      {{u"\u00A0[CONNECTION]"}, true},  // U+00A0 is no control character
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TQvzini::IsListEncrypted(cases[i].lines), cases[i].encrypted) << "case " << i;
}

TEST_F(QvzIniFiles, FileDetectionAndEncodingTable) {
  struct Case {
    std::string bytes;
    bool encrypted;
    std::string server;  // value of CONNECTION/SERVER
  };
  // Without a byte order mark the bytes are read as Windows-1252, where FC is U+00FC and 80 is the
  // euro sign; with a mark, as UTF-8 or as UTF-16 in either byte order. Lines may end in CR, LF or
  // both. Blanks around section names, keys and values are dropped, but the one inside "db 01"
  // stays.
  const Case cases[] = {
      {"[CONNECTION]\r\nSERVER=db01\r\n", false, "db01"},
      // Key lines without a section line and without a blank line look enciphered.
      {"SERVER=db01\r\nDATABASE=Zarnip\r\n", true, ""},
      {"\r\n[CONNECTION]\nSERVER=db01", false, "db01"},
      {"; Kommentar\r[CONNECTION]\r\nSERVER=db01", false, "db01"},
      {"  [ CONNECTION ]  \r\n\t SERVER = db 01 \r\n", false, "db 01"},
      {"[CONNECTION]\r\nSERVER=M\xFCller \x80", false, "M\xC3\xBCller \xE2\x82\xAC"},
      {"\xEF\xBB\xBF[CONNECTION]\r\nSERVER=M\xC3\xBCller", false, "M\xC3\xBCller"},
      {"\xFF\xFE" + Le(u"[CONNECTION]\r\nSERVER=M\u00FCller\u20AC\r\n"), false,
       "M\xC3\xBCller\xE2\x82\xAC"},
      {"\xFE\xFF" + Be(u"[CONNECTION]\r\nSERVER=M\u00FCller"), false, "M\xC3\xBCller"},
      {"", true, ""},
      {EncipheredFile(kConnection, kKey16, *kSettings.Seed), true, "db01"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const auto ini = TQvzini::CreateFromFile(Write("f.con", cases[i].bytes), "", kSettings);
    EXPECT_EQ(ini->IsEncrypted(), cases[i].encrypted);
    // The default is empty, so for the rows that only look enciphered an empty result means that
    // deciphering yielded no such entry.
    EXPECT_EQ(ini->ReadString("CONNECTION", "SERVER", ""), cases[i].server);
    EXPECT_FALSE(ini->KeyNotConfigured());
  }
}

// A cipher text that holds a CR or LF code unit splits into lines; the reader must read
// the whole file again and decipher every code unit.
TEST_F(QvzIniFiles, CipherTextHoldingCrOrLfReadsBack) {
  // Stricter than the detection itself: a line that starts with a control character may still
  // count as enciphered, but leaving out such candidates keeps the test clear of that rule.
  const auto looksPlain = [](char16_t first) {
    return first <= 0x20 || first == u'[' || first == u';';
  };
  for (const char16_t lineBreak : {u'\r', u'\n'}) {
    SCOPED_TRACE(static_cast<int>(lineBreak));
    std::string server;
    std::u16string cipher;
    bool found = false;
    // Key and seed are fixed, so the search runs the same way each time. It varies the server name
    // until the cipher text happens to hold the wanted break.
    for (int n = 0; n < 200000 && !found; ++n) {
      server = "db" + std::to_string(n);
      cipher = RCxEncode_W(u"[CONNECTION]\r\nSERVER=" + Ascii16(server) +
                               u"\r\nDATABASE=Zarnip\r\nUSERNAME=sa\r\nPASSWORD=x",
                           kKey16, *kSettings.Seed);
      // One lone break inside the text, and neither line looks plain.
      const size_t pos = cipher.find_first_of(u"\r\n");
      // The break must have text on both sides, since a blank line would make the file count as
      // plain, and there must be no second one.
      found = pos != std::u16string::npos && cipher[pos] == lineBreak && pos > 0 &&
              pos + 1 < cipher.size() &&
              cipher.find_first_of(u"\r\n", pos + 1) == std::u16string::npos &&
              !looksPlain(cipher[0]) && !looksPlain(cipher[pos + 1]);
    }
    // Without a match the checks below would test nothing of interest, so the test stops here.
    ASSERT_TRUE(found);
    const std::string bytes = "\xFF\xFE" + Le(cipher) + Le(u"\r\n");
    const auto ini = TQvzini::CreateFromFile(Write("crlf.con", bytes), "", kSettings);
    EXPECT_TRUE(ini->IsEncrypted());
    // A reader that joined the split lines again with CR LF would turn the single unit into two
    // and garble the text from there on.
    EXPECT_EQ(ini->Text(), cipher + u"\r\n");
    EXPECT_EQ(ini->ReadString("CONNECTION", "SERVER", "?"), server);
    EXPECT_EQ(ini->ReadString("CONNECTION", "PASSWORD", "?"), "x");

    // The same cipher text given as text also keeps its lone break.
    const auto fromText = TQvzini::CreateFromTEXT(cipher + u"\r\n", "", kSettings);
    EXPECT_EQ(fromText->GetStrings(), ini->GetStrings());
  }
}

// ---- reading -------------------------------------------------------------------------

TEST(QvzIniRead, ReadStringRules) {
  // The sample packs the special cases into one text: a key before any section, a repeated key, a
  // comment that looks like an entry, a line without "=", a value holding "=", an empty value, a
  // name with an umlaut and a section that appears twice in different case.
  const auto ini = TQvzini::CreateFromTEXT(
      "VORHER=1\r\n[Connection]\r\nServer=erster\r\n; SERVER=kommentar\r\nSERVER=zweiter\r\n"
      "ohne Gleichheitszeichen\r\nPASSWORD=a=b\r\nLEER=\r\n[\xC3\x84nderung]\r\nK=\xC3\xA4\r\n"
      "[connection]\r\nDATABASE=db\r\n",
      "", TCipherSettings{});
  EXPECT_FALSE(ini->IsEncrypted());
  // Names match regardless of case, and the first of several equal keys wins, so "zweiter" is
  // never returned here.
  EXPECT_EQ(ini->ReadString("CONNECTION", "server", "-"), "erster");
  EXPECT_EQ(ini->ReadString("connection", "PASSWORD", "-"), "a=b");
  // The default "-" tells an empty value from a missing key: a key that is present returns its
  // empty text.
  EXPECT_EQ(ini->ReadString("CONNECTION", "LEER", "-"), "");
  // DATABASE stands under the second [connection], so a lookup goes on through later sections of
  // the same name.
  EXPECT_EQ(ini->ReadString("CONNECTION", "DATABASE", "-"), "db");
  EXPECT_EQ(ini->ReadString("CONNECTION", "FEHLT", "vorgabe"), "vorgabe");
  // Case folding covers letters beyond ASCII as well.
  EXPECT_EQ(ini->ReadString("\xC3\xA4NDERUNG", "k", "-"), "\xC3\xA4");
  EXPECT_EQ(ini->ReadString("", "VORHER", "-"), "-");
  // Sections of the same name are listed once, in the first spelling, whereas repeated keys are
  // all listed below.
  EXPECT_EQ(ini->ReadSections(), (std::vector<std::string>{"Connection", "\xC3\x84nderung"}));
  EXPECT_EQ(ini->ReadSection("CONNECTION"),
            (std::vector<std::string>{"Server", "SERVER", "PASSWORD", "LEER", "DATABASE"}));
}

TEST(QvzIniRead, WriteStringReplacesFirstEntryOrAppends) {
  auto ini = TQvzini::CreateFromTEXT("[A]\r\nX=1\r\nx=2\r\n", "", TCipherSettings{});
  // Only the first X changes and "x=2" stays. A new key goes to the end of its section, and a new
  // section goes to the end of the text after a blank line.
  ini->WriteString("a", "X", "neu");
  ini->WriteString("A", "Y", "3");
  ini->WriteString("B", "Z", "4");
  EXPECT_EQ(ini->GetStrings(),
            (std::vector<std::string>{"[A]", "X=neu", "x=2", "Y=3", "", "[B]", "Z=4"}));
}

TEST(QvzIniRead, WrongPasswordYieldsDefaultsWithoutError) {
  const std::u16string text = RCxEncode_W(kConnection, u"Anderer", *kSettings.Seed) + u"\r\n";
  const auto ini = TQvzini::CreateFromTEXT(text, "", kSettings);
  EXPECT_TRUE(ini->IsEncrypted());
  // This flag reports missing settings, not a wrong key. Here a key is configured but does not
  // fit, so the caller sees nothing but defaults.
  EXPECT_FALSE(ini->KeyNotConfigured());
  EXPECT_EQ(ini->ReadString("CONNECTION", "SERVER", "vorgabe"), "vorgabe");
  EXPECT_EQ(
      TQvzini::CreateFromTEXT(text, "Anderer", kSettings)->ReadString("CONNECTION", "SERVER", ""),
      "db01");
}

TEST_F(QvzIniFiles, MissingFileGivesNoSectionsUnreadableFileThrows) {
  // A missing file is no error, not even without a key: it gives an empty object that still
  // remembers its file name.
  for (const TCipherSettings& settings : {kSettings, TCipherSettings{}}) {
    const auto ini = TQvzini::Create(FDir / "VYQ.CON", settings);
    EXPECT_TRUE(ini->ReadSections().empty());
    EXPECT_FALSE(ini->KeyNotConfigured());
    EXPECT_EQ(ini->FileName(), FDir / "VYQ.CON");
  }
  // A directory of that name exists but cannot be read as a file, which tells this case from the
  // missing file above.
  fs::create_directory(FDir / "verzeichnis.con");
  EXPECT_THROW(TQvzini::Create(FDir / "verzeichnis.con", kSettings), Qvz::EFileError);
}

// ---- key not configured ---------------------------------------------------------------

TEST_F(QvzIniFiles, KeyNotConfigured) {
  const fs::path enciphered =
      Write("enc.con", EncipheredFile(kConnection, kKey16, *kSettings.Seed));
  const fs::path plain = Write("plain.con", "[CONNECTION]\r\nSERVER=db01\r\n");
  // Nothing set, a key without a seed, and a seed without a key: each alone counts as not
  // configured.
  const TCipherSettings incomplete[] = {{},
                                        {"Pr\xC3\xBC"
                                         "f-Schl\xC3\xBCssel",
                                         {}},
                                        {"", 1234567}};
  for (const TCipherSettings& settings : incomplete) {
    SCOPED_TRACE(settings.DefaultKey);
    EXPECT_FALSE(settings.Configured());
    const auto enc = TQvzini::Create(enciphered, settings);
    EXPECT_TRUE(enc->IsEncrypted());
    EXPECT_TRUE(enc->KeyNotConfigured());
    EXPECT_TRUE(enc->ReadSections().empty());

    const auto pl = TQvzini::Create(plain, settings);
    EXPECT_FALSE(pl->KeyNotConfigured());
    EXPECT_EQ(pl->ReadString("CONNECTION", "SERVER", ""), "db01");
    // A plain file can be read without a key, but writing it enciphered is refused, and the
    // refusal must come before the target file is created.
    EXPECT_THROW(pl->Save(TSaveType::stEncryptedText, "", FDir / "out.con"), Qvz::Exception);
    EXPECT_THROW(pl->SaveText(true, ""), Qvz::Exception);
    EXPECT_FALSE(fs::exists(FDir / "out.con"));
  }
  // With a seed, an explicit password needs no default key.
  const TCipherSettings seedOnly{"", *kSettings.Seed};
  EXPECT_EQ(TQvzini::CreateFromFile(enciphered,
                                    "Pr\xC3\xBC"
                                    "f-Schl\xC3\xBCssel",
                                    seedOnly)
                ->ReadString("CONNECTION", "DATABASE", ""),
            "Zarnip");
}

// ---- writing ---------------------------------------------------------------------------

TEST_F(QvzIniFiles, SaveWithoutChangeOfEncipheredFileKeepsItEnciphered) {
  const fs::path file = Write("VYQ.CON", EncipheredFile(kConnection, kKey16, *kSettings.Seed));
  const auto ini = TQvzini::Create(file, kSettings);
  ASSERT_TRUE(ini->IsEncrypted());
  ini->Save(TSaveType::stWithoutChange, "");  // to the file it was read from

  const std::string bytes = Read(file);
  EXPECT_TRUE(bytes.starts_with("\xFF\xFE"));
  EXPECT_TRUE(bytes.ends_with(Le(u"\r\n")));
  // The word must not appear in the clear, otherwise a file saved as plain UTF-16 would pass the
  // checks on its first and last bytes.
  EXPECT_EQ(bytes.find(Le(u"SERVER")), std::string::npos);
  const auto again = TQvzini::Create(file, kSettings);
  EXPECT_TRUE(again->IsEncrypted());
  EXPECT_EQ(again->GetStrings(), ini->GetStrings());
  EXPECT_EQ(again->ReadString("CONNECTION", "PASSWORD", ""), "geheim;1");

  // Saved without a password, a file read under its own password keeps that password.
  const auto own = TQvzini::CreateFromFile(file, "eigenes", kSettings);
  // The file is still enciphered under the default key, so "eigenes" turns it into noise. That
  // does not matter here: the entry written now is the only one the check below reads.
  own->WriteString("CONNECTION", "SERVER", "db02");
  own->Save(TSaveType::stEncryptedText, "", file);
  EXPECT_EQ(
      TQvzini::CreateFromFile(file, "eigenes", kSettings)->ReadString("CONNECTION", "SERVER", ""),
      "db02");
}

TEST_F(QvzIniFiles, SavePlainWritesWindows1252Lines) {
  const auto ini = TQvzini::CreateFromTEXT(
      "[CONNECTION]\r\nSERVER=M\xC3\xBCller \xE2\x82\xAC \xE2\x86\x92 "
      "\xF0\x9F\x98\x80\r\n[B]\r\nK=1",
      "", kSettings);
  ini->Save(TSaveType::stWithoutChange, "", FDir / "plain.con");
  // The euro sign has a place in Windows-1252 as 80; the arrow and the emoji have none and become
  // one "?" each, although the emoji takes two UTF-16 units. Saving also puts a blank line before
  // [B] and ends the last line.
  EXPECT_EQ(Read(FDir / "plain.con"),
            "[CONNECTION]\r\nSERVER=M\xFCller \x80 ? ?\r\n\r\n[B]\r\nK=1\r\n");
  const auto enc = TQvzini::CreateFromTEXT(ini->SaveText(true, ""), "", kSettings);
  ASSERT_TRUE(enc->IsEncrypted());
  enc->Save(TSaveType::stPlainText, "", FDir / "plain2.con");
  // The detour over an enciphered text must give the same bytes as the direct way.
  EXPECT_EQ(Read(FDir / "plain2.con"), Read(FDir / "plain.con"));
  // Save does not create missing directories.
  EXPECT_THROW(ini->Save(TSaveType::stPlainText, "", FDir / "fehlt" / "x.con"), Qvz::EFileError);
  EXPECT_THROW(ini->Save(TSaveType::stPlainText, ""), Qvz::EFileError);  // no file name
}

TEST(QvzIniWrite, SaveTextForms) {
  const auto ini = TQvzini::CreateFromTEXT(kConnection, "", kSettings);
  // kConnection has no final line end, so the one expected here is added by SaveText.
  EXPECT_EQ(ini->SaveText(false, ""), kConnection + u"\r\n");
  const std::u16string enc = ini->SaveText(true, "");
  EXPECT_TRUE(enc.ends_with(u"\r\n"));
  // The last two units are the line end in the clear. The rest deciphers to the text without a
  // final line end, so none may be enciphered along with it.
  EXPECT_EQ(RCxDecode_W(enc.substr(0, enc.size() - 2), kKey16, *kSettings.Seed), kConnection);
  const std::u16string other = ini->SaveText(true, "anders");
  EXPECT_EQ(TQvzini::CreateFromTEXT(other, "anders", kSettings)->GetStrings(), ini->GetStrings());
}

// An empty cipher text would read back as a blank line, that is as plain; the writer
// must still produce a text that reads back as enciphered.
TEST(QvzIniWrite, EncipheredTextAlwaysReadsBackEnciphered) {
  for (const std::u16string& text : {std::u16string(u"\r\n"), std::u16string(u"[A]")}) {
    const auto ini = TQvzini::CreateFromTEXT(text, "", kSettings);
    const auto back = TQvzini::CreateFromTEXT(ini->SaveText(true, ""), "", kSettings);
    EXPECT_TRUE(back->IsEncrypted());
    // The lines are compared as well, so whatever the writer does to avoid an empty cipher text
    // must not show up as content.
    EXPECT_EQ(back->GetStrings(), ini->GetStrings());
  }
}

// ---- import ----------------------------------------------------------------------------

TEST_F(QvzIniFiles, ImportCopiesAllButQvziniAndCountsKeys) {
  const fs::path source =
      Write("import.con", EncipheredFile(u"[QVZINI]\r\nFILE=C:\\VYQ\\VYQ.CON\r\n[CONNECTION]\r\n"
                                         u"SERVER=neu\r\nDATABASE=db\r\nUSERNAME=u\r\nPASSWORD=p",
                                         u"Import-Pw", *kSettings.Seed));
  auto target =
      TQvzini::CreateFromTEXT("[Andere]\r\nX=1\r\n[CONNECTION]\r\nSERVER=alt\r\n", "", kSettings);
  // Counts the four CONNECTION keys; FILE belongs to QVZINI, which is neither copied nor counted.
  EXPECT_EQ(target->ImportFromFile(source, "Import-Pw"), 4);
  // SERVER is overwritten where it stood and the other three keys follow it, while the section
  // [Andere], absent from the source, stays untouched.
  EXPECT_EQ(target->GetStrings(),
            (std::vector<std::string>{"[Andere]", "X=1", "", "[CONNECTION]", "SERVER=neu",
                                      "DATABASE=db", "USERNAME=u", "PASSWORD=p"}));

  // QVZINI is left out in any spelling, so only A and B count.
  EXPECT_EQ(target->ImportFromTEXT("[qvzIni]\r\nFILE=x\r\n[Neu]\r\nA=1\r\nB=2\r\n", ""), 2);
  EXPECT_FALSE(target->SectionExists("QVZINI"));
  EXPECT_EQ(target->ReadString("Neu", "B", ""), "2");
  // Under the wrong password the source holds nothing to copy.
  EXPECT_EQ(target->ImportFromFile(source, ""), 0);
  // As with Create, a missing source is no error and simply brings no keys.
  EXPECT_EQ(target->ImportFromFile(FDir / "fehlt.con", ""), 0);

  // The destination is the FILE entry of the source's QVZINI section, found regardless of case. A
  // FILE key in another section does not count and gives an empty result, as the last check shows.
  EXPECT_EQ(target->getDestinationFileFromImportFile(source, "Import-Pw"), "C:\\VYQ\\VYQ.CON");
  EXPECT_EQ(target->getDestinationFileFromImportText("[qvzini]\r\nfile=D:\\a.con", ""),
            "D:\\a.con");
  EXPECT_EQ(target->getDestinationFileFromImportText(u"[CONNECTION]\r\nFILE=x", ""), "");
}

}  // namespace
