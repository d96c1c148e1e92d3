/*
 * Checks how formulas given as text are parsed, what kind they report and what value they yield.
 * Tables of formulas with their expected outcome all run through one parameterised test, which
 * builds a fresh row and a fixed clock, parses the formula, asks for its kind and then for its
 * value. That order matters, since evaluating can change the kind a formula reports afterwards.
 * Separate tests build very long, deeply nested or costly formulas and expect either a result or a
 * defined error, and the last ones cover reuse of one root across parses, changed columns and
 * another row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <variant>

#include "base/Regional.h"
#include "expression/EvalAusdruck.h"

namespace Qvz::Models::EvalAusdruck {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace, so it stands before the one below. The last branch takes whatever the others leave as
// a date-time: a further kind of value needs its own branch ahead of it.
void PrintTo(const TEvalValue& v, std::ostream* os) {
  if (v.IsMissing())
    *os << "<missing>";
  else if (v.IsText())
    *os << "text \"" << v.AsText() << "\"";
  else if (v.IsInteger())
    *os << "integer " << v.AsInteger();
  else if (v.IsFloat())
    *os << "float " << v.AsFloat();
  else if (v.IsBoolean())
    *os << "boolean " << v.AsBoolean();
  else
    *os << "date-time " << v.AsDateTime().Value;
}

namespace {

using enum TDataType;

// Expects Parsen itself to throw, with exactly this message. It is a type of its own although it
// holds just a string like TRaises, because the test picks its path by the type held in the
// variant.
struct TParseError {
  std::string Message;
};
// Expects the parse to succeed and the kind or the value to throw. The class name is compared as
// text, so an exception of a derived class with another name fails the case.
struct TRaises {
  std::string ClassName;
};
using TExpect = std::variant<TEvalValue, TParseError, TRaises>;

// Kind is compared just for cases that expect a value; with TParseError or TRaises the test
// returns before it looks at Kind, so whatever stands there has no effect.
struct TCase {
  std::string Formula;
  TDataType Kind;
  TExpect Expect;
};

// GoogleTest prints the parameter of a failed case through this operator, so the report names the
// formula.
std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.Formula; }

TEvalValue Text(const char* s) { return TEvalValue(std::string(s)); }
// A bare double in a case stands for a float. The difference of two dates is such a float, as D-D
// expects 0.0, while D+30 expects a date.
TEvalValue Date(double d) { return TEvalValue(TDateTime(d)); }
// LEN, DAY, AT and VAL are expected to give integers, whereas arithmetic gives floats: LEN(S2)
// under "*2" is expected as 4.0.
TEvalValue Int(std::int64_t i) { return TEvalValue(i); }
// The argument is the text as the parser reports it, not as it was typed: "1 + (2" comes back as
// "1+(2". For "(IIF(.T.,1))" it is the part inside the outer brackets.
TParseError Malformed(const std::string& normalised) {
  return {"Fehlerhafter Ausdruck:  " + normalised};
}
// Expected where a text cannot be read as the date, number or boolean needed, as in CTOD("1.1") or
// IIF("x",1,2).
const TRaises ConvertError{"EConvertError"};
// Expected where a function lacks arguments it cannot do without, as LEFT(), and where the text
// asked for is too large, as SPACE(2000000000).
const TRaises EvalError{"EQvzEvalError"};

// 31.01.2024 is day 45322.
constexpr double Jan31 = 45322;
// The clock of the table test returns this day plus 0.75, yet DATE() is expected to give the whole
// day, so the time must be cut off. DATE()-D is then 45400 - 45322 = 78.
constexpr double Today = 45400;

// The tables rely on these exact values, so changing one changes the expected results of many
// cases. S1 and S3 carry spaces at opposite ends to tell TRIM, LTRIM and the joining "-" apart:
// S1-S2 and S3-S2 both give "abcd", but S1+S2 keeps the spaces as "ab  cd".
TEvalMemoryRow MakeRow() {
  TEvalMemoryRow r;
  r.Set("A", dtNumeric, 10.0);
  r.Set("N10", dtNumeric, 10.0);
  r.Set("N7", dtNumeric, 7.0);
  r.Set("N25", dtNumeric, 2.5);
  r.Set("S1", dtString, "ab  ");
  r.Set("S2", dtString, "cd");
  r.Set("S3", dtString, "  ab");
  r.Set("Blank", dtString, " \t ");
  r.Set("D", dtDateTime, TDateTime(Jan31));
  // Noon of the same day. DTOC still writes the date and MONTH gives 1, but DTOS is expected to
  // give an empty text for a value with a time part.
  r.Set("DT", dtDateTime, TDateTime(Jan31 + 0.5));
  r.Set("B", dtBoolean, true);
  // Has a value but no kind, so Dec*2 is expected to give 0.0 and not 25.0.
  r.Set("Dec", dtUnknown, 12.5);
  // Null columns keep their kind and read as that kind's zero value: empty text, 0.0, day 0 or
  // False. NullN+1 is therefore 1.0, while EMPTY still reports true for NullN.
  r.SetNull("NullS", dtString);
  r.SetNull("NullN", dtNumeric);
  r.SetNull("NullD", dtDateTime);
  r.SetNull("NullB", dtBoolean);
  return r;
}

// Holds no state, so the cases of the three tables cannot influence each other.
class FormulaTest : public ::testing::TestWithParam<TCase> {};

// Follows one of three paths, chosen by the type held in Expect: a parse error, an exception on
// evaluating, or a kind with a value.
TEST_P(FormulaTest, KindAndValue) {
  const TCase& c = GetParam();
  // Declared before root, which is given its address, so that it is destroyed after root.
  TEvalMemoryRow row = MakeRow();
  TEvalAusdruck root(&row, [] { return TDateTime(Today + 0.75); });
  // Parsen alone is called here: a malformed formula must be refused before anything is evaluated.
  // FAIL returns from the test, so a formula that parses does not reach the later checks.
  if (const auto* parse = std::get_if<TParseError>(&c.Expect)) {
    try {
      root.Parsen(c.Formula);
      FAIL() << "parsed";
    } catch (const EQvzParseError& e) {
      EXPECT_EQ(e.Message(), parse->Message);
      EXPECT_EQ(e.ClassName(), "EQvzParseError");
    }
    return;
  }
  root.Parsen(c.Formula);
  // Both calls stand in the try because asking for the kind may already evaluate: IIF evaluates
  // its condition to learn its kind, so a bad condition can throw from GetDataType.
  if (const auto* raises = std::get_if<TRaises>(&c.Expect)) {
    try {
      root.GetDataType();
      root.GetResult();
      FAIL() << "evaluated";
    } catch (const Qvz::Exception& e) {
      // The handler takes the common base class, so that an exception of the wrong class is
      // reported by its name and message and not as an unexpected throw.
      EXPECT_EQ(e.ClassName(), raises->ClassName) << e.Message();
    }
    return;
  }
  // The kind must be asked before the value. Evaluating UPPER("5") removes the quotes of its
  // literal, after which the call reports dtUnknown and no longer dtString.
  EXPECT_EQ(root.GetDataType(), c.Kind);
  EXPECT_EQ(root.GetResult(), std::get<TEvalValue>(c.Expect));
}

// How formulas split: leftmost occurrence of the first operator in the fixed order.
INSTANTIATE_TEST_SUITE_P(
    Parser, FormulaTest,
    ::testing::Values(
        TCase{"10-3-2", dtNumeric, 9.0}, TCase{"(10-3)-2", dtNumeric, 5.0},
        TCase{"8/4/2", dtNumeric, 4.0}, TCase{"(8/4)/2", dtNumeric, 1.0},
        TCase{"N10-N7+N25", dtNumeric, 5.5}, TCase{"N10+N7*2", dtNumeric, 24.0},
        TCase{"2*3=6", dtBoolean, true}, TCase{"\"a\"<\"b\"=.T.", dtBoolean, true},
        TCase{"N10=N10.AND.N7=N7", dtBoolean, true}, TCase{".NOT.N10=N7", dtBoolean, true},
        TCase{"N7=N7.AND..NOT..F.", dtBoolean, true}, TCase{"  N10 -  N7 ", dtNumeric, 3.0},
        TCase{"\"a b\" + \"c\"", dtString, Text("a bc")}, TCase{"'x'", dtString, Text("x")},
        // One pair removed per level: the whole formula becomes a text constant.
        TCase{"((N10+N7))", dtString, Text("(N10+N7)")}, TCase{"((N10+N7))*2", dtNumeric, 34.0},
        // Operators inside literals are found unless the text is one literal.
        TCase{"\"a.OR.b\"", dtString, Text("a.OR.b")}, TCase{"S2=\"a.OR.b\"", dtBoolean, false},
        TCase{"\"a+b\"+S2", dtString, Text("\"ab\"cd")},
        TCase{"\"a-b\"+S2", dtString, Text("a-bcd")},
        // No unary minus.
        TCase{"-5", dtNumeric, Text("-5")}, TCase{"-55", dtUnknown, Text("")},
        TCase{"0-5", dtNumeric, -5.0}, TCase{"A*-1", dtUnknown, Text("")},
        TCase{"", dtUnknown, Text("")}, TCase{"   ", dtString, Text("")},
        TCase{"n10*2", dtNumeric, 20.0}, TCase{"Nmae", dtString, Text("Nmae")},
        TCase{"left(S2,1)", dtString, Text("c")}, TCase{"LEFT (S2,1)", dtString, Text("c")},
        TCase{")x(", dtString, Text("x")}, TCase{"(A", dtUnknown, Malformed("(A")},
        TCase{"A)", dtUnknown, Malformed("A)")}, TCase{"1 + (2", dtUnknown, Malformed("1+(2")},
        TCase{"PADR(S2, 10)", dtUnknown, Malformed("PADR(S2,10)")},
        TCase{"IIF(A,,B)", dtUnknown, Malformed("IIF(A,,B)")},
        TCase{"(IIF(.T.,1))", dtUnknown, Malformed("IIF(.T.,1)")},
        TCase{"AT()", dtUnknown, Malformed("AT()")},
        TCase{"1+UPPER(SUBSTR(x,1))", dtUnknown, Malformed("1+UPPER(SUBSTR(x,1))")}));

// Kinds, value rules and every operator.
INSTANTIATE_TEST_SUITE_P(
    Values, FormulaTest,
    ::testing::Values(
        TCase{"2+3", dtNumeric, 5.0}, TCase{"\"2\"+\"3\"", dtString, Text("23")},
        TCase{"2+\"3\"", dtUnknown, Text("")}, TCase{"1.5", dtNumeric, Text("1,5")},
        TCase{"1.5*2", dtNumeric, 3.0}, TCase{"1.5+1.5", dtNumeric, 3.0},
        TCase{"1.000,5", dtString, Text("1.000,5")}, TCase{"1e3+1", dtNumeric, 1001.0},
        TCase{"N25", dtNumeric, 2.5}, TCase{"N25+1", dtNumeric, 3.5}, TCase{"7/2", dtNumeric, 3.5},
        TCase{"1/0", dtNumeric, TRaises{"EZeroDivide"}}, TCase{"5-3", dtNumeric, 2.0},
        TCase{"\"5\"-\"3\"", dtString, Text("53")}, TCase{"S1-S2", dtString, Text("abcd")},
        TCase{"S3-S2", dtString, Text("abcd")}, TCase{"S1+S2", dtString, Text("ab  cd")},
        TCase{"\"a\"*\"b\"", dtString, ConvertError}, TCase{"\"a\"+.T.", dtUnknown, Text("")},
        // Numeric constants are texts and compare as texts.
        TCase{"10>9", dtBoolean, false}, TCase{"A>9", dtBoolean, true},
        TCase{"N10<=10", dtBoolean, true}, TCase{"N10<>N7", dtBoolean, true},
        TCase{"N10>=11", dtBoolean, false}, TCase{"N10>\"9\"", dtBoolean, false},
        TCase{"N10<>\"9\"", dtBoolean, false}, TCase{"\"B\"<\"a\"", dtBoolean, true},
        TCase{"S2>\"ca\"", dtBoolean, true}, TCase{".F.<.T.", dtBoolean, true},
        // Texts order by UTF-16 code units: U+FB00 sorts after U+1F600.
        TCase{"\"\xEF\xAC\x80\"<\"\xF0\x9F\x98\x80\"", dtBoolean, false},
        TCase{"\"abc\"$\"xabcx\"", dtBoolean, true}, TCase{"\"\"$\"x\"", dtBoolean, false},
        TCase{"\" b \"$\"abc\"", dtBoolean, true}, TCase{"\"B\"$\"abc\"", dtBoolean, false},
        TCase{"S2$N10", dtBoolean, false}, TCase{".T..AND.5", dtBoolean, false},
        TCase{".NOT..T.", dtBoolean, false}, TCase{".t..OR..F.", dtBoolean, true},
        TCase{"B.AND.NullB", dtBoolean, false}, TCase{"\"x\"=S2.OR.N10=10", dtBoolean, true},
        TCase{"D+30", dtDateTime, Date(Jan31 + 30)}, TCase{"30+D", dtDateTime, Date(Jan31 + 30)},
        TCase{"D-1", dtDateTime, Date(Jan31 - 1)}, TCase{"D-D", dtDateTime, 0.0},
        TCase{"1-D", dtDateTime, Text("")}, TCase{"D>N10", dtBoolean, true},
        TCase{"D=CTOD(\"31.01.2024\")", dtBoolean, true}, TCase{"D>S2", dtBoolean, false},
        // A decimal column has no kind: the caller never evaluates it.
        TCase{"Dec", dtUnknown, TEvalValue()}, TCase{"Dec*2", dtUnknown, 0.0},
        TCase{"NullN", dtNumeric, 0.0}, TCase{"NullN+1", dtNumeric, 1.0},
        TCase{"NullS", dtString, Text("")}, TCase{"NullS+\"x\"", dtString, Text("x")},
        TCase{"NullD", dtDateTime, Date(0)}, TCase{"NullB", dtBoolean, false},
        TCase{"B", dtBoolean, true}));

// Functions that yield texts or positions count characters, not bytes, and positions start at 1:
// AT("ü","äüö") is 2. IIF hands on its result as text even when its kind is numeric, so N25
// arrives as "2,5", and it evaluates the branch not chosen too, which is why CTOD("x") there still
// raises. PADR appends its filler whole: "ab" to width 5 with "xy" becomes "abxyxy", six
// characters. CHR wraps at 65536, so 65601 gives the character 65. Day 0 prints as a blank date,
// day 5 as 04.01.1900.
INSTANTIATE_TEST_SUITE_P(
    Functions, FormulaTest,
    ::testing::Values(
        TCase{"IIF(A>5,1,2)", dtNumeric, Text("1")}, TCase{"IF(.F.,1,2)", dtNumeric, Text("2")},
        TCase{"IIF(A>50,1,\"x\")", dtString, Text("x")},
        TCase{"IIF(.T.,N25,0)", dtNumeric, Text("2,5")},
        TCase{"IIF(.T.,D,0)", dtDateTime, Text("31.01.2024")},
        TCase{"IIF(N10>5,\"a\",\"b\")+\"c\"", dtString, Text("ac")},
        TCase{"IIF(A>5,1,CTOD(\"x\"))", dtNumeric, ConvertError},
        TCase{"IIF(\"x\",1,2)", dtNumeric, ConvertError},
        // The kind comes from the first evaluation of the condition, the value from a later
        // one, after the literal of UPPER lost its quotes and with it its text kind.
        TCase{"IIF(UPPER(\"5\")+\"x\"=\"5x\",1,\"a\")", dtNumeric, Text("a")},
        TCase{"LEFT(\"abc\",2)+\"x\"", dtString, Text("abx")},
        TCase{"LEFT(\"abc\",0)", dtString, Text("")},
        TCase{"LEFT(\"abc\",9)", dtString, Text("abc")}, TCase{"LEFT(N10,1)", dtUnknown, Text("1")},
        TCase{"RIGHT(LEFT(S2,3),1)", dtString, Text("d")},
        TCase{"RIGHT(\"a,b\",1)", dtString, Text("b")},
        TCase{"RIGHT(\"äöü\",2)", dtString, Text("öü")}, TCase{"LEFT(S2)", dtString, ConvertError},
        TCase{"LEFT()", dtString, EvalError}, TCase{"RIGHT()", dtString, EvalError},
        TCase{"SUBSTR(\"abcdef\",0,2)", dtString, Text("ab")},
        TCase{"SUBSTR(\"abc\",2,10)", dtString, Text("bc")},
        TCase{"SUBSTR(\"abc\",5,1)", dtString, Text("")},
        TCase{"SUBSTR(\"abc\",2,0-1)", dtString, Text("")},
        TCase{"SUBSTR(\"äöü\",2,1)", dtString, Text("ö")},
        TCase{"UPPER(\"straße\")", dtString, Text("STRAßE")},
        TCase{"LOWER(\"ÄBC\")", dtString, Text("Äbc")}, TCase{"UPPER(a,b)", dtString, Text("A,B")},
        TCase{"UPPER()", dtUnknown, Text("")}, TCase{"UPPER(N10)", dtUnknown, Text("10")},
        // The literal's quotes go before its value is read: "1.5" is then a number.
        TCase{"UPPER(\"1.5\")", dtString, Text("1,5")},
        TCase{"CTOD(\"1.1\")", dtDateTime, ConvertError},
        TCase{"ALLTRIM(S1)+\"|\"", dtString, Text("ab|")}, TCase{"LTRIM(S3)", dtString, Text("ab")},
        TCase{"TRIM(S1)", dtString, Text("ab")}, TCase{"TRIM(\" a\t\")", dtString, Text(" a")},
        TCase{"EMPTY(\"\")", dtBoolean, true}, TCase{"EMPTY()", dtBoolean, true},
        TCase{"EMPTY(\"  \")", dtBoolean, false}, TCase{"EMPTY(0)", dtBoolean, false},
        TCase{"EMPTY(TRIM(S1))", dtBoolean, false}, TCase{"EMPTY(NullS)", dtBoolean, true},
        TCase{"EMPTY(Blank)", dtBoolean, true}, TCase{"EMPTY(S2)", dtBoolean, false},
        TCase{"EMPTY(NullN)", dtBoolean, true}, TCase{"EMPTY(N10)", dtBoolean, false},
        TCase{"DTOS(D)", dtString, Text("20240131")}, TCase{"DTOS(DT)", dtString, Text("")},
        TCase{"DTOS(\"x\")", dtString, Text("")}, TCase{"DTOS(CTOD(\"..\"))", dtString, Text("")},
        TCase{"DTOC(CTOD(\"..\"))", dtString, Text("01.01.1900")},
        TCase{"DTOC(DT)", dtString, Text("31.01.2024")},
        TCase{"DTOC(5)", dtString, Text("04.01.1900")},
        TCase{"DTOC(NullD)", dtString, Text("  .  .    ")},
        TCase{"DTOC(0)", dtString, Text("  .  .    ")},
        TCase{"CTOD(\"31.01.2024\")", dtDateTime, Date(Jan31)},
        TCase{"CTOD(\"31.02.2024\")", dtDateTime, ConvertError},
        TCase{"DATE()", dtDateTime, Date(Today)}, TCase{"DATE(x+)", dtDateTime, Date(Today)},
        TCase{"DATE()-D", dtDateTime, Today - Jan31}, TCase{"DAY(D)", dtNumeric, Int(31)},
        TCase{"MONTH(DT)", dtNumeric, Int(1)},
        TCase{"YEAR(\"15.03.2023 10:00\")", dtNumeric, Int(2023)},
        // The argument's operator follows the function's kind: "+" adds numbers here.
        TCase{"YEAR(D+30)", dtNumeric, ConvertError}, TCase{"DAY(D-1)", dtNumeric, Int(30)},
        TCase{"DAY()", dtNumeric, ConvertError}, TCase{"LEN(\"abcd\")", dtNumeric, Int(4)},
        TCase{"LEN(\"ab\"+\"cd\")", dtNumeric, ConvertError},
        TCase{"LEN(\"äöü\")", dtNumeric, Int(3)}, TCase{"LEN(S1)", dtNumeric, Int(4)},
        TCase{"LEN(1,5)", dtNumeric, Int(3)}, TCase{"LEN(S2)*2", dtNumeric, 4.0},
        TCase{"AT(\"b\",\"abc\")", dtNumeric, Int(2)},
        TCase{"AT(\"ü\",\"äüö\")", dtNumeric, Int(2)}, TCase{"AT(\"\",\"abc\")", dtNumeric, Int(0)},
        TCase{"AT(\"B\",\"abc\")", dtNumeric, Int(0)}, TCase{"AT(\"x\")", dtNumeric, Int(0)},
        TCase{"STR(2.7)", dtString, Text("2")}, TCase{"STR(0-2.7)", dtString, Text("-2")},
        TCase{"STR(-2.7)", dtString, Text("")}, TCase{"STR(\"abc\")", dtString, Text("")},
        TCase{"STR()", dtString, Text("")}, TCase{"STR(N25,9)", dtString, Text("2")},
        TCase{"STR(1e300)", dtString, Text("")}, TCase{"CHR(65)", dtString, Text("A")},
        TCase{"CHR(252)", dtString, Text("ü")}, TCase{"CHR(65601)", dtString, Text("A")},
        TCase{"CHR(\"x\")", dtString, ConvertError}, TCase{"VAL(\"12\")", dtNumeric, Int(12)},
        TCase{"VAL(\"1,5\")", dtNumeric, Int(0)}, TCase{"VAL(S2)", dtNumeric, Int(0)},
        TCase{"TRANSFORM(42,\"99999\")", dtString, Text("   42")},
        TCase{"TRANSFORM(1.5,\"999\")", dtString, Text("   ")},
        TCase{"TRANSFORM(\"ab\",\"XXXX\")", dtString, Text("abXX")},
        TCase{"TRANSFORM(123456,\"999\")", dtString, Text("***")},
        TCase{"TRANSFORM(5,\"\")", dtString, Text("*")},
        TCase{"TRANSFORM(\"\",\"\")", dtString, Text("")},
        TCase{"TRANSFORM(5)", dtString, Text("*")},
        TCase{"TRANSFORM(.T.,\"xx\")", dtString, Text("")},
        TCase{"TRANSFORM()", dtString, EvalError},
        TCase{"PADR(\"ab\",5,\"xy\")", dtString, Text("abxyxy")},
        TCase{"PADR(S2,4,)", dtString, Text("cd  ")},
        TCase{"PADR(\"abcdef\",3,\"x\")", dtString, Text("abc")},
        TCase{"PADR(\"ab\",0-1,\"x\")", dtString, Text("")},
        TCase{"PADR(S2,2000000000,\"y\")", dtString, EvalError},
        TCase{"SPACE(3)", dtString, Text("   ")}, TCase{"SPACE(\"x\")", dtString, Text(" ")},
        TCase{"SPACE(-3)", dtString, Text("")},
        // "-" under a text function joins texts: 0-3 reads "03".
        TCase{"SPACE(0-3)", dtString, Text("   ")}, TCase{"SPACE(CTOD(\"x\"))", dtString, Text("")},
        TCase{"SPACE(2000000000)", dtString, EvalError},
        // Only the limits pass STR and SPACE; a call without its arguments is swallowed.
        TCase{"STR(LEFT())", dtString, Text("")}, TCase{"SPACE(LEFT())", dtString, Text("")},
        TCase{"IIF(STR(TRANSFORM())=\"\",1,2)", dtNumeric, Text("1")},
        TCase{"STR(SPACE(2000000))", dtString, EvalError}));

// Wraps inner from the inside out: Repeat("LEFT(", "S2", ",1)", 2) gives LEFT(LEFT(S2,1),1). With
// n = 0 it returns inner unchanged.
std::string Repeat(const std::string& open, const std::string& inner, const std::string& close,
                   int n) {
  std::string s = inner;
  for (int i = 0; i < n; ++i) s = open + s + close;
  return s;
}

// The limit is inclusive: MaxAusdruckBytes digits are accepted and one more is refused. The
// message spells the number out, so a changed constant needs a changed text here. No row is
// needed, as the formula has no columns.
TEST(EvalAusdruckLimits, FormulaLength) {
  TEvalAusdruck root(nullptr);
  std::string formula(MaxAusdruckBytes, '1');
  EXPECT_NO_THROW(root.Parsen(formula));
  formula.push_back('1');
  try {
    root.Parsen(formula);
    FAIL();
  } catch (const EQvzParseError& e) {
    EXPECT_EQ(e.Message(), "Ausdruck zu lang: höchstens 65536 Bytes erlaubt");
  }
}

// A chain splits at its leftmost operator, so "1+1+1" becomes 1 and "1+1", and each further "+1"
// lies one level deeper. A flat-looking sum thus reaches the depth limit without any brackets.
TEST(EvalAusdruckLimits, NestingDepth) {
  TEvalAusdruck root(nullptr);
  std::string chain = "1";
  for (int i = 0; i < 250; ++i) chain += "+1";
  root.Parsen(chain);
  // 250 plus signs join 251 ones.
  EXPECT_EQ(root.GetResult(), TEvalValue(251.0));
  // 260 plus signs go past the 256 levels. The text is just 521 bytes long, so the length limit
  // cannot be what stops it.
  for (int i = 0; i < 10; ++i) chain += "+1";
  try {
    root.Parsen(chain);
    FAIL();
  } catch (const EQvzParseError& e) {
    EXPECT_EQ(e.Message(), "Ausdruck zu tief verschachtelt: höchstens 256 Ebenen erlaubt");
  }
  // The node is usable again after a failed parse.
  root.Parsen("2*3");
  EXPECT_EQ(root.GetResult(), TEvalValue(6.0));
}

// Each IIF evaluates its condition already for its kind; without a cached kind a condition
// nested 200 deep would be evaluated 2^200 times.
TEST(EvalAusdruckLimits, NestedConditionsAreLinear) {
  TEvalMemoryRow row = MakeRow();
  TEvalAusdruck root(&row);
  // Each level is the condition of the next one out. The innermost N10>5 is true, so every level
  // yields .T. and passes it outwards. 200 levels stay below the depth limit, leaving the
  // evaluation as the thing tested.
  root.Parsen(Repeat("IIF(", "N10>5", ",.T.,.F.)", 200));
  // Taken after the parse, so the second allowed below covers the kind and the value together but
  // not the parsing.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(root.GetDataType(), dtBoolean);
  // IIF hands on its result as text, hence "True" and not a boolean, although the kind is
  // dtBoolean.
  EXPECT_EQ(root.GetResult(), TEvalValue(std::string("True")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// DTOS reads its argument twice when it holds a date; nesting that doubles the work per level
// ends in a clear error instead of a hang.
TEST(EvalAusdruckLimits, WorkBudget) {
  TEvalAusdruck root(nullptr);
  // The inner level sits in the branch that .T. does not choose, but IIF evaluates that branch as
  // well. Each DTOS reads its argument twice, so 40 levels would mean about 2^40 evaluations of
  // the innermost one, far beyond a million steps.
  root.Parsen(Repeat("DTOS(IIF(.T.,\"01.01.2000\",", "1", "))", 40));
  try {
    root.GetResult();
    FAIL();
  } catch (const EQvzEvalError& e) {
    EXPECT_EQ(e.Message(), "Ausdruck zu aufwendig: mehr als 1000000 Auswertungsschritte");
  }
  // Eight levels need about 2^8 = 256 evaluations of the innermost one, which fits. Success here
  // also shows that the steps spent by the failed formula do not count against the next one.
  root.Parsen(Repeat("DTOS(IIF(.T.,\"01.01.2000\",", "1", "))", 8));
  EXPECT_EQ(root.GetResult(), TEvalValue(std::string("20000101")));
}

// Each step may copy a megabyte: the budget counts the bytes the steps produce as well as the
// steps, so that a short formula ends in the defined error instead of minutes of copying.
TEST(EvalAusdruckLimits, WorkBudgetCountsBytes) {
  TEvalAusdruck root(nullptr);
  // Every LEFT asks for the full length, so each of the 20 calls gives the whole megabyte again.
  // One evaluation produces 21 texts of 1048576 bytes, about a third of the 67108864 allowed.
  const std::string megabyte = Repeat("LEFT(", "SPACE(1048576)", ",1048576)", 20);
  // Six levels already evaluate the megabyte text about 64 times. The deeper ones check that the
  // byte limit still answers first, and not the limit on steps.
  for (int levels : {6, 12, 14}) {
    root.Parsen(Repeat("DTOS(IIF(.T.,\"01.01.2000\",", megabyte, "))", levels));
    try {
      root.GetResult();
      FAIL() << levels;
    } catch (const EQvzEvalError& e) {
      EXPECT_EQ(e.Message(), "Ausdruck zu aufwendig: mehr als 67108864 Bytes Zwischenergebnisse");
    }
  }
  // A megabyte passed on a few times is no excess.
  root.Parsen("LEN(LEFT(LEFT(SPACE(1048576),1048576),1048576))");
  // SPACE and two LEFT calls produce three megabytes, well under the 64 allowed.
  EXPECT_EQ(root.GetResult(), TEvalValue(std::int64_t{1048576}));
}

// A megabyte sought in a megabyte that almost matches everywhere.
TEST(EvalAusdruckLimits, SearchInLongTexts) {
  TEvalAusdruck root(nullptr);
  // 500000 times "a" and then "b": at nearly every position the search matches up to the last
  // character, so comparing afresh from each position would take some 500000 * 500000 steps.
  const std::string needle = "PADR(\"\",500000,\"a\")+\"b\"";
  const std::string haystack = "PADR(\"\",1000000,\"a\")";
  root.Parsen("AT(" + needle + "," + haystack + "+\"b\")");
  // The "b" ends both texts, so the match starts after 1000000 - 500000 = 500000 characters, at
  // position 501 thousand less 999, that is 500001 counted from 1.
  EXPECT_EQ(root.GetResult(), TEvalValue(std::int64_t{500001}));
  // Without the final "b" there is no match and the whole text must be searched. The brackets keep
  // the joined "b" inside the left operand.
  root.Parsen("(" + needle + ")$(" + haystack + ")");
  EXPECT_EQ(root.GetResult(), TEvalValue(false));
}

// The first evaluation of a quoted argument removes its quotes; that must not drop the kinds
// cached everywhere else, or nested conditions stop being linear.
TEST(EvalAusdruckLimits, NestedConditionsWithLiteralsAreLinear) {
  TEvalMemoryRow row = MakeRow();
  // Without its quotes "x" still reads as a text, but "5" reads as a number, so the second literal
  // also changes the kind of its call.
  for (const char* literal : {"\"x\"", "\"5\""}) {
    // Both sides lose their quotes alike, so the comparison is true and every level passes "True"
    // outwards.
    const std::string same = std::string("UPPER(") + literal + ")=UPPER(" + literal + ")";
    TEvalAusdruck root(&row);
    // The literals stand in the chosen branch at each of 250 levels, so removing quotes happens
    // throughout the tree. No time is measured: if each removal dropped all cached kinds, the
    // repeated evaluation could not finish.
    root.Parsen(Repeat("IIF(", "N10>5", "," + same + ",.F.)", 250));
    EXPECT_EQ(root.GetDataType(), dtBoolean) << literal;
    EXPECT_EQ(root.GetResult(), TEvalValue(std::string("True"))) << literal;
  }
}

// The kind of a call whose quotes were removed is the kind of the bare text from then on.
TEST(EvalAusdruck, KindAfterQuotesAreRemoved) {
  TEvalMemoryRow row = MakeRow();
  TEvalAusdruck root(&row);
  root.Parsen("UPPER(\"5\")");
  EXPECT_EQ(root.GetDataType(), dtString);
  EXPECT_EQ(root.GetResult(), TEvalValue(std::string("5")));
  // The bare 5 is no longer a quoted text, and UPPER of something that is not a text has no kind,
  // as with UPPER(N10). A kind cached before the evaluation must therefore not be returned here.
  EXPECT_EQ(root.GetDataType(), dtUnknown);
}

// The limit applies to the text an operator produces, and it acts on evaluating, not on parsing.
// Joining one character gives 614401 bytes and passes; S+S would give 1228800 and raises.
TEST(EvalAusdruckLimits, ProducedText) {
  TEvalMemoryRow row;
  row.Set("S", dtString, std::string(600 * 1024, 'x'));
  TEvalAusdruck root(&row);
  root.Parsen("S+\"y\"");
  EXPECT_EQ(root.GetResult().AsText().size(), 600 * 1024 + 1);
  root.Parsen("S+S");
  EXPECT_THROW(root.GetResult(), EQvzEvalError);
}

// The tree refers to the row and does not keep column values from the parse, so a changed row
// shows in the next evaluation without parsing again.
TEST(EvalAusdruck, ReparseReplacesTreeAndRowIsReadEachTime) {
  TEvalMemoryRow row = MakeRow();
  TEvalAusdruck root(&row);
  root.Parsen("N10*2");
  EXPECT_EQ(root.GetResult(), TEvalValue(20.0));
  row.Set("N10", dtNumeric, 4.0);
  EXPECT_EQ(root.GetResult(), TEvalValue(8.0));
  // The kind follows the row too: a text times a number has no common kind, so an answer
  // remembered from the numeric column would be wrong.
  row.Set("N10", dtString, "x");
  EXPECT_EQ(root.GetDataType(), dtUnknown);
  root.Parsen("S2");
  EXPECT_EQ(root.GetResult(), TEvalValue(std::string("cd")));
}

// A name that the current row does not have becomes a text constant of that name, so S2 yields
// "S2". The formula is parsed again after SetDataSet, so that the name is looked up in the new
// row.
TEST(EvalAusdruck, ColumnOfAnotherRowIsAConstant) {
  TEvalMemoryRow row = MakeRow();
  TEvalAusdruck root(&row);
  root.Parsen("S2");
  EXPECT_EQ(root.GetResult(), TEvalValue(std::string("cd")));
  TEvalMemoryRow other;
  root.SetDataSet(&other);
  root.Parsen("S2");
  EXPECT_EQ(root.GetResult(), TEvalValue(std::string("S2")));
}

}  // namespace
}  // namespace Qvz::Models::EvalAusdruck
