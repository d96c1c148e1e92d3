/*
 * Runs SQL with named parameters on a TADOConnection and holds the result as rows of fields that
 * can be edited and written back. SetSQL parses the text and sets up the parameters; Open fills
 * FRows through SQLite's own cursor or through POCO, and ExecSQL and ExecInsert run statements
 * without a result set. An embedded, unidirectional query keeps just one row and steps the cursor
 * instead. Edit or Append starts a change that Post turns into an UPDATE or INSERT and Cancel
 * takes back; Post needs SetUpdateTable, called after SetSQL.
 */
#include "data/Query.h"

#include <Poco/Data/Session.h>
#include <Poco/Data/Statement.h>
#include <Poco/Exception.h>

#include <algorithm>

#include "base/Exceptions.h"
#include "base/Text.h"
#include "data/odbc/PocoRows.h"
#include "data/sqlite/SQLiteCursor.h"
#include "data/sqlite/WalGroupSync.h"
#include "expression/EvalAusdruck.h"
#include "expression/EvalRow.h"

namespace QvzADODatabase {
namespace {

using Qvz::EDatabaseError;
using Qvz::LowerCase;

const char* const kUnidirektional =
    "Operation bei einer unidirektionalen Datenmenge nicht zulässig.";

// Table and column names go into the statement text; only plain identifiers are taken.
std::string QuoteIdentifier(const std::string& name) {
  // Names cannot be bound as parameters, so each character is checked before the name is put in
  // brackets, a form that SQL Server and SQLite both accept.
  if (name.empty() || !IsIdentStart(name[0]))
    throw EDatabaseError("Ungültiger Name '" + name + "'");
  for (char c : name)
    if (!IsIdentChar(c)) throw EDatabaseError("Ungültiger Name '" + name + "'");
  return "[" + name + "]";
}

}  // namespace

TQvzADOQuery::TQvzADOQuery(std::shared_ptr<Qvz::Data::TADOConnection> connection)
    : FConnection(std::move(connection)) {}

TQvzADOQuery::~TQvzADOQuery() = default;

void TQvzADOQuery::SetConnection(std::shared_ptr<Qvz::Data::TADOConnection> connection) {
  Close();
  FConnection = std::move(connection);
}

// Also forgets the update table, so SetUpdateTable has to follow it. A parameter whose name occurs
// in the new text too keeps its object and value, and references to it stay valid; the others are
// destroyed.
void TQvzADOQuery::SetSQL(const std::string& sql) {
  Close();
  FUpdateTable.clear();
  FKeyField.clear();
  FSQL = sql;
  FParsed = ParseParameters(sql);
  std::vector<std::unique_ptr<TParameter>> params;
  // Names holds one entry for each marker, repeats included: "A = :ID OR B = :ID" has two entries
  // but gets one parameter.
  for (const auto& name : FParsed.Names) {
    bool known = false;
    for (const auto& p : params)
      if (Qvz::SameText(p->Name(), name)) known = true;
    if (known) continue;
    std::unique_ptr<TParameter> kept;
    // Parameters already moved into the new list leave null pointers behind, hence the test of p.
    for (auto& p : FParams)
      if (p && Qvz::SameText(p->Name(), name)) kept = std::move(p);
    params.push_back(kept ? std::move(kept) : std::make_unique<TParameter>(name));
  }
  FParams = std::move(params);
}

void TQvzADOQuery::Add(const std::string& line) {
  // Goes through SetSQL, so each added line closes the query, parses the whole text again and
  // clears the update table.
  SetSQL(FSQL.empty() ? line : FSQL + "\n" + line);
}

TParameter& TQvzADOQuery::ParamByName(const std::string& name) {
  for (auto& p : FParams)
    if (Qvz::SameText(p->Name(), name)) return *p;
  throw EDatabaseError("Parameter '" + name + "' nicht gefunden");
}

void TQvzADOQuery::DeclareFieldType(const std::string& name, TFieldType type) {
  // Takes effect at the next Open. Neither Close nor SetSQL clears these declarations, so they
  // hold for later statements with a column of the same name.
  FDeclaredTypes[LowerCase(name)] = type;
}

// Drops the result and any change not posted, without writing it. SQL text, parameters, declared
// types and update table stay, so the query can be opened again.
void TQvzADOQuery::Close() {
  FCursor.reset();
  FStreamed = false;
  FRowsRead = 0;
  FActive = false;
  FState = TDataSetState::dsInactive;
  FOriginalRow.clear();
  FFieldNames.clear();
  FFieldTypes.clear();
  FRows.clear();
  FEmptyRow.clear();
  FRow = 0;
}

void TQvzADOQuery::Open() { Run(); }

// One pointer for each marker in the order of the text, so a parameter used twice appears twice.
// The pointers lead into FParams and hold only until the parameters are rebuilt.
std::vector<const TValue*> TQvzADOQuery::MarkerValues() {
  std::vector<const TValue*> values;
  values.reserve(FParsed.Names.size());
  for (const auto& name : FParsed.Names) values.push_back(&ParamByName(name).Value());
  return values;
}

void TQvzADOQuery::ApplyCommandTimeout() { FConnection->SetCommandTimeout(CommandTimeout); }

int TQvzADOQuery::ExecSQL() {
  Close();
  if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
  ApplyCommandTimeout();
  try {
    const auto values = MarkerValues();
    // A picture of an upload is bound where it lies in its parameter: the database library
    // would copy it first.
    const auto isBlob = [](const TValue* v) { return std::holds_alternative<TBlob>(*v); };
    // Borrowing works because the bytes lie in FParams, which stays untouched until Execute
    // returns, and the cursor is a temporary that does not outlive this statement.
    if (FConnection->IsEmbeddedSQLite() && std::any_of(values.begin(), values.end(), isBlob))
      return TSQLiteCursor(FConnection->SQLiteHandle(), FParsed.Text, values,
                           TSQLiteCursor::TBlobBinding::Borrowed)
          .Execute();
    Poco::Data::Statement st(FConnection->Session());
    st << FParsed.Text;
    for (const TValue* v : values) BindValue(st, *v, DatesAsText());
    return static_cast<int>(st.execute());
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(Qvz::Data::FailureText(e.displayText()));
  }
}

void TQvzADOQuery::Run() {
  Close();
  if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
  ApplyCommandTimeout();
  try {
    // Has to come before the statement, which may read the INFORMATION_SCHEMA mirror.
    FConnection->BeforeStatement(FParsed.Text);
    if (FConnection->IsEmbeddedSQLite())
      RunSQLite();
    else
      RunPoco();
  } catch (const Poco::Exception& e) {
    // A failure halfway may have left names, types or some rows; Close removes them, so that the
    // query does not look partly open.
    Close();
    throw EDatabaseError(Qvz::Data::FailureText(e.displayText()));
  } catch (...) {
    Close();
    throw;
  }
  FActive = true;
  FState = TDataSetState::dsBrowse;
  FRow = 0;
}

void TQvzADOQuery::RunSQLite() {
  FCursor =
      std::make_unique<TSQLiteCursor>(FConnection->SQLiteHandle(), FParsed.Text, MarkerValues());
  FFieldNames = FCursor->ColumnNames();
  const auto& natural = FCursor->NaturalTypes();
  for (std::size_t c = 0; c < FFieldNames.size(); ++c) {
    // A declared type wins over the one SQLite reports, and the lower-case key makes the match
    // independent of case.
    auto declared = FDeclaredTypes.find(LowerCase(FFieldNames[c]));
    FFieldTypes.push_back(declared != FDeclaredTypes.end() ? declared->second : natural[c]);
  }
  FEmptyRow.reserve(FFieldNames.size());
  for (std::size_t c = 0; c < FFieldNames.size(); ++c)
    FEmptyRow.emplace_back(FFieldNames[c], FFieldTypes[c]);
  // Only this path streams. Through POCO the rows are all loaded even when FUnidirectional is set,
  // so later checks ask FStreamed instead.
  if (FUnidirectional) {
    FStreamed = true;
    FRows.assign(1, FEmptyRow);
    StepCursor();
    return;
  }
  for (;;) {
    // Each row is read straight into a copy of the empty row, and the copy that finds no more data
    // is removed: three records mean four pushes and one pop.
    FRows.push_back(FEmptyRow);
    if (!FCursor->ReadRow(FRows.back(), FFieldTypes)) {
      FRows.pop_back();
      break;
    }
  }
  FCursor.reset();
}

void TQvzADOQuery::RunPoco() {
  Poco::Data::Statement st(FConnection->Session());
  st << FParsed.Text;
  for (const TValue* v : MarkerValues()) BindValue(st, *v, DatesAsText());
  st.execute();
  TPocoRows rows = ReadRows(st, [this](const std::string& name, TFieldType natural) {
    auto declared = FDeclaredTypes.find(LowerCase(name));
    return declared != FDeclaredTypes.end() ? declared->second : natural;
  });
  FFieldNames = std::move(rows.Names);
  FFieldTypes = std::move(rows.Kinds);
  FRows = std::move(rows.Rows);
  FEmptyRow = std::move(rows.EmptyRow);
}

// Overwrites the single row in FRows with the next record, so values of the previous one are gone
// after a step.
void TQvzADOQuery::StepCursor() {
  bool more = false;
  try {
    more = FCursor->ReadRow(FRows.front(), FFieldTypes);
  } catch (...) {
    // After a failed read the row may be half filled, so it is dropped together with the cursor.
    FCursor.reset();
    FRows.clear();
    throw;
  }
  if (more) {
    ++FRowsRead;
    return;
  }
  // At the end: the statement is done and the fields read as NULL.
  FCursor.reset();
  FRows.clear();
}

void TQvzADOQuery::First() {
  if (FStreamed) {
    // Allowed while the first row is still current (FRowsRead 1, cursor open) or when the result
    // was empty (FRowsRead 0). After a second row, or past the end of a single one, going back is
    // impossible.
    if (FRowsRead > 1 || (!FCursor && FRowsRead > 0)) throw EDatabaseError(kUnidirektional);
    return;
  }
  FRow = 0;
}

// Returns the field of the current row, so look it up again after moving. Of several columns with
// the same name the first is found; null means there is none.
TField* TQvzADOQuery::FindField(const std::string& name) {
  for (std::size_t i = 0; i < FFieldNames.size(); ++i)
    if (Qvz::SameText(FFieldNames[i], name)) return &CurrentField(i);
  return nullptr;
}

TField& TQvzADOQuery::FieldByName(const std::string& name) {
  if (TField* f = FindField(name)) return *f;
  throw EDatabaseError("Feld '" + name + "' nicht gefunden");
}

void TQvzADOQuery::ThrowFieldIndex() {
  throw Qvz::EListError("Listenindex überschreitet das Maximum");
}

// Expects the SQL text to be an INSERT and returns the identity of the new row. No result set is
// opened, so the query is closed afterwards.
std::int64_t TQvzADOQuery::ExecInsert() {
  Close();
  if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
  using namespace Poco::Data::Keywords;
  const auto& dialect = FConnection->Dialect();
  ApplyCommandTimeout();
  try {
    Poco::Data::Statement st(FConnection->Session());
    st << dialect.InsertWithIdentitySQL(FParsed.Text);
    for (const TValue* v : MarkerValues()) BindValue(st, *v, DatesAsText());
    st.execute();
    if (dialect.IdentityInInsertBatch()) return ReadIdentity(st);
    // The same session, right after the insert: the identity is this insert's.
    Poco::Data::Statement id(FConnection->Session());
    id << dialect.LastIdentitySQL();
    id.execute();
    return ReadIdentity(id);
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

// The names are only stored here; Post checks them when it builds its statement.
void TQvzADOQuery::SetUpdateTable(const std::string& table, const std::string& keyField) {
  FUpdateTable = table;
  FKeyField = keyField;
}

void TQvzADOQuery::Edit() {
  // A second call must not take a new snapshot, or the values changed so far would count as the
  // original ones.
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return;
  if (!FActive) throw EDatabaseError("Die Datenmenge ist geschlossen.");
  if (FStreamed) throw EDatabaseError(kUnidirektional);
  if (FRow >= FRows.size()) throw EDatabaseError("Kein Datensatz zum Bearbeiten vorhanden.");
  // The snapshot serves Cancel for restoring, and Post for finding the changed columns and the old
  // key.
  FOriginalRow = FRows[FRow];
  FState = TDataSetState::dsEdit;
}

void TQvzADOQuery::Append() {
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    throw EDatabaseError("Die Datenmenge ist bereits im Bearbeitungs- oder Einfügemodus.");
  if (!FActive) throw EDatabaseError("Die Datenmenge ist geschlossen.");
  if (FStreamed) throw EDatabaseError(kUnidirektional);
  // Remembered so that Cancel can return to the row that was current before.
  FRowBeforeAppend = FRow;
  FOriginalRow = FEmptyRow;
  FRows.push_back(FEmptyRow);
  FRow = FRows.size() - 1;
  FState = TDataSetState::dsInsert;
}

void TQvzADOQuery::Cancel() {
  if (FState == TDataSetState::dsEdit) {
    FRows[FRow] = FOriginalRow;
  } else if (FState == TDataSetState::dsInsert) {
    // Append put the new row at the end, so removing the last one is enough.
    FRows.pop_back();
    FRow = FRowBeforeAppend;
  } else {
    return;
  }
  FOriginalRow.clear();
  FState = TDataSetState::dsBrowse;
}

// Writes the current row and returns to browsing. If it throws, the state and the snapshot stay,
// so the caller can correct the values and post again, or cancel.
void TQvzADOQuery::Post() {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    throw EDatabaseError("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus.");
  if (FUpdateTable.empty())
    throw EDatabaseError("Für die Datenmenge ist keine Tabelle zum Speichern angegeben.");
  const bool inserting = FState == TDataSetState::dsInsert;
  std::vector<TField>& row = FRows[FRow];
  std::optional<std::size_t> key;
  for (std::size_t c = 0; c < FFieldNames.size(); ++c)
    if (Qvz::SameText(FFieldNames[c], FKeyField)) key = c;
  // The key column has to be part of the result, since the update finds its row by it and an
  // insert stores the new identity in it.
  if (!key) throw EDatabaseError("Feld '" + FKeyField + "' nicht gefunden");

  std::vector<std::size_t> columns;
  for (std::size_t c = 0; c < row.size(); ++c) {
    // An insert leaves out NULL fields, so that the table's defaults apply; an update takes only
    // fields that differ from the snapshot.
    if (inserting ? !row[c].IsNull() : !SameValue(row[c].Value(), FOriginalRow[c].Value()))
      columns.push_back(c);
  }
  const std::string table = QuoteIdentifier(FUpdateTable);
  std::string sql;
  if (inserting) {
    // A column list cannot be empty, so a row without values needs this form.
    if (columns.empty()) {
      sql = "INSERT INTO " + table + " DEFAULT VALUES";
    } else {
      std::string names, markers;
      for (std::size_t c : columns) {
        names += (names.empty() ? "" : ", ") + QuoteIdentifier(FFieldNames[c]);
        markers += markers.empty() ? "?" : ", ?";
      }
      sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + markers + ")";
    }
  } else if (!columns.empty()) {
    std::string sets;
    for (std::size_t c : columns)
      sets += (sets.empty() ? "" : ", ") + QuoteIdentifier(FFieldNames[c]) + " = ?";
    // If only Name changed in table T with key ID, this gives "UPDATE [T] SET [Name] = ? WHERE
    // [ID] = ?".
    sql = "UPDATE " + table + " SET " + sets + " WHERE " + QuoteIdentifier(FFieldNames[*key]) +
          " = ?";
  }

  // An edit that changed nothing has no statement and ends without touching the database.
  if (!sql.empty()) {
    if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
    const auto& dialect = FConnection->Dialect();
    const bool datesAsText = DatesAsText();
    ApplyCommandTimeout();
    try {
      Poco::Data::Statement st(FConnection->Session());
      st << (inserting ? dialect.InsertWithIdentitySQL(sql) : dialect.UpdateWithRowCountSQL(sql));
      for (std::size_t c : columns) BindValue(st, row[c].Value(), datesAsText);
      // Bound last, because its marker stands last. The old key is used, so that the row is still
      // found when the key itself was changed.
      if (!inserting) BindValue(st, FOriginalRow[*key].Value(), datesAsText);
      st.execute();
      // The identity or row count of this very statement: in its batch, or right after it
      // on the same session.
      std::int64_t answer = 0;
      // ReadIdentity serves for both numbers: the new identity after an insert, the row count
      // after an update.
      if (dialect.IdentityInInsertBatch()) {
        answer = ReadIdentity(st);
      } else {
        Poco::Data::Statement next(FConnection->Session());
        next << (inserting ? dialect.LastIdentitySQL() : dialect.RowCountSQL());
        next.execute();
        answer = ReadIdentity(next);
      }
      if (inserting) {
        // A key the caller set is kept. Apart from the key nothing is read back, so defaults
        // filled in by the database show only after the query is opened again.
        if (row[*key].IsNull()) row[*key].SetAsInteger(answer);
      } else if (answer == 0) {
        // No row carries the old key any more, for instance because it was deleted meanwhile.
        throw EDatabaseError("Der zu ändernde Datensatz wurde nicht gefunden.");
      }
    } catch (const Poco::Exception& e) {
      throw EDatabaseError(e.displayText());
    }
  }
  FOriginalRow.clear();
  FState = TDataSetState::dsBrowse;
}

}  // namespace QvzADODatabase
