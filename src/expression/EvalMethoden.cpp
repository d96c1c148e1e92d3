/*
 * Supplies the functions a formula may call, from the lookup of the name to the result. The parser
 * finds a node class by name, creates the node and passes it the argument text. Functions of one
 * argument let the base class parse and evaluate that text as their own tree and then convert the
 * outcome; the others split it into parameter nodes and evaluate these separately. A function
 * reports its value kind apart from its value, so an operator above it can choose its rule first.
 * Text positions and lengths are counted in characters, not bytes.
 */
#include "expression/EvalMethoden.h"

#include <cmath>
#include <cstdio>

#include "base/Regional.h"
#include "base/Text.h"
#include "base/Utf8.h"

namespace Qvz::Models::EvalAusdruck {
namespace {

using enum TDataType;

// ASCII letters only: umlauts and other multi-byte characters stay as they are, and the byte
// length does not change.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// A call without arguments has no argument node to read: a defined error instead.
void RequireArgs(const std::unique_ptr<TEvalAusdruck>& first, const char* name) {
  if (!first) throw EQvzEvalError(std::string("Fehlende Argumente für ") + name + "()");
}

// For an argument that is not text the kind is unknown. Such a result can be compared with any
// kind, but "+" on it yields an empty text.
TDataType StringOrUnknown(TDataType argument) {
  return argument == dtString ? dtString : dtUnknown;
}

// At least one star, so a value too long for an empty picture still leaves a mark.
std::string Stars(size_t pictureChars) {
  return std::string(std::max<size_t>(pictureChars, 1), '*');
}

// The first n characters of s (none for n <= 0).
std::string LeftChars(const std::string& s, std::int64_t n) {
  if (n <= 0) return {};
  return s.substr(0, ByteOffset(s, static_cast<size_t>(n)));
}

// Gives the node classes factories of one signature, so the table can hold plain function
// pointers. A new function needs a constructor taking TEvalContext& and an entry in upper case.
template <class T>
std::unique_ptr<TEvalAusdruck> Create(TEvalContext& c) {
  return std::make_unique<T>(c);
}

struct TMethodenEintrag {
  std::string_view Name;
  TEvalAusdruckClass Klasse;
};

constexpr TMethodenEintrag MethodenListe[] = {
    {"ALLTRIM", &Create<TAllTrimEvalMethod>},
    {"LTRIM", &Create<TLTrimEvalMethod>},
    {"TRIM", &Create<TTrimEvalMethod>},
    {"IIF", &Create<TIifEvalMethod>},
    {"IF", &Create<TIifEvalMethod>},
    {"UPPER", &Create<TUpperEvalMethod>},
    {"RIGHT", &Create<TRightEvalMethod>},
    {"LEFT", &Create<TLeftEvalMethod>},
    {"SUBSTR", &Create<TSubStrEvalMethod>},
    {"EMPTY", &Create<TEmptyEvalMethod>},
    {"DTOS", &Create<TDtosEvalMethod>},
    {"DTOC", &Create<TDtocEvalMethod>},
    {"CTOD", &Create<TCtodEvalMethod>},
    {"DATE", &Create<TDateEvalMethod>},
    {"DAY", &Create<TDayEvalMethod>},
    {"MONTH", &Create<TMonthEvalMethod>},
    {"YEAR", &Create<TYearEvalMethod>},
    {"LOWER", &Create<TLowerEvalMethod>},
    {"LEN", &Create<TLenEvalMethod>},
    {"AT", &Create<TAtEvalMethod>},
    {"STR", &Create<TStrEvalMethod>},
    {"CHR", &Create<TChrEvalMethod>},
    {"TRANSFORM", &Create<TTransformEvalMethod>},
    {"VAL", &Create<TValEvalMethod>},
    {"PADR", &Create<TPADREvalMethod>},
    {"SPACE", &Create<TSpaceEvalMethod>},
};

}  // namespace

// One table for all nodes: it never changes, so a copy per node would gain nothing.
TEvalAusdruckClass FindeMethode(std::string_view name) {
  // The table's names have 2 to 9 letters. The upper bound also keeps the copy inside the buffer,
  // so a longer name means raising both.
  if (name.size() < 2 || name.size() > 9) return nullptr;
  char upper[9];
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  const std::string_view key(upper, name.size());
  for (const auto& eintrag : MethodenListe)
    if (eintrag.Name == key) return eintrag.Klasse;
  return nullptr;
}

// ---- one-argument functions: the argument is this node's own tree

TDataType TAllTrimEvalMethod::DataType() { return StringOrUnknown(TEvalAusdruck::DataType()); }
// The trimmed view points into a value that is gone after this statement, hence the copy into a
// string.
TEvalValue TAllTrimEvalMethod::Result() {
  return std::string(TrimView(ToText(TEvalAusdruck::Result())));
}

TDataType TLTrimEvalMethod::DataType() { return StringOrUnknown(TEvalAusdruck::DataType()); }
TEvalValue TLTrimEvalMethod::Result() {
  return std::string(TrimLeft(ToText(TEvalAusdruck::Result())));
}

TDataType TTrimEvalMethod::DataType() { return StringOrUnknown(TEvalAusdruck::DataType()); }
TEvalValue TTrimEvalMethod::Result() {
  return std::string(TrimRight(ToText(TEvalAusdruck::Result())));
}

TDataType TUpperEvalMethod::DataType() { return StringOrUnknown(TEvalAusdruck::DataType()); }
TEvalValue TUpperEvalMethod::Result() { return AsciiUpper(ToText(TEvalAusdruck::Result())); }

TDataType TLowerEvalMethod::DataType() { return dtString; }
TEvalValue TLowerEvalMethod::Result() { return AsciiLower(ToText(TEvalAusdruck::Result())); }

TDataType TEmptyEvalMethod::DataType() { return dtBoolean; }
TEvalValue TEmptyEvalMethod::Result() {
  // Only a single column is looked at; any other argument is judged by its text alone.
  if (auto* field = dynamic_cast<TFunctionDBField*>(FFunction.get()))
    return field->IsEmpty(FAusdruck);
  // EMPTY("") arrives here without text, because the calling node strips the quotes first, and is
  // true. EMPTY(UPPER(a)) still has its text and is false.
  return FAusdruck.empty();
}

TDataType TDtosEvalMethod::DataType() { return dtString; }
TEvalValue TDtosEvalMethod::Result() {
  const std::string t = ToText(TEvalAusdruck::Result());
  const auto date = Qvz::TryStrToDate(t);
  // An unreadable date is given the year 1900 and so shares the empty result with real dates up to
  // that year. 5 March 2024 becomes 20240305.
  const int year = date ? DecodeDateTime(*date).Year : 1900;
  if (year <= 1900) return std::string();
  // The date is read again from a second evaluation of the argument.
  const TDateParts p = DecodeDateTime(Qvz::StrToDate(ToText(TEvalAusdruck::Result())));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.Year, p.Month, p.Day);
  return std::string(buf);
}

TDataType TDtocEvalMethod::DataType() { return dtString; }
TEvalValue TDtocEvalMethod::Result() {
  const TEvalValue v = TEvalAusdruck::Result();
  // Truncation drops the time of day. Zero and negative values, such as the 0 that a NULL date
  // column yields, print as a blank date.
  if (Compare(v, TEvalValue(0)) > 0) return Qvz::DateToStr(TDateTime(std::trunc(ToNumber(v))));
  return std::string("  .  .    ");
}

TDataType TDateEvalMethod::DataType() { return dtDateTime; }
// The clock comes from the context, so a tree built with a fixed clock gives a fixed date.
TEvalValue TDateEvalMethod::Result() { return DateOf(Context().Clock()); }

TDataType TDayEvalMethod::DataType() { return dtNumeric; }
TEvalValue TDayEvalMethod::Result() {
  // The argument is turned into text and read back, so a date value and a text holding a date take
  // the same path, here as in MONTH and YEAR.
  return DecodeDateTime(Qvz::StrToDateTime(ToText(TEvalAusdruck::Result()))).Day;
}

TDataType TMonthEvalMethod::DataType() { return dtNumeric; }
TEvalValue TMonthEvalMethod::Result() {
  return DecodeDateTime(Qvz::StrToDateTime(ToText(TEvalAusdruck::Result()))).Month;
}

TDataType TYearEvalMethod::DataType() { return dtNumeric; }
TEvalValue TYearEvalMethod::Result() {
  return DecodeDateTime(Qvz::StrToDateTime(ToText(TEvalAusdruck::Result()))).Year;
}

TDataType TLenEvalMethod::DataType() { return dtNumeric; }
TEvalValue TLenEvalMethod::Result() {
  return static_cast<std::int64_t>(CharCount(ToText(TEvalAusdruck::Result())));
}

TDataType TChrEvalMethod::DataType() { return dtString; }
TEvalValue TChrEvalMethod::Result() {
  // A 16-bit code unit; a lone surrogate has no character of its own.
  const auto unit = static_cast<char32_t>(
      static_cast<std::uint32_t>(Qvz::StrToInt(ToText(TEvalAusdruck::Result()))) & 0xFFFF);
  // Of 65601 only the lower 16 bits remain, which is 65, the letter A.
  return Utf8::Encode(unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
}

TDataType TValEvalMethod::DataType() { return dtNumeric; }
TEvalValue TValEvalMethod::Result() {
  return static_cast<std::int64_t>(Qvz::TryStrToInt(ToText(TEvalAusdruck::Result())).value_or(0));
}

TDataType TSpaceEvalMethod::DataType() { return dtString; }
TEvalValue TSpaceEvalMethod::Result() {
  try {
    // An unreadable count means one blank, whereas zero or less means none.
    const std::int32_t n = Qvz::TryStrToInt(ToText(TEvalAusdruck::Result())).value_or(1);
    if (n <= 0) return std::string();
    // The size is checked before memory is requested. The first handler lets a limit error
    // through, which the second would turn into an empty text.
    CheckTextBytes(static_cast<size_t>(n));
    return std::string(static_cast<size_t>(n), ' ');
  } catch (const EQvzLimitError&) {
    throw;
  } catch (const std::exception&) {
    return std::string();
  }
}

void TCtodEvalMethod::Parsen(const std::string& AAusdruck) {
  // An empty date field of the desktop program.
  TEvalAusdruck::Parsen(AAusdruck == "\"..\"" ? std::string("01.01.1900") : AAusdruck);
}
TDataType TCtodEvalMethod::DataType() { return dtDateTime; }
// The substitute date lies in 1900, which DTOS in turn writes as an empty text.
TEvalValue TCtodEvalMethod::Result() { return Qvz::StrToDate(ToText(TEvalAusdruck::Result())); }

// ---- functions with several arguments

void TIifEvalMethod::Parsen(const std::string& AAusdruck) {
  SepariereInDreiParameter(AAusdruck, FBedingung, FParameterI, FParameterII);
  // The three nodes hold only their texts so far. Passing a node its own text works because the
  // base parse copies it before clearing the node.
  FBedingung->Parsen(FBedingung->Ausdruck());
  FParameterI->Parsen(FParameterI->Ausdruck());
  FParameterII->Parsen(FParameterII->Ausdruck());
}
// DataType and Result both need the truth, so it is kept for the current epoch. Epoch and version
// are noted before the condition is evaluated; if one of its texts changed meanwhile, the truth is
// returned but not stored.
bool TIifEvalMethod::Condition() {
  // A text of the condition that changed meanwhile makes the truth read again.
  if (FConditionEpoch == Context().Epoch && FConditionVersion == FBedingung->Version())
    return FCondition;
  const std::uint64_t epoch = Context().Epoch;
  const std::uint64_t version = FBedingung->Version();
  const bool c = ToBoolean(FBedingung->GetResult());
  if (version == FBedingung->Version()) {
    FCondition = c;
    FConditionEpoch = epoch;
    FConditionVersion = version;
  }
  return c;
}
TDataType TIifEvalMethod::DataType() {
  // Only the chosen branch gives the kind, so it can differ from row to row.
  return Condition() ? FParameterI->GetDataType() : FParameterII->GetDataType();
}
TEvalValue TIifEvalMethod::Result() {
  const bool c = Condition();
  // Both branches are evaluated before one is chosen, so an error in the other one surfaces too.
  // The result is text even where the branch is a number or a date.
  const TEvalValue a = FParameterI->GetResult();
  const TEvalValue b = FParameterII->GetResult();
  return ToText(c ? a : b);
}

void TLeftEvalMethod::Parsen(const std::string& AAusdruck) {
  // LEFT() without arguments still parses; RequireArgs reports the missing node at evaluation.
  if (!AAusdruck.empty()) SepariereInZweiParameter(AAusdruck, FParameterI, FParameterII);
}
TDataType TLeftEvalMethod::DataType() {
  RequireArgs(FParameterI, "LEFT");
  return StringOrUnknown(FParameterI->GetDataType());
}
TEvalValue TLeftEvalMethod::Result() {
  RequireArgs(FParameterI, "LEFT");
  const std::string s = ToText(FParameterI->GetResult());
  return LeftChars(s, Qvz::StrToInt(ToText(FParameterII->GetResult())));
}

void TRightEvalMethod::Parsen(const std::string& AAusdruck) {
  if (!AAusdruck.empty()) SepariereInZweiParameter(AAusdruck, FParameterI, FParameterII);
}
TDataType TRightEvalMethod::DataType() {
  RequireArgs(FParameterI, "RIGHT");
  return StringOrUnknown(FParameterI->GetDataType());
}
TEvalValue TRightEvalMethod::Result() {
  RequireArgs(FParameterI, "RIGHT");
  const std::string s = ToText(FParameterI->GetResult());
  const std::int64_t n = Qvz::StrToInt(ToText(FParameterII->GetResult()));
  if (n <= 0) return std::string();
  const auto length = static_cast<std::int64_t>(CharCount(s));
  // Leaving here keeps length - n positive. For RIGHT("abcd",3) the length is 4, so one character
  // is skipped and bcd remains.
  if (n >= length) return s;
  return s.substr(ByteOffset(s, static_cast<size_t>(length - n)));
}

void TAtEvalMethod::Parsen(const std::string& AAusdruck) {
  SepariereInZweiParameter(AAusdruck, FParameterI, FParameterII);
  // Refused at parse time, so Result can read both parameters without a test of its own.
  if (!FParameterI) throw EConvertError("Keine Parameter");
}
TDataType TAtEvalMethod::DataType() { return dtNumeric; }
TEvalValue TAtEvalMethod::Result() {
  const std::string needle = ToText(FParameterI->GetResult());
  const std::string haystack = ToText(FParameterII->GetResult());
  if (needle.empty()) return std::int64_t{0};
  const size_t p = FindText(haystack, needle);
  if (p == std::string::npos) return std::int64_t{0};
  // The match is a byte offset, so the characters before it are counted: AT("c","abc") finds 2 and
  // returns 3. Counting from 1 leaves 0 free for no match and for an empty needle.
  return static_cast<std::int64_t>(CharCount(std::string_view(haystack).substr(0, p)) + 1);
}

void TStrEvalMethod::Parsen(const std::string& AAusdruck) {
  SepariereInZweiParameter(AAusdruck, FParameterI, FParameterII);
}
TDataType TStrEvalMethod::DataType() { return dtString; }
TEvalValue TStrEvalMethod::Result() {
  if (!FParameterI) return std::string();
  try {
    const double d = std::trunc(Qvz::StrToFloat(ToText(FParameterI->GetResult())));
    // The bounds are -2^63 and 2^63, and a cast outside them is undefined. The upper one is
    // excluded because 2^63 itself does not fit, and the negated test also rejects NaN.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::string();
    return Qvz::IntToStr(static_cast<std::int64_t>(d));
  } catch (const EQvzLimitError&) {
    throw;
  } catch (const std::exception&) {
    return std::string();
  }
}

void TTransformEvalMethod::Parsen(const std::string& AAusdruck) {
  SepariereInZweiParameter(AAusdruck, FParameterI, FParameterII);
}
TDataType TTransformEvalMethod::DataType() { return dtString; }
TEvalValue TTransformEvalMethod::Result() {
  RequireArgs(FParameterI, "TRANSFORM");
  // Taken before the value is read, since reading can strip the quotes of a call's argument and so
  // change the kind reported afterwards.
  const TDataType kind = FParameterI->GetDataType();
  if (kind != dtNumeric && kind != dtString) return std::string();
  std::string r;
  if (kind == dtNumeric) {
    const auto i = Qvz::TryStrToInt(ToText(FParameterI->GetResult()));
    if (i) r = Qvz::IntToStr(*i);
  } else {
    r = ToText(FParameterI->GetResult());
  }
  // Only the length of the picture counts, never its characters.
  const size_t picture = CharCount(ToText(FParameterII->GetResult()));
  const size_t length = CharCount(r);
  // TRANSFORM(42,"9999") has 2 characters against 4 and gets two blanks in front, while a text is
  // filled up with X at its end. TRANSFORM(12345,"999") does not fit and gives three stars.
  if (picture > length) {
    if (kind == dtNumeric)
      r.insert(0, picture - length, ' ');
    else
      r.append(picture - length, 'X');
  } else if (length > picture) {
    r = Stars(picture);
  }
  return r;
}

void TSubStrEvalMethod::Parsen(const std::string& AAusdruck) {
  SepariereInDreiParameter(AAusdruck, FParameterI, FParameterII, FParameterIII);
  FParameterI->Parsen(FParameterI->Ausdruck());
  FParameterII->Parsen(FParameterII->Ausdruck());
  FParameterIII->Parsen(FParameterIII->Ausdruck());
}
TDataType TSubStrEvalMethod::DataType() { return StringOrUnknown(FParameterI->GetDataType()); }
TEvalValue TSubStrEvalMethod::Result() {
  const std::string s = ToText(FParameterI->GetResult());
  std::int64_t start = Qvz::StrToInt(ToText(FParameterII->GetResult()));
  const std::int64_t count = Qvz::StrToInt(ToText(FParameterIII->GetResult()));
  if (count < 0) return std::string();
  if (start < 1) start = 1;
  // Positions count from 1: SUBSTR("abcdef",2,3) cuts from offset 1 to 4 and yields bcd. The
  // 64-bit sum leaves room for a large start plus a large count.
  const size_t from = ByteOffset(s, static_cast<size_t>(start - 1));
  const size_t to = ByteOffset(s, static_cast<size_t>(start - 1 + count));
  return s.substr(from, to - from);
}

void TPADREvalMethod::Parsen(const std::string& AAusdruck) {
  SepariereInDreiParameter(AAusdruck, FParameterI, FParameterII, FParameterIII);
  FParameterI->Parsen(FParameterI->Ausdruck());
  FParameterII->Parsen(FParameterII->Ausdruck());
  FParameterIII->Parsen(FParameterIII->Ausdruck());
}
TDataType TPADREvalMethod::DataType() { return dtString; }
TEvalValue TPADREvalMethod::Result() {
  const std::string s = ToText(FParameterI->GetResult());
  const TEvalValue width = FParameterII->GetResult();
  std::string r = LeftChars(s, ToInt32(width));
  std::string fill = ToText(FParameterIII->GetResult());
  // An empty fill adds no characters: the loop below would not end, and the division further down
  // would be by zero.
  if (fill.empty()) fill.push_back(' ');
  // The whole fill is appended while the length is below the width, so a fill of several
  // characters can overshoot.
  if (width.IsBoolean()) {
    while (Compare(TEvalValue(static_cast<std::int64_t>(CharCount(r))), width) < 0) {
      CheckTextBytes(r.size() + fill.size());
      r += fill;
    }
    return r;
  }
  const double limit = ToNumber(width);
  const auto length = static_cast<double>(CharCount(r));
  if (length < limit) {
    // PADR("ab",4,"xyz") lacks 2 characters; 2/3 rounds up to one fill, and the result is abxyz
    // with 5 characters.
    const double times = std::ceil((limit - length) / static_cast<double>(CharCount(fill)));
    // The count is capped before the cast because a double beyond the range of size_t has no
    // defined conversion. The check stands before reserve, so the size is judged before memory is
    // requested.
    CheckTextBytes(r.size() + static_cast<size_t>(std::min(times, 1e9)) * fill.size());
    const auto n = static_cast<size_t>(times);
    r.reserve(r.size() + n * fill.size());
    for (size_t i = 0; i < n; ++i) r += fill;
  }
  return r;
}

}  // namespace Qvz::Models::EvalAusdruck
