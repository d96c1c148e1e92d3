#pragma once
// Statements through POCO's record set (ODBC, and the writes on SQLite): binding, the rows
// of a result, and the single number of an identity or row-count read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Field.h"

namespace Poco::Data {
class Statement;
}

namespace QvzADODatabase {

// Binds one value to the next marker (see VisitBound for date-times).
void BindValue(Poco::Data::Statement& st, const TValue& v, bool datesAsText);

// The result of an executed statement: its column names, their kinds as kindOf(name, the
// kind the database reports) gives them, and every row.
struct TPocoRows {
  std::vector<std::string> Names;
  std::vector<TFieldType> Kinds;
  std::vector<std::vector<TField>> Rows;
  std::vector<TField> EmptyRow;  // the fields with NULL values
};
TPocoRows ReadRows(Poco::Data::Statement& st,
                   const std::function<TFieldType(const std::string&, TFieldType)>& kindOf);

// The single number a statement answered (a new identity or a row count); throws
// Qvz::EDatabaseError when it answered none.
std::int64_t ReadIdentity(Poco::Data::Statement& st);

}  // namespace QvzADODatabase
