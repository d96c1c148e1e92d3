// Numeric formulas over a query's row, with the column kinds the database reports or the
// statement's owner declares.
#include <gtest/gtest.h>

#include "data/Connection.h"
#include "data/Query.h"
#include "expression/EvalTypes.h"
#include "support/ConnectorTest.h"

namespace Qvz::Data {
namespace {

const char* kSeed = R"(
CREATE TABLE Zahlen (ID INTEGER PRIMARY KEY, Dauer INTEGER, Faktor FLOAT, Text VARCHAR(20) COLLATE NOCASE, Datum DATETIME);
INSERT INTO Zahlen VALUES (1, 90, 1.5, 'abc', '2024-02-01 00:00:00');
INSERT INTO Zahlen VALUES (2, NULL, NULL, NULL, NULL);
)";

class QueryEvalTest : public Testing::TConnectorHomeTest {
 protected:
  QueryEvalTest() : TConnectorHomeTest(kSeed) {}
};

TEST_P(QueryEvalTest, FormulasOverTableColumns) {
  TQvzADOQuery q(connection);
  q.SetSQL("select Dauer, Faktor, Text, Datum from Zahlen where ID = :ID");
  q.ParamByName("ID").SetInteger(1);
  q.Open();
  EXPECT_DOUBLE_EQ(q.EvalNumeric("Dauer/60*Faktor"), 2.25);
  const auto* evaluator = q.EvalAusdruck();
  ASSERT_NE(evaluator, nullptr);
  EXPECT_DOUBLE_EQ(q.EvalNumeric("IIF(dauer>60,1,2)"), 1.0);
  EXPECT_EQ(q.EvalAusdruck(), evaluator);        // one evaluator for the query
  EXPECT_DOUBLE_EQ(q.EvalNumeric("Text"), 0.0);  // not numeric
  EXPECT_DOUBLE_EQ(q.EvalNumeric("YEAR(Datum)"), 2024.0);
  EXPECT_THROW(q.EvalNumeric("(Dauer+1"), Models::EvalAusdruck::EQvzParseError);
  // NULL columns read as their typed empty value.
  q.ParamByName("ID").SetInteger(2);
  q.Open();
  EXPECT_DOUBLE_EQ(q.EvalNumeric("Dauer+Faktor+1"), 1.0);
}

TEST_P(QueryEvalTest, DeclaredKindsOfComputedColumns) {
  TQvzADOQuery q(connection);
  q.SetSQL("select count(*) as Anzahl, sum(Dauer) as Summe from Zahlen");
  q.DeclareFieldType("Anzahl", TFieldType::ftInteger);
  q.DeclareFieldType("Summe", TFieldType::ftFloat);
  q.Open();
  EXPECT_DOUBLE_EQ(q.EvalNumeric("Anzahl*100+Summe"), 290.0);
}

// Decimal, fixed-length text and auto-increment columns keep their number and text kinds:
// as unknown kinds "Preis*2" would give 0.
TEST_P(QueryEvalTest, DecimalCharAndIdentityColumnsKeepTheirKinds) {
  // The SQLite ODBC driver reports DECIMAL as text; NUMERIC it reports as the decimal type
  // that SQL Server reports for DECIMAL.
  const std::string decimal = GetParam() == "ODBC" ? "NUMERIC(10,2)" : "DECIMAL(10,2)";
  TQvzADOQuery q(connection);
  q.SetSQL("create table Preise (ID INTEGER PRIMARY KEY AUTOINCREMENT, Preis " + decimal +
           ", Code CHAR(5))");
  q.ExecSQL();
  q.SetSQL("insert into Preise (Preis, Code) values (2.5, 'ab')");
  q.ExecSQL();
  q.SetSQL("select ID, Preis, Code from Preise");
  q.Open();
  EXPECT_DOUBLE_EQ(q.EvalNumeric("Preis*2"), 5.0);
  EXPECT_DOUBLE_EQ(q.EvalNumeric("ID+Preis"), 3.5);
  EXPECT_DOUBLE_EQ(q.EvalNumeric("LEN(TRIM(Code))"), 2.0);
  EXPECT_DOUBLE_EQ(q.EvalNumeric("IIF(TRIM(Code)=\"ab\",1,2)"), 1.0);
}

ZARNIP_INSTANTIATE_ON_CONNECTORS(QueryEvalTest);

}  // namespace
}  // namespace Qvz::Data
