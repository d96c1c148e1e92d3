// The settings file: its syntax, the bed counts of the clients and the limits of the
// questionnaire engines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Exceptions.h"
#include "base/Settings.h"

namespace Qvz {
namespace {

TServerSettings LoadText(const std::string& text) {
  // Load takes a path, so the text goes through a real file. The process id keeps test processes
  // that run at the same time from sharing it.
  const auto path = std::filesystem::temp_directory_path() /
                    ("zarnip-settings-" + std::to_string(::getpid()) + ".ini");
  // Binary mode keeps the line ends as the test wrote them. The unnamed stream is closed at the
  // end of this statement, so the text is on disk before Load reads it.
  std::ofstream(path, std::ios::binary) << text;
  // The destructor deletes the file also when Load throws, as the tests of refused settings
  // expect.
  struct TRemove {
    std::filesystem::path P;
    ~TRemove() { std::filesystem::remove(P); }
  } remove{path};
  return TServerSettings::Load(path);
}

TEST(SettingsBettenzahl, OneLinePerClient) {
  // Spaces around the equals sign are ignored. A client with an empty value is entered with 0
  // beds, while a client without a line has no entry.
  const auto s = LoadText("[Server]\r\nPort=8081\r\n[Bettenzahl]\r\n1=30\r\n13 = 12\r\n2=\r\n");
  EXPECT_EQ(s.Bettenzahl, (std::map<int, int>{{1, 30}, {2, 0}, {13, 12}}));
  EXPECT_TRUE(LoadText("[Server]\nPort=8081\n").Bettenzahl.empty());
}

TEST(SettingsBettenzahl, BadLinesAreRefused) {
  for (const char* text :
       {"[Bettenzahl]\nx=30\n", "[Bettenzahl]\n1=viele\n", "[Bettenzahl]\n1=-3\n"})
    EXPECT_THROW(LoadText(text), Exception) << text;
}

TEST(SettingsEngines, IdleMinutesAndLimitWithTheirDefaults) {
  const auto d = LoadText("[Server]\nPort=8081\n");
  EXPECT_EQ(d.EngineIdleMinutes, 30);
  EXPECT_EQ(d.MaxEngines, 200);
  const auto s = LoadText("[Server]\nEngineIdleMinutes=5\nMaxEngines=12\n");
  EXPECT_EQ(s.EngineIdleMinutes, 5);
  EXPECT_EQ(s.MaxEngines, 12);
  // An engine limit of zero is refused like text that is no number; neither falls back to the
  // default.
  for (const char* text : {"[Server]\nMaxEngines=0\n", "[Server]\nEngineIdleMinutes=x\n"})
    EXPECT_THROW(LoadText(text), Exception) << text;
}

// FreeTDS cannot check the SQL Server's certificate: the start is refused unless the
// settings say that the certificate is trusted without a check.
TEST(SettingsDatabase, FreeTdsIsRefusedWhenTheCertificateMustBeChecked) {
  struct TCase {
    const char* text;
    bool loads;
  };
  // The first row names neither an ODBC driver nor the trust setting and is refused like the
  // second, which spells out FreeTDS and false. Another ODBC driver passes without the trust
  // setting, and SQLite is not affected.
  const TCase cases[] = {
      {"[Database]\nDriver=sqlserver\n", false},
      {"[Database]\nDriver=sqlserver\nOdbcDriver=FreeTDS\nTrustServerCertificate=false\n", false},
      {"[Database]\nDriver=sqlserver\nTrustServerCertificate=true\n", true},
      {"[Database]\nDriver=sqlserver\nOdbcDriver=ODBC Driver 18 for SQL Server\n", true},
      {"[Database]\nDriver=sqlite\n", true},
  };
  for (const auto& c : cases) {
    try {
      LoadText(c.text);
      EXPECT_TRUE(c.loads) << c.text;
    } catch (const Exception& e) {
      EXPECT_FALSE(c.loads) << c.text << e.what();
      // The message must name the exact setting that lets the start go ahead.
      EXPECT_NE(std::string(e.what()).find("TrustServerCertificate=true"), std::string::npos)
          << e.what();
    }
  }
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("zarnip-ini-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Each call replaces the previous file, so a test can load several texts in turn. The file has
  // its regular name because error messages are checked for it.
  std::filesystem::path Write(const std::string& text) const {
    const auto file = dir / SettingsFileName;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::filesystem::path dir;
};

TEST_F(SettingsTest, ByteOrderMarkIsRead) {
  // Starts with the opposite of the expected value, so the check proves that Load sets it.
  bool missing = true;
  const auto s = TServerSettings::Load(
      Write("\xEF\xBB\xBF[Server]\r\nPort=9443\r\nMaxConnections=50\r\n"), &missing);
  EXPECT_FALSE(missing);
  EXPECT_EQ(s.Port, 9443);
  EXPECT_EQ(s.MaxConnections, 50);
}

TEST_F(SettingsTest, ALineThatIsNoSectionKeyOrCommentIsAnErrorNamingIt) {
  struct Case {
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"[Server]\r\nPort=1\r\nTlsCertificate /etc/cert.pem\r\n", "Zeile 3 "},
      {"\xEF\xBB\xBF\xEF\xBB\xBF[Server]\r\n", "Zeile 1 "},
      {"; comment\n# comment\n\n[Server\n", "Zeile 4 "},
      {"[Server]\n=5\n", "Zeile 2 "},
  };
  for (const auto& c : cases) {
    try {
      TServerSettings::Load(Write(c.text));
      ADD_FAILURE() << c.text;
    } catch (const Exception& e) {
      // rfind with position 0 looks only at the start, so the message must begin with the line.
      EXPECT_EQ(std::string(e.what()).rfind(c.line, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(SettingsFileName), std::string::npos);
    }
  }
  // Sections, keys, comments and empty lines pass; so does a key with an empty value.
  const auto s = TServerSettings::Load(
      Write("; c\r\n# c\r\n\r\n[Server]\r\n  Port = 81 \r\nUrlPrefix=\r\n[ImportQuellen]\r\n"));
  EXPECT_EQ(s.Port, 81);
}

TEST_F(SettingsTest, MissingFileGivesTheDefaultsAndSaysSo) {
  bool missing = false;
  const auto s = TServerSettings::Load(dir / "fehlt.ini", &missing);
  EXPECT_TRUE(missing);
  EXPECT_EQ(s.Port, 8080);
  EXPECT_EQ(s.MaxBodyBytesInFlight, 256u * 1024 * 1024);
  EXPECT_EQ(s.MaxConnections, 10000);
  EXPECT_EQ(s.MaxLogBytes, 100u * 1024 * 1024);
}

TEST_F(SettingsTest, DirectoryInPlaceOfTheFileIsAnError) {
  // Something exists under this name, so it must not pass as a missing file and yield the
  // defaults.
  std::filesystem::create_directories(dir / SettingsFileName);
  EXPECT_THROW(TServerSettings::Load(dir / SettingsFileName), Exception);
}

}  // namespace
}  // namespace Qvz
