#pragma once
// An embedded database file and the sessions this process has open on it. A file replaced
// while sessions are open on it (a backup restored by deleting the file and moving another
// in its place) keeps its log and shared-memory files at their paths beside the new file, and
// a session opened on the new file would take the old file's log for its own. So once a
// session sees the file replaced, no session opens on the new file until every session of
// the old one is closed; the old log and shared memory then go.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Qvz::Data {

class TDatabaseFile {
 public:
  // The one object of the file at this path.
  static std::shared_ptr<TDatabaseFile> Of(const std::string& path);
  explicit TDatabaseFile(std::string path) : FPath(std::move(path)) {}

  // Counts a session about to be opened. Throws Qvz::EDatabaseError with ReplacedText while
  // sessions of a replaced file are open, after asking their holders to free them.
  void BeforeOpen();
  // A counted session was closed.
  void Closed();
  // A session found the file replaced: sessions of the old file are left at their next use.
  void Replaced();
  bool IsReplaced();
  // Counts the replacements seen; a session opened before the last one is of an old file.
  std::uint64_t Generation() const { return FGeneration.load(); }

  static const char* const ReplacedText;

 private:
  void RemoveOldLog();

  const std::string FPath;
  std::mutex FMutex;
  int FOpen = 0;
  bool FReplaced = false;
  std::atomic<std::uint64_t> FGeneration{0};
  // The old file's log and shared memory, by path and inode, as they were when it was replaced.
  std::vector<std::pair<std::string, ino_t>> FOldLog;
};

// Frees what holds sessions outside the pool and no request uses now (the questionnaire
// engines); run when a database file was replaced. Empty for none.
void SetReleaseOnReplacedFile(std::function<void()> release);

}  // namespace Qvz::Data
