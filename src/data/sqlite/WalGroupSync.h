#pragma once
// Commits to an embedded database in WAL mode reach the disk in groups. A commit writes its
// log frames without a sync of its own and then waits for a sync of the log that started
// after its frames were written; one such sync serves every commit written before it. A
// commit still returns only once it is on disk, but sessions that commit at once share their
// syncs instead of taking turns, each holding the write lock through a sync of its own.
// Other sessions see a commit a moment before it is on disk: between its write and its sync.
#include <string>

struct sqlite3;

namespace Qvz::Data {

// For a session whose journal mode is WAL: its commits are synced as above, and its log is
// checkpointed as SQLite's automatic checkpoint would. A commit whose sync fails reports the
// failure, although it has been written.
void SyncCommitsInGroups(sqlite3* db);

// The message for a statement of this thread that failed: the failed sync of its commit when
// that was the cause (the driver only says "SQL logic error"), else the driver's text.
std::string FailureText(const std::string& driverText);

}  // namespace Qvz::Data
