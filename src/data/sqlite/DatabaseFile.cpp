/*
 * Keeps one shared object for each database path and counts the sessions open on that file. A
 * successful BeforeOpen must be matched by one Closed, since the count decides when a replaced
 * file may be opened again. Replaced sets the mark and notes the old log's inodes; the first
 * BeforeOpen that finds the count at zero deletes that log and lifts the mark.
 */
#include "data/sqlite/DatabaseFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "base/Exceptions.h"

namespace Qvz::Data {
namespace {

std::mutex gFilesMutex;
std::map<std::string, std::weak_ptr<TDatabaseFile>> gFiles;

std::mutex gReleaseMutex;
std::function<void()> gRelease;

void ReleaseHolders() {
  std::function<void()> release;
  {
    std::lock_guard lock(gReleaseMutex);
    release = gRelease;
  }
  if (release) release();
}

}  // namespace

const char* const TDatabaseFile::ReplacedText =
    "Die Datenbankdatei wurde während des Betriebs ersetzt; die Verbindungen zur alten Datei "
    "werden geschlossen. Bitte gleich noch einmal versuchen.";

std::shared_ptr<TDatabaseFile> TDatabaseFile::Of(const std::string& path) {
  std::lock_guard lock(gFilesMutex);
  if (auto known = gFiles.find(path); known != gFiles.end())
    if (auto file = known->second.lock()) return file;
  std::erase_if(gFiles, [](const auto& entry) { return entry.second.expired(); });
  auto file = std::make_shared<TDatabaseFile>(path);
  gFiles[path] = file;
  return file;
}

void TDatabaseFile::BeforeOpen() {
  std::unique_lock lock(FMutex);
  if (FReplaced && FOpen > 0) {
    // Closed takes FMutex too, so a release that closes sessions would block if the lock were
    // kept. The count may have changed meanwhile, which is why both conditions are tested again
    // below.
    lock.unlock();
    ReleaseHolders();
    lock.lock();
  }
  if (FReplaced) {
    if (FOpen > 0) throw EDatabaseError(ReplacedText);
    RemoveOldLog();
    FReplaced = false;
  }
  ++FOpen;
}

void TDatabaseFile::Closed() {
  std::lock_guard lock(FMutex);
  --FOpen;
}

void TDatabaseFile::Replaced() {
  {
    std::lock_guard lock(FMutex);
    // Several sessions may report the same replacement; the generation rises once for it, and the
    // inodes noted first stay.
    if (FReplaced) return;
    FReplaced = true;
    ++FGeneration;
    for (const char* suffix : {"-wal", "-shm"}) {
      struct stat s {};
      if (::stat((FPath + suffix).c_str(), &s) == 0) FOldLog.emplace_back(FPath + suffix, s.st_ino);
    }
  }
  ReleaseHolders();
}

bool TDatabaseFile::IsReplaced() {
  std::lock_guard lock(FMutex);
  return FReplaced;
}

// FMutex is held. Files put there since (by whoever restored the database) stay.
void TDatabaseFile::RemoveOldLog() {
  for (const auto& [path, inode] : FOldLog) {
    struct stat s {};
    if (::stat(path.c_str(), &s) == 0 && s.st_ino == inode) ::unlink(path.c_str());
  }
  FOldLog.clear();
}

void SetReleaseOnReplacedFile(std::function<void()> release) {
  std::lock_guard lock(gReleaseMutex);
  gRelease = std::move(release);
}

}  // namespace Qvz::Data
