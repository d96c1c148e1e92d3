/*
 * Adds YEAR, MONTH and GETDATE to a single SQLite connection, so every new session has to register
 * them for itself. The first two parse their argument through ReadDateTime, which reports
 * unreadable text as an SQL error.
 */
#include "data/sqlite/SqlServerFunctions.h"

#include <sqlite3.h>

#include <string>

#include "base/DateTime.h"
#include "base/Exceptions.h"

namespace Qvz::Data {
namespace {

// The date-time of the argument; false (with the error set) when it is no date-time.
bool ReadDateTime(sqlite3_context* ctx, sqlite3_value* arg, TDateParts& parts) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arg));
  const auto value =
      text ? TryFromSqlText(std::string_view(text, sqlite3_value_bytes(arg))) : std::nullopt;
  if (!value) {
    sqlite3_result_error(ctx, "Konvertierung in ein Datum fehlgeschlagen", -1);
    return false;
  }
  parts = DecodeDateTime(*value);
  return true;
}

// One body serves both functions: for 15 March 2024 the Year instance gives 2024, the Month
// instance 3. NULL is answered first, since ReadDateTime would make an error of it.
template <int TDateParts::*Part>
void DatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  TDateParts parts;
  if (ReadDateTime(ctx, argv[0], parts)) sqlite3_result_int(ctx, parts.*Part);
}

void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  const std::string now = ToSqlText(Now());
  sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

void Register(sqlite3* db, const char* name, int args, bool deterministic,
              void (*function)(sqlite3_context*, int, sqlite3_value**)) {
  // A deterministic function lets SQLite reuse a result for equal arguments; GETDATE must not be
  // marked so, as its answer changes with the clock.
  const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
  if (sqlite3_create_function(db, name, args, flags, nullptr, function, nullptr, nullptr) !=
      SQLITE_OK)
    throw EDatabaseError(std::string("Die Funktion ") + name +
                         " kann nicht angelegt werden: " + sqlite3_errmsg(db));
}

}  // namespace

void RegisterSqlServerFunctions(sqlite3* db) {
  Register(db, "YEAR", 1, true, &DatePart<&TDateParts::Year>);
  Register(db, "MONTH", 1, true, &DatePart<&TDateParts::Month>);
  Register(db, "GETDATE", 0, false, &GetDate);
}

}  // namespace Qvz::Data
