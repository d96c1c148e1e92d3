// The bed counts of the clients and the limits of the questionnaire engines in the settings
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Exceptions.h"
#include "base/Settings.h"

namespace Qvz {
namespace {

TServerSettings LoadText(const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("zarnip-settings-" + std::to_string(::getpid()) + ".ini");
  std::ofstream(path, std::ios::binary) << text;
  struct TRemove {
    std::filesystem::path P;
    ~TRemove() { std::filesystem::remove(P); }
  } remove{path};
  return TServerSettings::Load(path);
}

TEST(SettingsBettenzahl, OneLinePerClient) {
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
  for (const char* text : {"[Server]\nMaxEngines=0\n", "[Server]\nEngineIdleMinutes=x\n"})
    EXPECT_THROW(LoadText(text), Exception) << text;
}

}  // namespace
}  // namespace Qvz
