#include "data/sqlite/WalGroupSync.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/BlockingWait.h"
#include "base/Exceptions.h"

namespace Qvz::Data {
namespace {

// SQLite's own threshold: the hook below takes the place of its automatic checkpoint.
constexpr int kCheckpointFrames = 1000;

// The syncs of one log file. Whichever waiting commit finds no sync running starts one, with
// its own session's handle of the file: a sync of any handle flushes the file.
class TLogSync {
 public:
  int WaitDurable(sqlite3_file* log) {
    std::unique_lock lock(FMutex);
    const std::uint64_t written = ++FWritten;
    while (FSynced < written) {
      if (FSyncing) {
        FSyncDone.wait(lock);
        continue;
      }
      FSyncing = true;
      const std::uint64_t covered = FWritten;
      lock.unlock();
      const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
      lock.lock();
      FSyncing = false;
      if (rc == SQLITE_OK) FSynced = covered;
      FSyncDone.notify_all();
      // The commits it should have covered try again with their own handles, each of which
      // reports a failure of the file once.
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

 private:
  std::mutex FMutex;
  std::condition_variable FSyncDone;
  std::uint64_t FWritten = 0;
  std::uint64_t FSynced = 0;
  bool FSyncing = false;
};

// Set by a commit of this thread whose sync failed, until the failure is reported.
thread_local bool tSyncFailed = false;

// One per database file for the life of the process: the files a server opens are few.
TLogSync& LogSyncOf(const std::string& file) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<TLogSync>> syncs;
  std::lock_guard lock(mutex);
  auto& sync = syncs[file];
  if (!sync) sync = std::make_unique<TLogSync>();
  return *sync;
}

TLogSync& LogSyncOf(sqlite3* db, const char* schema) {
  const char* file = sqlite3_db_filename(db, schema);
  return LogSyncOf(file ? file : "");
}

// Called by SQLite after a commit has been written and its write lock released; AMainSync is
// the syncs of the session's main database, looked up once when the session was set up.
int AfterCommit(void* AMainSync, sqlite3* db, const char* schema, int frames) {
  tSyncFailed = true;
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, schema, SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      log == nullptr || log->pMethods == nullptr)
    return SQLITE_IOERR_FSYNC;
  TLogSync& sync =
      std::strcmp(schema, "main") == 0 ? *static_cast<TLogSync*>(AMainSync) : LogSyncOf(db, schema);
  // The sync and the checkpoint wait for the disk.
  const TBlockingWait wait;
  const int rc = sync.WaitDurable(log);
  if (rc != SQLITE_OK) return rc;
  tSyncFailed = false;
  // As SQLite's automatic checkpoint: a checkpoint that cannot run now runs at a later commit.
  if (frames >= kCheckpointFrames) sqlite3_wal_checkpoint(db, schema);
  return SQLITE_OK;
}

}  // namespace

void SyncCommitsInGroups(sqlite3* db) {
  sqlite3_wal_hook(db, &AfterCommit, &LogSyncOf(db, "main"));
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "PRAGMA synchronous";
    sqlite3_free(error);
    throw EDatabaseError(message);
  }
}

std::string FailureText(const std::string& driverText) {
  if (!std::exchange(tSyncFailed, false)) return driverText;
  return "Die Änderung ist geschrieben, aber nicht sicher auf dem Datenträger: Das "
         "Datenbankprotokoll konnte nicht synchronisiert werden.";
}

}  // namespace Qvz::Data
