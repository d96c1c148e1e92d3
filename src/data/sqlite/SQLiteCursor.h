#pragma once
// A statement on the embedded SQLite database, read through SQLite itself: the generic record
// set costs several times the statement's own work, which shows in the start-up load of the
// catalogue.
#include <memory>
#include <string>
#include <vector>

#include "data/Field.h"

struct sqlite3;
struct sqlite3_stmt;

namespace QvzADODatabase {

class TSQLiteCursor {
 public:
  // Copied: SQLite keeps its own copy of a blob value. Borrowed: it reads the value where it
  // lies, which must stay unchanged until the cursor is gone.
  enum class TBlobBinding { Copied, Borrowed };
  // Prepares the statement and binds the values, one per "?" marker in order; throws
  // Qvz::EDatabaseError for SQL that SQLite refuses.
  TSQLiteCursor(sqlite3* db, const std::string& sql, const std::vector<const TValue*>& values,
                TBlobBinding blobs = TBlobBinding::Copied);
  ~TSQLiteCursor();
  TSQLiteCursor(const TSQLiteCursor&) = delete;
  TSQLiteCursor& operator=(const TSQLiteCursor&) = delete;

  const std::vector<std::string>& ColumnNames() const { return FNames; }
  // The kinds as the table declares the columns.
  const std::vector<TFieldType>& NaturalTypes() const { return FNaturalTypes; }
  // Steps to the next row and reads it into the fields, one per column, as the given kinds;
  // false at the end. Throws Qvz::EDatabaseError when the database fails.
  bool ReadRow(std::vector<TField>& row, const std::vector<TFieldType>& kinds);
  // Runs the statement to its end, rows unread; the number of rows it changed. Throws
  // Qvz::EDatabaseError when the database fails.
  int Execute();

 private:
  struct TCloser {
    void operator()(sqlite3_stmt* stmt) const;
  };
  std::unique_ptr<sqlite3_stmt, TCloser> FStmt;
  std::vector<std::string> FNames;
  std::vector<TFieldType> FNaturalTypes;
};

}  // namespace QvzADODatabase
