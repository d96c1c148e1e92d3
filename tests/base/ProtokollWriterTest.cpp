/*
 * Checks the log writer against a real file in a temporary home directory. The fixture installs a
 * server context whose Home is that directory, the tests write through TProtokollWriter or
 * Protokoll, and the results are read back as raw bytes. Covered are the line format, concurrent
 * writing, file permissions, the error on an unwritable file and the switch to an older file at
 * the size limit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "base/Settings.h"

namespace Qvz {
namespace {

class ProtokollWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("zarnip-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto context = std::make_shared<TServerContext>();
    context->Home = dir;
    SetServerContext(context);
  }
  void TearDown() override {
    SetServerContext(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string Content() const {
    // Binary mode keeps the CR of each line end, which the tests compare.
    std::ifstream in(dir / LogFileName, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
  }
  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
  }
  std::filesystem::path dir;
};

TEST_F(ProtokollWriterTest, FirstEntryCreatesAFileOfOneLine) {
  TProtokollWriter().NeuerEintrag("Verbindung zur DLL aufgebaut");
  const std::string text = Content();
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d Verbindung zur DLL aufgebaut\r\n)")))
      << text;
}

TEST_F(ProtokollWriterTest, EntriesFollowInOrderAndLineBreaksStartNewLines) {
  { std::ofstream(dir / LogFileName, std::ios::binary) << "alte Zeile ohne Ende"; }
  // The file left above has no line end, so the writer must add one before its first entry;
  // otherwise "eins" would land on the old line.
  TProtokollWriter w;
  w.NeuerEintrag("eins");
  w.NeuerEintrag("zwei\ndrei\r\nvier");
  std::istringstream in(Content());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "alte Zeile ohne Ende\r");
  // The time stamp "dd.mm.yyyy hh:mm:ss " takes 20 characters; continuation lines such as "drei"
  // carry none.
  EXPECT_EQ(lines[1].substr(20), "eins\r");
  EXPECT_EQ(lines[2].substr(20), "zwei\r");
  EXPECT_EQ(lines[3], "drei\r");
  EXPECT_EQ(lines[4], "vier\r");
}

TEST_F(ProtokollWriterTest, ConcurrentWritersLoseNoEntry) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Protokoll("t" + std::to_string(t) + " e" + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  std::istringstream in(Content());
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    ++lines;
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(.{19} t\d e\d+\r)"))) << line;
  }
  // 8 threads with 200 entries each; together with the pattern above, this rules out both lost and
  // interleaved lines.
  EXPECT_EQ(lines, 1600);
}

TEST_F(ProtokollWriterTest, UnwritableFileIsAnError) {
  std::filesystem::create_directories(dir / LogFileName);  // a directory in its place
  EXPECT_THROW(TProtokollWriter().NeuerEintrag("x"), EFileError);
}

TEST_F(ProtokollWriterTest, NewLogIsReadableByOwnerAndGroupOnly) {
  // With a zero umask the permissions come from the writer's own mode alone. The umask belongs to
  // the whole process, so it is put back before anything is checked.
  const mode_t old = ::umask(0);
  TProtokollWriter().NeuerEintrag("eins");
  ::umask(old);
  const auto perms = std::filesystem::status(dir / LogFileName).permissions();
  using P = std::filesystem::perms;
  EXPECT_EQ(perms & P::all, P::owner_read | P::owner_write | P::group_read);
}

TEST_F(ProtokollWriterTest, FullLogBecomesTheOneOlderFile) {
  auto context = std::make_shared<TServerContext>();
  context->Home = dir;
  context->Settings.MaxLogBytes = 100;
  SetServerContext(context);
  const auto older = dir / (std::string(LogFileName) + TProtokollWriter::OlderSuffix);
  TProtokollWriter w;
  for (int i = 0; i < 10; ++i) w.NeuerEintrag("Eintrag " + std::to_string(i));  // 30 bytes each
  // Every file holds whole lines of the usual form, the newest in the current file, and no
  // file passes the limit.
  const std::regex lines(R"((\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d Eintrag \d\r\n)+)");
  const std::string current = Content();
  const std::string previous = ReadAll(older);
  EXPECT_TRUE(std::regex_match(current, lines)) << current;
  EXPECT_TRUE(std::regex_match(previous, lines)) << previous;
  EXPECT_LE(current.size(), 100u);
  EXPECT_LE(previous.size(), 100u);
  // The switch loses no entry: the current file goes on where the older one ends.
  ASSERT_GE(previous.size(), 3u);
  ASSERT_GE(current.size(), 30u);
  // Compares the digit before the older file's last CR LF with the digit of the current file's
  // first entry, which follows 20 characters of time stamp and the 8 of "Eintrag ".
  EXPECT_EQ(previous[previous.size() - 3] + 1, current[28]);
  EXPECT_EQ(current.substr(current.size() - 11), "Eintrag 9\r\n");
  // Exactly two files remain, so a further switch replaces the older file instead of adding
  // another.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace Qvz
