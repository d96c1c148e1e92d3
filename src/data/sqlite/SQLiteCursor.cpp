/*
 * Runs one SQLite statement: the constructor prepares it, binds the values and notes each column's
 * name and declared kind, then the caller either pulls rows with ReadRow or runs it through with
 * Execute. ReadRow reads a value by its declared kind and converts it only where the caller wants
 * another. Errors while stepping pass through FailureText, which must run on the thread that
 * stepped, because the mark of a failed commit sync is kept per thread.
 */
#include "data/sqlite/SQLiteCursor.h"

#include <sqlite3.h>

#include "base/Exceptions.h"
#include "base/Text.h"
#include "data/sqlite/WalGroupSync.h"

namespace QvzADODatabase {
namespace {

// The kind of a column from the type SQLite's table declares for it; a computed column
// declares none and reads as text, as through the other sessions.
TFieldType DeclaredKind(const char* decl) {
  if (!decl) return TFieldType::ftString;
  const std::string t = Qvz::LowerCase(decl);
  // Parts of the name are tried in order and the first hit decides: NVARCHAR(50) matches "char"
  // and is a string, DATETIME falls through to "date", DECIMAL(10,2) to "dec" and is a float.
  const auto has = [&](const char* part) { return t.find(part) != std::string::npos; };
  if (has("bit") || has("bool")) return TFieldType::ftBoolean;
  if (has("int")) return TFieldType::ftInteger;
  if (has("char") || has("text") || has("clob")) return TFieldType::ftString;
  if (has("blob")) return TFieldType::ftBlob;
  if (has("date") || has("time")) return TFieldType::ftDateTime;
  if (has("real") || has("floa") || has("doub") || has("dec") || has("num") || has("money"))
    return TFieldType::ftFloat;
  return TFieldType::ftString;
}

// One column of the current row of a stepped statement, as the kind of its field. A stored
// value of another storage class than the declared one keeps its text, so that reading it
// as a number raises the conversion error instead of giving 0. storage is the column's
// sqlite3_column_type.
TValue ReadSQLiteColumn(sqlite3_stmt* stmt, int c, TFieldType kind, int storage) {
  if (storage == SQLITE_NULL) return std::monostate{};
  const auto text = [&] {
    // sqlite3_column_text comes before sqlite3_column_bytes because it may convert the value, and
    // the length must be that of the converted text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
  };
  const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  switch (kind) {
    case TFieldType::ftInteger:
      // A REAL stored in an integer column is truncated by SQLite here, so 2.7 reads as 2.
      if (number) return static_cast<std::int64_t>(sqlite3_column_int64(stmt, c));
      return text();
    case TFieldType::ftFloat:
      if (number) return sqlite3_column_double(stmt, c);
      return text();
    case TFieldType::ftBoolean:
      if (number) return sqlite3_column_int64(stmt, c) != 0;
      return text();
    case TFieldType::ftDateTime:
      // Text that does not parse as a date-time, and a number in a date column, both fall through
      // to plain text.
      if (storage == SQLITE_TEXT)
        if (auto d = Qvz::TryFromSqlText(text())) return *d;
      return text();
    case TFieldType::ftBlob: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
      return TBlob{
          std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))};
    }
    default:
      return text();
  }
}

}  // namespace

void TSQLiteCursor::TCloser::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

TSQLiteCursor::TSQLiteCursor(sqlite3* db, const std::string& sql,
                             const std::vector<const TValue*>& values, TBlobBinding blobs) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK)
    throw Qvz::EDatabaseError(std::string("Ungültige SQL-Anweisung: ") + sqlite3_errmsg(db));
  // Owned before anything is bound, so an exception later in the constructor still finalizes the
  // statement.
  FStmt.reset(stmt);
  int index = 1;
  for (const TValue* v : values) {
    // Markers count from 1, unlike the columns below. A type without a branch here would bind
    // nothing, and SQLite reads an unbound marker as NULL, so a new kind of value needs its own
    // branch. Text is copied whatever the blob binding says.
    VisitBound(*v, true, [&](const auto& x) {
      using V = std::decay_t<decltype(x)>;
      if constexpr (std::is_same_v<V, std::monostate>)
        sqlite3_bind_null(stmt, index);
      else if constexpr (std::is_same_v<V, std::int64_t>)
        sqlite3_bind_int64(stmt, index, x);
      else if constexpr (std::is_same_v<V, double>)
        sqlite3_bind_double(stmt, index, x);
      else if constexpr (std::is_same_v<V, std::string>)
        sqlite3_bind_text(stmt, index, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
      else if constexpr (std::is_same_v<V, bool>)
        sqlite3_bind_int(stmt, index, x ? 1 : 0);
      else if constexpr (std::is_same_v<V, TBlob>)
        sqlite3_bind_blob(stmt, index, x.Bytes.data(), static_cast<int>(x.Bytes.size()),
                          blobs == TBlobBinding::Borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT);
    });
    ++index;
  }
  const int cols = sqlite3_column_count(stmt);
  for (int c = 0; c < cols; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    FNames.emplace_back(name ? name : "");
    FNaturalTypes.push_back(DeclaredKind(sqlite3_column_decltype(stmt, c)));
  }
}

TSQLiteCursor::~TSQLiteCursor() = default;

int TSQLiteCursor::Execute() {
  sqlite3_stmt* stmt = FStmt.get();
  // Starts as SQLITE_ROW so that the loop steps at least once; rows that come back, as from a
  // SELECT, are passed over.
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE)
    throw Qvz::EDatabaseError(Qvz::Data::FailureText(std::string("SQL-Fehler: ") +
                                                     sqlite3_errmsg(sqlite3_db_handle(stmt))));
  // SQLite keeps this count per connection, from the latest INSERT, UPDATE or DELETE, so it is
  // meaningful only after such a statement.
  return sqlite3_changes(sqlite3_db_handle(stmt));
}

// The size of row sets how many columns are read; kinds and the statement must have at least as
// many. At the end the fields keep the values of the last row. Do not call again after false:
// sqlite3_step would start the statement over.
bool TSQLiteCursor::ReadRow(std::vector<TField>& row, const std::vector<TFieldType>& kinds) {
  sqlite3_stmt* stmt = FStmt.get();
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW)
    throw Qvz::EDatabaseError(Qvz::Data::FailureText(std::string("SQL-Fehler: ") +
                                                     sqlite3_errmsg(sqlite3_db_handle(stmt))));
  const int cols = static_cast<int>(row.size());
  for (int c = 0; c < cols; ++c) {
    const TFieldType natural = FNaturalTypes[c];
    const int storage = sqlite3_column_type(stmt, c);
    if (kinds[c] == natural) {
      // The common cases, read without a temporary; a text goes into the field's own buffer.
      if (storage == SQLITE_TEXT &&
          (natural == TFieldType::ftString || natural == TFieldType::ftUnknown)) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row[c].AssignText(
            std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
        continue;
      }
      if (storage == SQLITE_INTEGER && natural == TFieldType::ftInteger) {
        row[c].SetAsInteger(sqlite3_column_int64(stmt, c));
        continue;
      }
    }
    // NULLs, floats, booleans, dates, blobs and mismatched storage come this way. An INT column
    // holding 7 but wanted as a string is first read as the number 7 and then handed to Coerce.
    TValue v = ReadSQLiteColumn(stmt, c, natural, storage);
    if (kinds[c] != natural) v = Coerce(v, kinds[c]);
    row[c].SetValue(std::move(v));
  }
  return true;
}

}  // namespace QvzADODatabase
