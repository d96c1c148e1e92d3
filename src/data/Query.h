#pragma once
// The server's query class: SQL text with ":Name" parameters (bound, never spliced),
// rows read in full when the query opens, fields by name without regard to case.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <Poco/Data/Statement.h>

#include "base/DateTime.h"
#include "data/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Qvz::Models::EvalAusdruck {
class TEvalAusdruck;
class TEvalRow;
}  // namespace Qvz::Models::EvalAusdruck

namespace QvzADODatabase {

using Qvz::TDateTime;

enum class TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftBlob };

// Browse: rows as read; edit: the current row is being changed; insert: a new row was appended.
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TBlob {
  std::string Bytes;
};

// Null, integer, float, text, Boolean, date-time or bytes.
using TValue = std::variant<std::monostate, std::int64_t, double, std::string, bool, TDateTime,
                            TBlob>;

class TField {
 public:
  TField(std::string name, TFieldType type) : FName(std::move(name)), FDataType(type) {}
  const std::string& FieldName() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(FValue); }
  const TValue& Value() const { return FValue; }
  void SetValue(TValue v) { FValue = std::move(v); }
  // Sets a text, reusing the buffer of the text the field holds.
  void AssignText(std::string_view v) {
    if (auto* s = std::get_if<std::string>(&FValue))
      s->assign(v);
    else
      FValue.emplace<std::string>(v);
  }
  // Values written into a row that is edited or inserted (see TQvzADOQuery::Post).
  void SetAsString(std::string v) { FValue = std::move(v); }
  void SetAsInteger(std::int64_t v) { FValue = v; }
  void SetAsFloat(double v) { FValue = v; }
  void SetAsBoolean(bool v) { FValue = v; }
  void SetAsDateTime(TDateTime v) { FValue = v; }
  void SetNull() { FValue = std::monostate{}; }

  // Conversions as the data sets of the desktop program make them: numbers and dates in the
  // regional format, NULL as the empty text or 0. Throw Qvz::EConvertError when a text does
  // not convert.
  std::string AsString() const;
  std::int64_t AsLargeInt() const;
  int AsInteger() const {
    if (const auto* v = std::get_if<std::int64_t>(&FValue)) return static_cast<int>(*v);
    return static_cast<int>(AsLargeInt());
  }
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  std::string AsBytes() const;

 private:
  std::string FName;
  TFieldType FDataType;
  TValue FValue;
};

class TParameter {
 public:
  explicit TParameter(std::string name) : FName(std::move(name)) {}
  const std::string& Name() const { return FName; }
  void SetInteger(std::int64_t v) { FValue = v; }
  void SetFloat(double v) { FValue = v; }
  void SetString(std::string v) { FValue = std::move(v); }
  void SetBoolean(bool v) { FValue = v; }
  void SetDateTime(TDateTime v) { FValue = v; }
  void SetBlob(std::string bytes) { FValue = TBlob{std::move(bytes)}; }
  void Clear() { FValue = std::monostate{}; }
  const TValue& Value() const { return FValue; }

 private:
  std::string FName;
  TValue FValue;
};

// Splits ":Name" markers out of SQL text (outside quotes, brackets and comments).
struct TParsedSQL {
  std::string Text;                 // with "?" markers
  std::vector<std::string> Names;   // one per marker, in order
};
TParsedSQL ParseParameters(const std::string& sql);

class TQvzADOQuery {
 public:
  explicit TQvzADOQuery(std::shared_ptr<Qvz::Data::TADOConnection> connection);
  ~TQvzADOQuery();
  TQvzADOQuery(const TQvzADOQuery&) = delete;
  TQvzADOQuery& operator=(const TQvzADOQuery&) = delete;

  const std::shared_ptr<Qvz::Data::TADOConnection>& Connection() const { return FConnection; }
  void SetConnection(std::shared_ptr<Qvz::Data::TADOConnection> connection);

  // Replaces the SQL text; parameters keep their values where the names stay.
  void SetSQL(const std::string& sql);
  const std::string& SQL() const { return FSQL; }
  void Clear() { SetSQL(""); }
  void Add(const std::string& line);
  int CommandTimeout = 30;

  TParameter& ParamByName(const std::string& name);
  // Declares the kind of a column that the database reports none for (a computed column).
  void DeclareFieldType(const std::string& name, TFieldType type);

  // A unidirectional query on the embedded database reads one row at a time as Next moves
  // on, for a single pass over a large result: it holds one row, not all of them, and cannot
  // go back, edit or append. On other databases it reads all rows as usual. Set before Open.
  void SetUnidirectional(bool value) { FUnidirectional = value; }

  // Runs a statement that returns rows and reads them all (the first, when unidirectional).
  void Open();
  // Runs a statement without rows; returns the number of rows affected.
  int ExecSQL();
  void Close();
  bool Active() const { return FActive; }

  bool Eof() const { return !FActive || FRow >= FRows.size(); }
  bool IsEmpty() const { return FStreamed ? FRowsRead == 0 : FRows.empty(); }
  // Throws EDatabaseError on a unidirectional query that has moved past its first row.
  void First();
  // Throws EDatabaseError when the database fails while a unidirectional query reads on.
  void Next() {
    if (FCursor)
      StepCursor();
    else if (FRow < FRows.size())
      ++FRow;
  }
  // On a unidirectional query: the rows read so far.
  std::size_t RecordCount() const { return FStreamed ? FRowsRead : FRows.size(); }
  std::size_t RecNo() const { return FStreamed ? (FRowsRead ? FRowsRead - 1 : 0) : FRow; }

  // The current row's field; throws Qvz::EDatabaseError "Feld '<name>' nicht gefunden".
  TField& FieldByName(const std::string& name);
  TField* FindField(const std::string& name);
  std::size_t FieldCount() const { return FFieldNames.size(); }
  // Throws EListError for an index past the last field.
  TField& Fields(std::size_t index) {
    if (index >= FFieldNames.size()) ThrowFieldIndex();
    return CurrentField(index);
  }
  const std::vector<std::string>& FieldNames() const { return FFieldNames; }

  // Runs the SQL text, one insert, and answers the identity of the row that this insert
  // wrote (not that of a row a trigger wrote elsewhere).
  std::int64_t ExecInsert();

  // Writing one row back, for the record classes. The table and key column name where the
  // rows of the open query are stored; SetSQL forgets them.
  void SetUpdateTable(const std::string& table, const std::string& keyField = "ID");
  TDataSetState State() const { return FState; }
  // Puts the current row into edit state; throws EDatabaseError without one.
  void Edit();
  // Appends an empty row (NULL fields) and makes it current, in insert state.
  void Append();
  // Writes the edited row (UPDATE of the changed columns, by the key's old value) or the
  // appended row (INSERT of the columns that hold a value; the key field then holds the new
  // identity) and returns to browse state. On an error the state stays as it was.
  void Post();
  // Drops the changes of the edited row, or the appended row.
  void Cancel();

  // The value of a numeric formula over the current row, 0 when the formula is not numeric.
  // The evaluator is made on the first call and reused. EQvzParseError for a malformed
  // formula; evaluation errors pass unchanged.
  double EvalNumeric(const std::string& AAusdruck);
  const Qvz::Models::EvalAusdruck::TEvalAusdruck* EvalAusdruck() const { return FEvalAusdruck.get(); }

 private:
  void Run(bool withRows);
  void RunSQLite(sqlite3* db);
  // Reads the cursor's next row into the single row a unidirectional query holds.
  void StepCursor();
  bool ReadSQLiteRow(std::vector<TField>& row);
  void BindAll(Poco::Data::Statement& st);
  // The single number a statement answered (a new identity or a row count).
  std::int64_t ReadIdentity(Poco::Data::Statement& st);
  [[noreturn]] static void ThrowFieldIndex();
  TField& CurrentField(std::size_t index) {
    // Past the last row the fields read as NULL, as they would after the last row.
    return FRow < FRows.size() ? FRows[FRow][index] : FEmptyRow[index];
  }

  std::shared_ptr<Qvz::Data::TADOConnection> FConnection;
  std::string FSQL;
  TParsedSQL FParsed;
  std::vector<std::unique_ptr<TParameter>> FParams;
  std::map<std::string, TFieldType> FDeclaredTypes;  // lower-case name
  bool FActive = false;
  std::vector<std::string> FFieldNames;
  std::vector<TFieldType> FFieldTypes;
  std::vector<std::vector<TField>> FRows;
  std::size_t FRow = 0;
  // Fields of an open query without rows: names and types, NULL values.
  std::vector<TField> FEmptyRow;

  TDataSetState FState = TDataSetState::dsInactive;
  std::string FUpdateTable;
  std::string FKeyField;
  std::vector<TField> FOriginalRow;  // the row before Edit / the empty row of Append
  std::size_t FRowBeforeAppend = 0;

  struct TStatementCloser {
    void operator()(sqlite3_stmt* stmt) const;
  };
  bool FUnidirectional = false;
  // The open statement of a unidirectional query that has rows left; it references the
  // connection's session, which FConnection keeps alive.
  std::unique_ptr<sqlite3_stmt, TStatementCloser> FCursor;
  bool FStreamed = false;  // opened as a cursor (now perhaps at its end)
  std::size_t FRowsRead = 0;
  std::vector<TFieldType> FNaturalTypes;  // as SQLite declares the columns

  std::unique_ptr<Qvz::Models::EvalAusdruck::TEvalAusdruck> FEvalAusdruck;
  std::unique_ptr<Qvz::Models::EvalAusdruck::TEvalRow> FEvalRow;
};

}  // namespace QvzADODatabase

namespace Qvz::Data {
using QvzADODatabase::TDataSetState;
using QvzADODatabase::TField;
using QvzADODatabase::TFieldType;
using QvzADODatabase::TQvzADOQuery;
}  // namespace Qvz::Data
