// Commits of embedded sessions share the syncs of the log: each still returns only once its
// frames are on disk, a failed sync fails the commit, and the log is still checkpointed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/Transaktion.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

// A file system that notes the writes and syncs of WAL files, in the order they return, and
// can be told to fail the syncs.
struct TNotingVfs {
  static inline sqlite3_vfs* Real = nullptr;
  static inline sqlite3_vfs Vfs{};
  static inline sqlite3_io_methods Methods{};
  static inline std::atomic<std::uint64_t> Writes{0};
  static inline std::atomic<std::uint64_t> SyncedThrough{0};
  static inline std::atomic<bool> FailSyncs{false};
  static inline thread_local std::uint64_t LastOwnWrite = 0;

  struct TFile {
    sqlite3_file Base;
    bool IsLog;
    sqlite3_file* Inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<TFile*>(f)->Inner(); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* file = reinterpret_cast<TFile*>(f);
    file->Base.pMethods = nullptr;
    file->IsLog = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = Real->xOpen(Real, name, file->Inner(), flags, out);
    if (rc == SQLITE_OK) file->Base.pMethods = &Methods;
    return rc;
  }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    const int rc = Inner(f)->pMethods->xWrite(Inner(f), p, n, at);
    if (reinterpret_cast<TFile*>(f)->IsLog) LastOwnWrite = ++Writes;
    return rc;
  }
  static int Sync(sqlite3_file* f, int flags) {
    if (!reinterpret_cast<TFile*>(f)->IsLog) return Inner(f)->pMethods->xSync(Inner(f), flags);
    if (FailSyncs) return SQLITE_IOERR_FSYNC;
    const std::uint64_t before = Writes;
    const int rc = Inner(f)->pMethods->xSync(Inner(f), flags);
    if (rc == SQLITE_OK) {
      std::uint64_t synced = SyncedThrough;
      while (synced < before && !SyncedThrough.compare_exchange_weak(synced, before)) {
      }
    }
    return rc;
  }

  static void Install() {
    Real = sqlite3_vfs_find(nullptr);
    Vfs = *Real;
    Vfs.zName = "noting";
    Vfs.szOsFile = static_cast<int>(sizeof(TFile)) + Real->szOsFile;
    Vfs.xOpen = &Open;
    Methods = sqlite3_io_methods{
        3,
        [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
          return Inner(f)->pMethods->xRead(Inner(f), p, n, at);
        },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 size) {
          return Inner(f)->pMethods->xTruncate(Inner(f), size);
        },
        &Sync,
        [](sqlite3_file* f, sqlite3_int64* size) {
          return Inner(f)->pMethods->xFileSize(Inner(f), size);
        },
        [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); },
        [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); },
        [](sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); },
        [](sqlite3_file* f, int op, void* arg) {
          return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
        },
        [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); },
        [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
          return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, p);
        },
        [](sqlite3_file* f, int at, int n, int flags) {
          return Inner(f)->pMethods->xShmLock(Inner(f), at, n, flags);
        },
        [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); },
        [](sqlite3_file* f, int drop) { return Inner(f)->pMethods->xShmUnmap(Inner(f), drop); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
          return Inner(f)->pMethods->xFetch(Inner(f), at, n, p);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) {
          return Inner(f)->pMethods->xUnfetch(Inner(f), at, p);
        },
    };
    sqlite3_vfs_register(&Vfs, 1);
  }
  static void Remove() {
    sqlite3_vfs_register(Real, 1);
    sqlite3_vfs_unregister(&Vfs);
  }
};

class WalGroupSync : public ::testing::Test {
 protected:
  void SetUp() override {
    TNotingVfs::FailSyncs = false;
    TNotingVfs::Install();
  }
  void TearDown() override { TNotingVfs::Remove(); }
  // Sessions are opened after the file system is in place, and closed before it goes.
  Testing::TTestHome FHome{"CREATE TABLE T (ID INTEGER, Text TEXT);"};
};

void Insert(const std::shared_ptr<TADOConnection>& c, int id) {
  TQvzADOQuery q(c);
  q.SetSQL("INSERT INTO T (ID, Text) VALUES (:ID, 'x')");
  q.ParamByName("ID").SetInteger(id);
  q.ExecSQL();
}

// Sessions committing at once, single statements and transactions of two: when a commit
// returns, a sync that began after its last write to the log has ended.
TEST_F(WalGroupSync, EveryCommitIsOnDiskWhenItReturns) {
  constexpr int kThreads = 8, kCommits = 40;
  std::atomic<int> unsynced{0};
  // Opened one after another: the first turns the new database to WAL mode, which others
  // opening at that moment would find locked.
  std::vector<std::shared_ptr<TADOConnection>> sessions;
  for (int t = 0; t < kThreads; ++t) sessions.push_back(FHome.Connect("SQLite"));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const auto& c = sessions[t];
      for (int i = 0; i < kCommits; ++i) {
        const int id = t * 1000 + i;
        if (i % 2 == 0) {
          Insert(c, id);
        } else {
          TTransaktion transaktion(*c);
          Insert(c, id);
          Insert(c, -id);
          transaktion.Commit();
        }
        if (TNotingVfs::LastOwnWrite == 0 || TNotingVfs::SyncedThrough < TNotingVfs::LastOwnWrite)
          ++unsynced;
      }
    });
  for (auto& t : threads) t.join();
  sessions.clear();
  EXPECT_EQ(unsynced, 0);
  EXPECT_EQ(FHome.Rows("SELECT COUNT(*) FROM T")[0][0],
            std::to_string(kThreads * kCommits * 3 / 2));
}

// SQLite has written the commit, but it may not survive a power cut: the caller must hear.
TEST_F(WalGroupSync, AFailedSyncFailsTheCommit) {
  auto c = FHome.Connect("SQLite");
  Insert(c, 1);
  TNotingVfs::FailSyncs = true;
  const auto failure = [&](const std::function<void()>& commit) {
    try {
      commit();
    } catch (const EDatabaseError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string message =
      "Die Änderung ist geschrieben, aber nicht sicher auf dem Datenträger: Das "
      "Datenbankprotokoll konnte nicht synchronisiert werden.";
  EXPECT_EQ(failure([&] { Insert(c, 2); }), message);
  EXPECT_EQ(failure([&] {
              TTransaktion transaktion(*c);
              Insert(c, 3);
              transaktion.Commit();
            }),
            message);
  // A write through a query that reads rows, as an insert that returns its identity does.
  EXPECT_EQ(failure([&] {
              TQvzADOQuery q(c);
              q.SetSQL("INSERT INTO T (ID) VALUES (4) RETURNING ID");
              q.Open();
            }),
            message);
  TNotingVfs::FailSyncs = false;
  EXPECT_NO_THROW(Insert(c, 5));
  // Once reported, a failure does not stick to the thread's next error.
  EXPECT_NE(failure([&] {
              TQvzADOQuery q(c);
              q.SetSQL("INSERT INTO Missing VALUES (1)");
              q.ExecSQL();
            }),
            message);
}

// The commit hook replaces SQLite's automatic checkpoint; the log must not grow without end.
TEST_F(WalGroupSync, TheLogIsCheckpointedAsItGrows) {
  auto c = FHome.Connect("SQLite");
  for (int i = 0; i < 1500; ++i) Insert(c, i);
  TQvzADOQuery q(c);
  q.SetSQL("PRAGMA wal_checkpoint(PASSIVE)");
  q.Open();
  EXPECT_LT(q.Fields(1).AsInteger(), 1000);
}

}  // namespace
}  // namespace Qvz::Data
