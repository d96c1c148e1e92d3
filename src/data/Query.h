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

#include "data/Connection.h"
#include "data/Field.h"
#include "data/SqlParameters.h"

namespace Qvz::Models::EvalAusdruck {
class TEvalAusdruck;
class TEvalRow;
}  // namespace Qvz::Models::EvalAusdruck

namespace QvzADODatabase {

// Browse: rows as read; edit: the current row is being changed; insert: a new row was appended.
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TSQLiteCursor;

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
  // Seconds a statement may wait for the database (a lock, a slow server) before it fails.
  int CommandTimeout = Qvz::Data::DefaultCommandTimeout;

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
  const Qvz::Models::EvalAusdruck::TEvalAusdruck* EvalAusdruck() const {
    return FEvalAusdruck.get();
  }

 private:
  void Run();
  void RunSQLite();
  void RunPoco();
  // Reads the cursor's next row into the single row a unidirectional query holds.
  void StepCursor();
  // The values of the parameters, one per marker of the parsed text.
  std::vector<const TValue*> MarkerValues();
  // Applies CommandTimeout to the session; before every statement, as sessions are shared.
  void ApplyCommandTimeout();
  bool DatesAsText() const { return FConnection->Dialect().IsSQLite(); }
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

  bool FUnidirectional = false;
  // The open statement of a unidirectional query that has rows left; it references the
  // connection's session, which FConnection keeps alive.
  std::unique_ptr<TSQLiteCursor> FCursor;
  bool FStreamed = false;  // opened as a cursor (now perhaps at its end)
  std::size_t FRowsRead = 0;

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
