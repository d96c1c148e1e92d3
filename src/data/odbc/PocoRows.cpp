/*
 * Moves values between Poco statements and the query's own fields. BindValue appends one parameter
 * to a statement before it runs; ReadRows and ReadIdentity take the result of one that has run.
 * ReadRows first settles each column's name and kind, lays out rows of NULL fields and then fills
 * them column by column, by a typed read where the storage allows it and value by value otherwise.
 */
#include "data/odbc/PocoRows.h"

#include <Poco/Data/Column.h>
#include <Poco/Data/LOB.h>
#include <Poco/Data/RecordSet.h>
#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/UnicodeConverter.h>

#include <cmath>
#include <deque>

#include "base/Exceptions.h"

namespace QvzADODatabase {
namespace {

// Integer widths and signedness collapse into ftInteger. ReadRows uses the result twice: as the
// proposal it hands to kindOf, and to detect that kindOf chose something else.
TFieldType TypeOf(Poco::Data::MetaColumn::ColumnDataType t) {
  using MC = Poco::Data::MetaColumn;
  switch (t) {
    case MC::FDT_BOOL:
      return TFieldType::ftBoolean;
    case MC::FDT_INT8:
    case MC::FDT_UINT8:
    case MC::FDT_INT16:
    case MC::FDT_UINT16:
    case MC::FDT_INT32:
    case MC::FDT_UINT32:
    case MC::FDT_INT64:
    case MC::FDT_UINT64:
      return TFieldType::ftInteger;
    case MC::FDT_FLOAT:
    case MC::FDT_DOUBLE:
      return TFieldType::ftFloat;
    case MC::FDT_STRING:
    case MC::FDT_WSTRING:
      return TFieldType::ftString;
    case MC::FDT_BLOB:
    case MC::FDT_CLOB:
      return TFieldType::ftBlob;
    case MC::FDT_DATE:
    case MC::FDT_TIME:
    case MC::FDT_TIMESTAMP:
      return TFieldType::ftDateTime;
    default:
      return TFieldType::ftUnknown;
  }
}

// Milliseconds are the finest part carried over; Poco's microseconds are dropped.
TDateTime FromPoco(const Poco::DateTime& d) {
  Qvz::TDateParts p{d.year(),   d.month(),  d.day(),        d.hour(),
                    d.minute(), d.second(), d.millisecond()};
  return Qvz::EncodeDateTime(p);
}

Poco::DateTime ToPoco(TDateTime v) {
  const auto p = Qvz::DecodeDateTime(v);
  return Poco::DateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
}

// Converts a value read from the database into the field's kind.
TValue ReadValue(const Poco::Dynamic::Var& var, Poco::Data::MetaColumn::ColumnDataType type) {
  using MC = Poco::Data::MetaColumn;
  // An empty Var is the NULL value; converting it would throw.
  if (var.isEmpty()) return std::monostate{};
  switch (type) {
    case MC::FDT_BOOL:
      return var.convert<bool>();
    case MC::FDT_INT8:
    case MC::FDT_UINT8:
    case MC::FDT_INT16:
    case MC::FDT_UINT16:
    case MC::FDT_INT32:
    case MC::FDT_UINT32:
    case MC::FDT_INT64:
    case MC::FDT_UINT64:
      // One signed 64-bit type holds all widths; an unsigned value above its maximum makes convert
      // throw instead of wrapping.
      return var.convert<Poco::Int64>();
    case MC::FDT_FLOAT:
    case MC::FDT_DOUBLE:
      return var.convert<double>();
    case MC::FDT_BLOB: {
      const auto& blob = var.extract<Poco::Data::BLOB>();
      // The explicit length keeps zero bytes inside the value, which a plain C string would end
      // at.
      return TBlob{std::string(reinterpret_cast<const char*>(blob.rawContent()), blob.size())};
    }
    case MC::FDT_CLOB: {
      const auto& clob = var.extract<Poco::Data::CLOB>();
      return std::string(clob.rawContent(), clob.size());
    }
    case MC::FDT_DATE:
    case MC::FDT_TIME:
    case MC::FDT_TIMESTAMP:
      // The column type does not settle which class the Var holds, so its runtime type is asked:
      // extract throws on any other type than the stored one. A Date gives a value without time of
      // day, a Time one without a date, and anything else goes through Poco's conversion.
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
      // UTF-16 text is converted to UTF-8, the form the std::string fields keep.
      if (var.type() == typeid(Poco::UTF16String)) {
        std::string out;
        Poco::UnicodeConverter::convert(var.extract<Poco::UTF16String>(), out);
        return out;
      }
      return var.convert<std::string>();
    default:
      return var.convert<std::string>();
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
    // The cast inside column() fails before any row is touched, so a false result leaves the whole
    // column unfilled for the slower path.
    column = &rs.column<std::deque<T>>(col);
  } catch (const Poco::BadCastException&) {
    return false;
  }
  // The rows must already exist, one per record. NULL cells are skipped because the typed storage
  // has only a placeholder there; their fields stay NULL.
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (!rs.isNull(col, r)) rows[r][col].SetValue(convert(column->value(r)));
  return true;
}

// The typed read for the kinds the connectors store as plain values; false for the rest.
bool ReadColumnFast(const Poco::Data::RecordSet& rs, std::size_t col,
                    Poco::Data::MetaColumn::ColumnDataType type,
                    std::vector<std::vector<TField>>& rows) {
  using MC = Poco::Data::MetaColumn;
  // Each T must match the deque element the connector uses. Other types, such as FDT_INT16 or
  // FDT_BLOB, answer false and are read through ReadValue.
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

}  // namespace

// Binding is positional: each call adds the next "?" marker's value, so callers must go through
// the values in marker order.
void BindValue(Poco::Data::Statement& st, const TValue& v, bool datesAsText) {
  using namespace Poco::Data::Keywords;
  VisitBound(v, datesAsText, [&](const auto& x) {
    using V = std::decay_t<decltype(x)>;
    // The library's null constant outlives the statement, so use(), which keeps a reference,
    // suffices. The other branches need bind(), which copies: x, the converted date and the local
    // blob may be gone when the statement executes.
    if constexpr (std::is_same_v<V, std::monostate>)
      st.addBind(use(Poco::Data::Keywords::null));
    else if constexpr (std::is_same_v<V, std::int64_t>)
      st.addBind(bind(static_cast<Poco::Int64>(x)));
    else if constexpr (std::is_same_v<V, TDateTime>)
      st.addBind(bind(ToPoco(x)));
    else if constexpr (std::is_same_v<V, TBlob>) {
      Poco::Data::BLOB blob(reinterpret_cast<const unsigned char*>(x.Bytes.data()), x.Bytes.size());
      st.addBind(bind(blob));
    } else
      st.addBind(bind(x));
  });
}

TPocoRows ReadRows(Poco::Data::Statement& st,
                   const std::function<TFieldType(const std::string&, TFieldType)>& kindOf) {
  TPocoRows out;
  Poco::Data::RecordSet rs(st);
  const std::size_t cols = rs.columnCount();
  std::vector<Poco::Data::MetaColumn::ColumnDataType> pocoTypes;
  for (std::size_t c = 0; c < cols; ++c) {
    out.Names.push_back(rs.columnName(c));
    pocoTypes.push_back(rs.columnType(c));
    // kindOf sees the name and the kind derived from the database's type, and its answer is final
    // for the field.
    out.Kinds.push_back(kindOf(out.Names.back(), TypeOf(pocoTypes.back())));
  }
  out.EmptyRow.reserve(cols);
  // This row is the template for all rows and is also returned, so names and kinds are known even
  // when the result has no rows.
  for (std::size_t c = 0; c < cols; ++c) out.EmptyRow.emplace_back(out.Names[c], out.Kinds[c]);
  // Rows of NULL fields first, then filled column by column.
  out.Rows.assign(rs.rowCount(), out.EmptyRow);
  for (std::size_t c = 0; c < cols; ++c) {
    // Example: a column reported as FDT_STRING for which kindOf answers ftFloat has to be coerced.
    // The typed read is then skipped, as it would store the text unchanged. FDT_INT16 with
    // ftInteger needs no coercion.
    const bool coerce = out.Kinds[c] != TypeOf(pocoTypes[c]);
    if (!coerce && ReadColumnFast(rs, c, pocoTypes[c], out.Rows)) continue;
    for (std::size_t r = 0; r < out.Rows.size(); ++r) {
      // The field is already NULL from the template row.
      if (rs.isNull(c, r)) continue;
      TValue v = ReadValue(rs.value(c, r), pocoTypes[c]);
      if (coerce) v = Coerce(v, out.Kinds[c]);
      out.Rows[r][c].SetValue(std::move(v));
    }
  }
  return out;
}

std::int64_t ReadIdentity(Poco::Data::Statement& st) {
  Poco::Data::RecordSet rs(st);
  // The order matters: the cell may be tested for NULL only once a row and a column are known to
  // exist. A NULL identity is an error too, not 0.
  if (rs.rowCount() < 1 || rs.columnCount() < 1 || rs.isNull(0, 0))
    throw Qvz::EDatabaseError("Die Datenbank hat keinen Wert geliefert.");
  const Poco::Dynamic::Var v = rs.value(0, 0);
  // A text value takes the detour through a string field, whose AsFloat does the parsing; other
  // types convert directly.
  if (v.isString()) {
    // SCOPE_IDENTITY() is a decimal; some drivers hand it over as text.
    TField f("ID", TFieldType::ftString);
    f.SetValue(v.convert<std::string>());
    return static_cast<std::int64_t>(std::llround(f.AsFloat()));
  }
  // Rounds to the nearest integer, where a bare cast would cut off: 41.9999 gives 42, not 41.
  return static_cast<std::int64_t>(std::llround(v.convert<double>()));
}

}  // namespace QvzADODatabase
