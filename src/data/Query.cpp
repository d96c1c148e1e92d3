#include "data/Query.h"

#include <Poco/Data/Column.h>
#include <Poco/Data/LOB.h>
#include <Poco/Data/RecordSet.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/String.h>
#include <sqlite3.h>
#include <Poco/Data/Statement.h>
#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/UnicodeConverter.h>

#include <cmath>
#include <deque>

#include "base/Exceptions.h"
#include "expression/EvalAusdruck.h"
#include "expression/EvalRow.h"
#include "base/Regional.h"
#include "rest/Http.h"

namespace QvzADODatabase {
namespace {

using Qvz::EConvertError;
using Qvz::EDatabaseError;
using Qvz::Rest::LowerCase;

const char* const kUnidirektional =
    "Operation bei einer unidirektionalen Datenmenge nicht zulässig.";

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

TFieldType TypeOf(Poco::Data::MetaColumn::ColumnDataType t) {
  using MC = Poco::Data::MetaColumn;
  switch (t) {
    case MC::FDT_BOOL: return TFieldType::ftBoolean;
    case MC::FDT_INT8:
    case MC::FDT_UINT8:
    case MC::FDT_INT16:
    case MC::FDT_UINT16:
    case MC::FDT_INT32:
    case MC::FDT_UINT32:
    case MC::FDT_INT64:
    case MC::FDT_UINT64: return TFieldType::ftInteger;
    case MC::FDT_FLOAT:
    case MC::FDT_DOUBLE: return TFieldType::ftFloat;
    case MC::FDT_STRING:
    case MC::FDT_WSTRING: return TFieldType::ftString;
    case MC::FDT_BLOB:
    case MC::FDT_CLOB: return TFieldType::ftBlob;
    case MC::FDT_DATE:
    case MC::FDT_TIME:
    case MC::FDT_TIMESTAMP: return TFieldType::ftDateTime;
    default: return TFieldType::ftUnknown;
  }
}

TDateTime FromPoco(const Poco::DateTime& d) {
  Qvz::TDateParts p{d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second(),
                    d.millisecond()};
  return Qvz::EncodeDateTime(p);
}

Poco::DateTime ToPoco(TDateTime v) {
  const auto p = Qvz::DecodeDateTime(v);
  return Poco::DateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
}

// Text of a database value as SQLite or a driver may hold it.
std::optional<TDateTime> DateFromText(const std::string& text) {
  if (auto v = Qvz::TryFromSqlText(text)) return v;
  return Qvz::TryStrToDateTime(text);
}

// Converts a value read from the database into the field's kind.
TValue ReadValue(const Poco::Dynamic::Var& var, Poco::Data::MetaColumn::ColumnDataType type) {
  using MC = Poco::Data::MetaColumn;
  if (var.isEmpty()) return std::monostate{};
  switch (type) {
    case MC::FDT_BOOL: return var.convert<bool>();
    case MC::FDT_INT8:
    case MC::FDT_UINT8:
    case MC::FDT_INT16:
    case MC::FDT_UINT16:
    case MC::FDT_INT32:
    case MC::FDT_UINT32:
    case MC::FDT_INT64:
    case MC::FDT_UINT64: return var.convert<Poco::Int64>();
    case MC::FDT_FLOAT:
    case MC::FDT_DOUBLE: return var.convert<double>();
    case MC::FDT_BLOB: {
      const auto& blob = var.extract<Poco::Data::BLOB>();
      return TBlob{std::string(reinterpret_cast<const char*>(blob.rawContent()), blob.size())};
    }
    case MC::FDT_CLOB: {
      const auto& clob = var.extract<Poco::Data::CLOB>();
      return std::string(clob.rawContent(), clob.size());
    }
    case MC::FDT_DATE:
    case MC::FDT_TIME:
    case MC::FDT_TIMESTAMP:
      if (var.type() == typeid(Poco::DateTime)) return FromPoco(var.extract<Poco::DateTime>());
      if (var.type() == typeid(Poco::Data::Date)) {
        const auto& d = var.extract<Poco::Data::Date>();
        return Qvz::EncodeDate(d.year(), d.month(), d.day());
      }
      if (var.type() == typeid(Poco::Data::Time)) {
        const auto& t = var.extract<Poco::Data::Time>();
        return Qvz::EncodeTime(t.hour(), t.minute(), t.second(), 0);
      }
      return FromPoco(var.convert<Poco::DateTime>());
    case MC::FDT_WSTRING:
      if (var.type() == typeid(Poco::UTF16String)) {
        std::string out;
        Poco::UnicodeConverter::convert(var.extract<Poco::UTF16String>(), out);
        return out;
      }
      return var.convert<std::string>();
    default: return var.convert<std::string>();
  }
}

// Reads one column straight from the statement's internal storage, without a Dynamic::Var
// per value. False when the column is not held as a deque of T (another connector or
// storage), then the caller reads it value by value.
template <class T, class Convert>
bool ReadColumnTyped(const Poco::Data::RecordSet& rs, std::size_t col,
                     std::vector<std::vector<TField>>& rows, Convert convert) {
  const Poco::Data::Column<std::deque<T>>* column = nullptr;
  try {
    column = &rs.column<std::deque<T>>(col);
  } catch (const Poco::BadCastException&) {
    return false;
  }
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (!rs.isNull(col, r)) rows[r][col].SetValue(convert(column->value(r)));
  return true;
}

// The typed read for the kinds the connectors store as plain values; false for the rest.
bool ReadColumnFast(const Poco::Data::RecordSet& rs, std::size_t col,
                    Poco::Data::MetaColumn::ColumnDataType type,
                    std::vector<std::vector<TField>>& rows) {
  using MC = Poco::Data::MetaColumn;
  switch (type) {
    case MC::FDT_STRING:
      return ReadColumnTyped<std::string>(rs, col, rows,
                                          [](const std::string& v) { return TValue{v}; });
    case MC::FDT_INT32:
      return ReadColumnTyped<Poco::Int32>(
          rs, col, rows, [](Poco::Int32 v) { return TValue{static_cast<std::int64_t>(v)}; });
    case MC::FDT_INT64:
      return ReadColumnTyped<Poco::Int64>(
          rs, col, rows, [](Poco::Int64 v) { return TValue{static_cast<std::int64_t>(v)}; });
    case MC::FDT_DOUBLE:
      return ReadColumnTyped<double>(rs, col, rows, [](double v) { return TValue{v}; });
    default:
      return false;
  }
}

// A value as the kind its owner declared for the column.
TValue Coerce(const TValue& v, TFieldType type) {
  if (std::holds_alternative<std::monostate>(v)) return v;
  TField f("", TFieldType::ftUnknown);
  f.SetValue(v);
  switch (type) {
    case TFieldType::ftInteger: return f.AsLargeInt();
    case TFieldType::ftFloat: return f.AsFloat();
    case TFieldType::ftBoolean: return f.AsBoolean();
    case TFieldType::ftDateTime: return f.AsDateTime();
    case TFieldType::ftString: return f.AsString();
    case TFieldType::ftBlob: return TBlob{f.AsBytes()};
    default: return v;
  }
}

// Binds one value; SQLite holds date-times as text in its own sortable form.
void BindValue(Poco::Data::Statement& st, const TValue& v, bool sqliteDates) {
  using namespace Poco::Data::Keywords;
  std::visit(
      [&](const auto& x) {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          st.addBind(use(Poco::Data::Keywords::null));
        else if constexpr (std::is_same_v<V, std::int64_t>)
          st.addBind(bind(static_cast<Poco::Int64>(x)));
        else if constexpr (std::is_same_v<V, double>)
          st.addBind(bind(x));
        else if constexpr (std::is_same_v<V, std::string>)
          st.addBind(bind(x));
        else if constexpr (std::is_same_v<V, bool>)
          st.addBind(bind(x));
        else if constexpr (std::is_same_v<V, TDateTime>) {
          if (sqliteDates)
            st.addBind(bind(Qvz::ToSqlText(x)));
          else
            st.addBind(bind(ToPoco(x)));
        } else {
          Poco::Data::BLOB blob(reinterpret_cast<const unsigned char*>(x.Bytes.data()),
                                x.Bytes.size());
          st.addBind(bind(blob));
        }
      },
      v);
}

bool SameValue(const TValue& a, const TValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<TBlob>(&a)) return x->Bytes == std::get<TBlob>(b).Bytes;
  return std::visit(
      [&](const auto& x) -> bool {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, TBlob>)
          return false;
        else
          return x == std::get<V>(b);
      },
      a);
}

// Table and column names go into the statement text; only plain identifiers are taken.
std::string QuoteIdentifier(const std::string& name) {
  if (name.empty() || !IsIdentStart(name[0]))
    throw EDatabaseError("Ungültiger Name '" + name + "'");
  for (char c : name)
    if (!IsIdentChar(c)) throw EDatabaseError("Ungültiger Name '" + name + "'");
  return "[" + name + "]";
}

}  // namespace

TParsedSQL ParseParameters(const std::string& sql) {
  TParsedSQL out;
  out.Text.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
      const char close = c == '[' ? ']' : c;
      out.Text += c;
      ++i;
      while (i < sql.size()) {
        out.Text += sql[i];
        if (sql[i] == close) {
          // A doubled quote stays inside the literal.
          if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
            out.Text += sql[++i];
            ++i;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      continue;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t end = sql.find('\n', i);
      const size_t stop = end == std::string::npos ? sql.size() : end;
      out.Text.append(sql, i, stop - i);
      i = stop;
      continue;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? sql.size() : end + 2;
      out.Text.append(sql, i, stop - i);
      i = stop;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      out.Text += "::";
      i += 2;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() && IsIdentStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < sql.size() && IsIdentChar(sql[j])) ++j;
      out.Names.push_back(sql.substr(i + 1, j - i - 1));
      out.Text += '?';
      i = j;
      continue;
    }
    out.Text += c;
    ++i;
  }
  return out;
}

std::string TField::AsString() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return "";
        else if constexpr (std::is_same_v<V, std::int64_t>) return std::to_string(v);
        else if constexpr (std::is_same_v<V, double>) return Qvz::FloatToStr(v);
        else if constexpr (std::is_same_v<V, std::string>) return v;
        else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
        else if constexpr (std::is_same_v<V, TDateTime>) return Qvz::DateTimeToStr(v);
        else return v.Bytes;
      },
      FValue);
}

std::int64_t TField::AsLargeInt() const {
  return std::visit(
      [this](const auto& v) -> std::int64_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return 0;
        else if constexpr (std::is_same_v<V, std::int64_t>) return v;
        else if constexpr (std::is_same_v<V, double>) return static_cast<std::int64_t>(std::llround(v));
        else if constexpr (std::is_same_v<V, bool>) return v ? 1 : 0;
        else if constexpr (std::is_same_v<V, TDateTime>) return static_cast<std::int64_t>(v.Value);
        else {
          const std::string text = AsString();
          std::int64_t out = 0;
          size_t i = 0;
          std::string t = text;
          while (!t.empty() && t.back() == ' ') t.pop_back();
          while (i < t.size() && t[i] == ' ') ++i;
          bool neg = false;
          if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
          if (i >= t.size()) throw EConvertError("'" + text + "' ist kein gültiger Integerwert");
          for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9')
              throw EConvertError("'" + text + "' ist kein gültiger Integerwert");
            out = out * 10 + (t[i] - '0');
          }
          return neg ? -out : out;
        }
      },
      FValue);
}

double TField::AsFloat() const {
  return std::visit(
      [this](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return 0;
        else if constexpr (std::is_same_v<V, std::int64_t>) return static_cast<double>(v);
        else if constexpr (std::is_same_v<V, double>) return v;
        else if constexpr (std::is_same_v<V, bool>) return v ? 1 : 0;
        else if constexpr (std::is_same_v<V, TDateTime>) return v.Value;
        else {
          const std::string text = AsString();
          if (auto v = Qvz::TryStrToFloat(text)) return *v;
          double d = 0;
          // Drivers hand computed numbers over as text with a decimal point.
          std::string dotted = text;
          char* end = nullptr;
          d = std::strtod(dotted.c_str(), &end);
          if (!dotted.empty() && end == dotted.c_str() + dotted.size()) return d;
          throw EConvertError("'" + text + "' ist kein gültiger Gleitkommawert");
        }
      },
      FValue);
}

bool TField::AsBoolean() const {
  return std::visit(
      [this](const auto& v) -> bool {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return false;
        else if constexpr (std::is_same_v<V, std::int64_t>) return v != 0;
        else if constexpr (std::is_same_v<V, double>) return v != 0;
        else if constexpr (std::is_same_v<V, bool>) return v;
        else if constexpr (std::is_same_v<V, TDateTime>) return v.Value != 0;
        else {
          const std::string text = AsString();
          if (Qvz::Rest::SameText(text, "true") || text == "1" || text == "-1") return true;
          if (Qvz::Rest::SameText(text, "false") || text == "0" || text.empty()) return false;
          throw EConvertError("'" + text + "' ist kein gültiger Boolescher Wert");
        }
      },
      FValue);
}

TDateTime TField::AsDateTime() const {
  return std::visit(
      [this](const auto& v) -> TDateTime {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return TDateTime(0);
        else if constexpr (std::is_same_v<V, std::int64_t>) return TDateTime(static_cast<double>(v));
        else if constexpr (std::is_same_v<V, double>) return TDateTime(v);
        else if constexpr (std::is_same_v<V, bool>) return TDateTime(v ? 1 : 0);
        else if constexpr (std::is_same_v<V, TDateTime>) return v;
        else {
          const std::string text = AsString();
          if (auto d = DateFromText(text)) return *d;
          throw EConvertError("'" + text + "' ist kein gültiges Datum");
        }
      },
      FValue);
}

std::string TField::AsBytes() const {
  if (const auto* b = std::get_if<TBlob>(&FValue)) return b->Bytes;
  return AsString();
}

TQvzADOQuery::TQvzADOQuery(std::shared_ptr<Qvz::Data::TADOConnection> connection)
    : FConnection(std::move(connection)) {}

TQvzADOQuery::~TQvzADOQuery() = default;

void TQvzADOQuery::SetConnection(std::shared_ptr<Qvz::Data::TADOConnection> connection) {
  Close();
  FConnection = std::move(connection);
}

void TQvzADOQuery::SetSQL(const std::string& sql) {
  Close();
  FUpdateTable.clear();
  FKeyField.clear();
  FSQL = sql;
  FParsed = ParseParameters(sql);
  std::vector<std::unique_ptr<TParameter>> params;
  for (const auto& name : FParsed.Names) {
    bool known = false;
    for (const auto& p : params)
      if (Qvz::Rest::SameText(p->Name(), name)) known = true;
    if (known) continue;
    std::unique_ptr<TParameter> kept;
    for (auto& p : FParams)
      if (p && Qvz::Rest::SameText(p->Name(), name)) kept = std::move(p);
    params.push_back(kept ? std::move(kept) : std::make_unique<TParameter>(name));
  }
  FParams = std::move(params);
}

void TQvzADOQuery::Add(const std::string& line) { SetSQL(FSQL.empty() ? line : FSQL + "\n" + line); }

TParameter& TQvzADOQuery::ParamByName(const std::string& name) {
  for (auto& p : FParams)
    if (Qvz::Rest::SameText(p->Name(), name)) return *p;
  throw EDatabaseError("Parameter '" + name + "' nicht gefunden");
}

void TQvzADOQuery::DeclareFieldType(const std::string& name, TFieldType type) {
  FDeclaredTypes[LowerCase(name)] = type;
}

void TQvzADOQuery::Close() {
  FCursor.reset();
  FStreamed = false;
  FRowsRead = 0;
  FNaturalTypes.clear();
  FActive = false;
  FState = TDataSetState::dsInactive;
  FOriginalRow.clear();
  FFieldNames.clear();
  FFieldTypes.clear();
  FRows.clear();
  FEmptyRow.clear();
  FRow = 0;
}

void TQvzADOQuery::Open() { Run(true); }

void TQvzADOQuery::BindAll(Poco::Data::Statement& st) {
  const bool sqliteDates = FConnection->Dialect().IsSQLite();
  for (const auto& name : FParsed.Names) BindValue(st, ParamByName(name).Value(), sqliteDates);
}

int TQvzADOQuery::ExecSQL() {
  Close();
  if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
  using namespace Poco::Data::Keywords;
  try {
    Poco::Data::Statement st(FConnection->Session());
    st << FParsed.Text;
    BindAll(st);
    return static_cast<int>(st.execute());
  } catch (const Poco::Exception& e) {
    throw EDatabaseError(e.displayText());
  }
}

namespace {

// The kind of a column from the type SQLite's table declares for it; a computed column
// declares none and reads as text, as through the other sessions.
TFieldType DeclaredKind(const char* decl) {
  if (!decl) return TFieldType::ftString;
  const std::string t = LowerCase(decl);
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
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
  };
  const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  switch (kind) {
    case TFieldType::ftInteger:
      if (number) return static_cast<std::int64_t>(sqlite3_column_int64(stmt, c));
      return text();
    case TFieldType::ftFloat:
      if (number) return sqlite3_column_double(stmt, c);
      return text();
    case TFieldType::ftBoolean:
      if (number) return sqlite3_column_int64(stmt, c) != 0;
      return text();
    case TFieldType::ftDateTime:
      if (storage == SQLITE_TEXT)
        if (auto d = Qvz::TryFromSqlText(text())) return *d;
      return text();
    case TFieldType::ftBlob: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
      return TBlob{std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))};
    }
    default: return text();
  }
}

}  // namespace

// The embedded database is read through SQLite itself: the generic record set costs several
// times the statement's own work, which shows in the start-up load of the catalogue.
void TQvzADOQuery::RunSQLite(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, FParsed.Text.c_str(), static_cast<int>(FParsed.Text.size()), &stmt,
                         nullptr) != SQLITE_OK)
    throw EDatabaseError(std::string("Ungültige SQL-Anweisung: ") + sqlite3_errmsg(db));
  FCursor.reset(stmt);
  int index = 1;
  for (const auto& name : FParsed.Names) {
    const TValue& v = ParamByName(name).Value();
    std::visit(
        [&](const auto& x) {
          using V = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<V, std::monostate>) sqlite3_bind_null(stmt, index);
          else if constexpr (std::is_same_v<V, std::int64_t>) sqlite3_bind_int64(stmt, index, x);
          else if constexpr (std::is_same_v<V, double>) sqlite3_bind_double(stmt, index, x);
          else if constexpr (std::is_same_v<V, std::string>)
            sqlite3_bind_text(stmt, index, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
          else if constexpr (std::is_same_v<V, bool>) sqlite3_bind_int(stmt, index, x ? 1 : 0);
          else if constexpr (std::is_same_v<V, TDateTime>) {
            const std::string t = Qvz::ToSqlText(x);
            sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
          } else {
            sqlite3_bind_blob(stmt, index, x.Bytes.data(), static_cast<int>(x.Bytes.size()),
                              SQLITE_TRANSIENT);
          }
        },
        v);
    ++index;
  }
  const int cols = sqlite3_column_count(stmt);
  for (int c = 0; c < cols; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    FFieldNames.emplace_back(name ? name : "");
    FNaturalTypes.push_back(DeclaredKind(sqlite3_column_decltype(stmt, c)));
    auto declared = FDeclaredTypes.find(LowerCase(FFieldNames.back()));
    FFieldTypes.push_back(declared != FDeclaredTypes.end() ? declared->second
                                                           : FNaturalTypes.back());
  }
  FEmptyRow.reserve(static_cast<std::size_t>(cols));
  for (int c = 0; c < cols; ++c) FEmptyRow.emplace_back(FFieldNames[c], FFieldTypes[c]);
  if (FUnidirectional) {
    FStreamed = true;
    FRows.assign(1, FEmptyRow);
    StepCursor();
    return;
  }
  for (;;) {
    FRows.push_back(FEmptyRow);
    if (!ReadSQLiteRow(FRows.back())) {
      FRows.pop_back();
      break;
    }
  }
  FCursor.reset();
}

// Steps the open statement and reads its row into the given fields; false at the end.
bool TQvzADOQuery::ReadSQLiteRow(std::vector<TField>& row) {
  sqlite3_stmt* stmt = FCursor.get();
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW)
    throw EDatabaseError(std::string("SQL-Fehler: ") + sqlite3_errmsg(sqlite3_db_handle(stmt)));
  const int cols = static_cast<int>(row.size());
  for (int c = 0; c < cols; ++c) {
    const TFieldType natural = FNaturalTypes[c];
    const int storage = sqlite3_column_type(stmt, c);
    if (FFieldTypes[c] == natural) {
      // The common cases, read without a temporary; a text goes into the field's own buffer.
      if (storage == SQLITE_TEXT &&
          (natural == TFieldType::ftString || natural == TFieldType::ftUnknown)) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row[c].AssignText(std::string_view(
            p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
        continue;
      }
      if (storage == SQLITE_INTEGER && natural == TFieldType::ftInteger) {
        row[c].SetAsInteger(sqlite3_column_int64(stmt, c));
        continue;
      }
    }
    TValue v = ReadSQLiteColumn(stmt, c, natural, storage);
    if (FFieldTypes[c] != natural) v = Coerce(v, FFieldTypes[c]);
    row[c].SetValue(std::move(v));
  }
  return true;
}

void TQvzADOQuery::StepCursor() {
  bool more = false;
  try {
    more = ReadSQLiteRow(FRows.front());
  } catch (...) {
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

void TQvzADOQuery::TStatementCloser::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

void TQvzADOQuery::First() {
  if (FStreamed) {
    if (FRowsRead > 1 || (!FCursor && FRowsRead > 0))
      throw EDatabaseError(kUnidirektional);
    return;
  }
  FRow = 0;
}

void TQvzADOQuery::Run(bool withRows) {
  (void)withRows;
  Close();
  if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
  using namespace Poco::Data::Keywords;
  if (Poco::icompare(FConnection->Session().connector(), "sqlite") == 0) {
    try {
      RunSQLite(Poco::Data::SQLite::Utility::dbHandle(FConnection->Session()));
    } catch (...) {
      Close();
      throw;
    }
    FActive = true;
    FState = TDataSetState::dsBrowse;
    FRow = 0;
    return;
  }
  try {
    Poco::Data::Statement st(FConnection->Session());
    st << FParsed.Text;
    BindAll(st);
    st.execute();
    Poco::Data::RecordSet rs(st);
    const std::size_t cols = rs.columnCount();
    std::vector<Poco::Data::MetaColumn::ColumnDataType> pocoTypes;
    for (std::size_t c = 0; c < cols; ++c) {
      FFieldNames.push_back(rs.columnName(c));
      pocoTypes.push_back(rs.columnType(c));
      auto declared = FDeclaredTypes.find(LowerCase(rs.columnName(c)));
      FFieldTypes.push_back(declared != FDeclaredTypes.end() ? declared->second
                                                             : TypeOf(rs.columnType(c)));
    }
    FEmptyRow.reserve(cols);
    for (std::size_t c = 0; c < cols; ++c) FEmptyRow.emplace_back(FFieldNames[c], FFieldTypes[c]);
    // Rows of NULL fields first, then filled column by column.
    FRows.assign(rs.rowCount(), FEmptyRow);
    for (std::size_t c = 0; c < cols; ++c) {
      const bool coerce = FFieldTypes[c] != TypeOf(pocoTypes[c]);
      if (!coerce && ReadColumnFast(rs, c, pocoTypes[c], FRows)) continue;
      for (std::size_t r = 0; r < FRows.size(); ++r) {
        if (rs.isNull(c, r)) continue;
        TValue v = ReadValue(rs.value(c, r), pocoTypes[c]);
        if (coerce) v = Coerce(v, FFieldTypes[c]);
        FRows[r][c].SetValue(std::move(v));
      }
    }
  } catch (const Poco::Exception& e) {
    Close();
    throw EDatabaseError(e.displayText());
  }
  FActive = true;
  FState = TDataSetState::dsBrowse;
  FRow = 0;
}

TField* TQvzADOQuery::FindField(const std::string& name) {
  for (std::size_t i = 0; i < FFieldNames.size(); ++i)
    if (Qvz::Rest::SameText(FFieldNames[i], name)) return &CurrentField(i);
  return nullptr;
}

TField& TQvzADOQuery::FieldByName(const std::string& name) {
  if (TField* f = FindField(name)) return *f;
  throw EDatabaseError("Feld '" + name + "' nicht gefunden");
}

void TQvzADOQuery::ThrowFieldIndex() {
  throw Qvz::EListError("Listenindex überschreitet das Maximum");
}

std::int64_t TQvzADOQuery::ReadIdentity(Poco::Data::Statement& st) {
  Poco::Data::RecordSet rs(st);
  if (rs.rowCount() < 1 || rs.columnCount() < 1 || rs.isNull(0, 0))
    throw EDatabaseError("Die Datenbank hat keinen Wert geliefert.");
  const Poco::Dynamic::Var v = rs.value(0, 0);
  if (v.isString()) {
    // SCOPE_IDENTITY() is a decimal; some drivers hand it over as text.
    TField f("ID", TFieldType::ftString);
    f.SetValue(v.convert<std::string>());
    return static_cast<std::int64_t>(std::llround(f.AsFloat()));
  }
  return static_cast<std::int64_t>(std::llround(v.convert<double>()));
}

std::int64_t TQvzADOQuery::ExecInsert() {
  Close();
  if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
  using namespace Poco::Data::Keywords;
  const auto& dialect = FConnection->Dialect();
  try {
    Poco::Data::Statement st(FConnection->Session());
    st << dialect.InsertWithIdentitySQL(FParsed.Text);
    BindAll(st);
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

void TQvzADOQuery::SetUpdateTable(const std::string& table, const std::string& keyField) {
  FUpdateTable = table;
  FKeyField = keyField;
}

void TQvzADOQuery::Edit() {
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return;
  if (!FActive) throw EDatabaseError("Die Datenmenge ist geschlossen.");
  if (FStreamed)
    throw EDatabaseError(kUnidirektional);
  if (FRow >= FRows.size()) throw EDatabaseError("Kein Datensatz zum Bearbeiten vorhanden.");
  FOriginalRow = FRows[FRow];
  FState = TDataSetState::dsEdit;
}

void TQvzADOQuery::Append() {
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    throw EDatabaseError("Die Datenmenge ist bereits im Bearbeitungs- oder Einfügemodus.");
  if (!FActive) throw EDatabaseError("Die Datenmenge ist geschlossen.");
  if (FStreamed)
    throw EDatabaseError(kUnidirektional);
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
    FRows.pop_back();
    FRow = FRowBeforeAppend;
  } else {
    return;
  }
  FOriginalRow.clear();
  FState = TDataSetState::dsBrowse;
}

void TQvzADOQuery::Post() {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    throw EDatabaseError("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus.");
  if (FUpdateTable.empty())
    throw EDatabaseError("Für die Datenmenge ist keine Tabelle zum Speichern angegeben.");
  const bool inserting = FState == TDataSetState::dsInsert;
  std::vector<TField>& row = FRows[FRow];
  std::optional<std::size_t> key;
  for (std::size_t c = 0; c < FFieldNames.size(); ++c)
    if (Qvz::Rest::SameText(FFieldNames[c], FKeyField)) key = c;
  if (!key) throw EDatabaseError("Feld '" + FKeyField + "' nicht gefunden");

  std::vector<std::size_t> columns;
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (inserting ? !row[c].IsNull() : !SameValue(row[c].Value(), FOriginalRow[c].Value()))
      columns.push_back(c);
  }
  const std::string table = QuoteIdentifier(FUpdateTable);
  std::string sql;
  if (inserting) {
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
    sql = "UPDATE " + table + " SET " + sets + " WHERE " + QuoteIdentifier(FFieldNames[*key]) +
          " = ?";
  }

  if (!sql.empty()) {
    if (!FConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
    const auto& dialect = FConnection->Dialect();
    const bool sqliteDates = dialect.IsSQLite();
    try {
      Poco::Data::Statement st(FConnection->Session());
      st << (inserting ? dialect.InsertWithIdentitySQL(sql) : dialect.UpdateWithRowCountSQL(sql));
      for (std::size_t c : columns) BindValue(st, row[c].Value(), sqliteDates);
      if (!inserting) BindValue(st, FOriginalRow[*key].Value(), sqliteDates);
      st.execute();
      // The identity or row count of this very statement: in its batch, or right after it
      // on the same session.
      std::int64_t answer = 0;
      if (dialect.IdentityInInsertBatch()) {
        answer = ReadIdentity(st);
      } else {
        Poco::Data::Statement next(FConnection->Session());
        next << (inserting ? dialect.LastIdentitySQL() : dialect.RowCountSQL());
        next.execute();
        answer = ReadIdentity(next);
      }
      if (inserting) {
        if (row[*key].IsNull()) row[*key].SetAsInteger(answer);
      } else if (answer == 0) {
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
