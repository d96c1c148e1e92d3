#pragma once
// SQL Server's functions that the statements use and SQLite lacks, so that one statement
// text serves both databases.
struct sqlite3;

namespace Qvz::Data {

// YEAR(d) and MONTH(d) of a date-time held as text (NULL for NULL), GETDATE() the local
// date-time now in that text form. Throws Qvz::EDatabaseError when SQLite refuses them.
void RegisterSqlServerFunctions(sqlite3* db);

}  // namespace Qvz::Data
