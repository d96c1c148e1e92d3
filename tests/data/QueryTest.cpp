// The query class on the embedded SQLite session and on an ODBC session to the same kind of
// database file, so that parameters, types, blobs and date-times of both paths are proven.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "support/ConnectorTest.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

using QvzADODatabase::ParseParameters;

// ParseParameters returns one name for each ? it puts into the text, in the order of the marks and
// in the spelling found there. A name used twice is listed twice: ":X", ":x" and ":Y" give three
// marks and the names X, x, Y. Values are bound by position, so a merged duplicate would shift the
// values after it.
TEST(QueryParameters, MarkersOutsideLiteralsAndComments) {
  struct Case {
    std::string sql, text;
    std::vector<std::string> names;
  };
  // A colon starts a marker just when a name follows it outside quotes, brackets and comments. The
  // doubled quote in 'it''s :no' does not end the literal, so :no stays text. The line comment
  // ends at the newline, so :Real after it counts. The cast "x::int", the digit in ":1" and the
  // blank in ": a" start no marker.
  const std::vector<Case> cases = {
      {"select * from T where ID = :ID", "select * from T where ID = ?", {"ID"}},
      {"a = :X or b = :x and c = :Y", "a = ? or b = ? and c = ?", {"X", "x", "Y"}},
      {"select '10:30', \"a:b\", [c:d] from T where x = :P",
       "select '10:30', \"a:b\", [c:d] from T where x = ?",
       {"P"}},
      {"select 'it''s :no' where y = :Yes", "select 'it''s :no' where y = ?", {"Yes"}},
      {"select 1 -- :comment\n, :Real", "select 1 -- :comment\n, ?", {"Real"}},
      {"select /* :c */ :a", "select /* :c */ ?", {"a"}},
      {"select x::int, :b", "select x::int, ?", {"b"}},
      {"select :1, : a", "select :1, : a", {}},
      {"where T.DatVon >= :ZeitraumVon", "where T.DatVon >= ?", {"ZeitraumVon"}},
  };
  for (const auto& c : cases) {
    const auto p = ParseParameters(c.sql);
    EXPECT_EQ(p.Text, c.text) << c.sql;
    EXPECT_EQ(p.Names, c.names) << c.sql;
  }
}

// A semicolon inside braces does not end an ODBC value, but a closing brace does unless it is
// doubled. So "pa;ss}word" has to become {pa;ss}}word}; unescaped, the rest of the password would
// be read as further keywords.
TEST(ConnectionString, OdbcValuesAreQuoted) {
  TServerSettings s;
  s.Driver = "sqlserver";
  s.OdbcDriver = "ODBC Driver 18 for SQL Server";
  s.TrustServerCertificate = true;
  const auto p = BuildConnectionParams("db01\\SQL", "Klinik", "app", "pa;ss}word", s, "/srv/");
  EXPECT_EQ(p.Connector, "ODBC");
  EXPECT_EQ(p.ConnectionString,
            "Driver={ODBC Driver 18 for SQL Server};Server={db01\\SQL};Database={Klinik};UID={app};"
            "PWD={pa;ss}}word};Encrypt=yes;TrustServerCertificate=yes;");
}

// The certificate is checked unless TrustServerCertificate says otherwise; a driver that
// cannot check it is refused rather than connected without the check.
TEST(ConnectionString, CertificateCheckFollowsTheSettingForEachDriver) {
  struct TCase {
    const char* odbcDriver;
    bool trust;
    const char* tail;  // null: refused
  };
  // Encrypt stays yes in both rows of the first driver; the setting changes just the certificate
  // check. The row "freetds" shows that the driver name is compared without regard to case, so
  // another spelling does not get round the refusal.
  const TCase cases[] = {
      {"ODBC Driver 18 for SQL Server", false, "Encrypt=yes;TrustServerCertificate=no;"},
      {"ODBC Driver 18 for SQL Server", true, "Encrypt=yes;TrustServerCertificate=yes;"},
      {"FreeTDS", true, "Encryption=require;ClientCharset=UTF-8;"},
      {"FreeTDS", false, nullptr},
      {"freetds", false, nullptr},
  };
  for (const auto& c : cases) {
    TServerSettings s;
    s.Driver = "sqlserver";
    s.OdbcDriver = c.odbcDriver;
    s.TrustServerCertificate = c.trust;
    const std::string head = std::string("Driver={") + c.odbcDriver +
                             "};Server={db01};Database={Klinik};UID={app};PWD={pw};";
    if (c.tail) {
      EXPECT_EQ(BuildConnectionParams("db01", "Klinik", "app", "pw", s, "/srv/").ConnectionString,
                head + c.tail)
          << c.odbcDriver << " " << c.trust;
      // An accepted combination is finished here; the block below expects the exception and would
      // report it as a failure.
      continue;
    }
    try {
      BuildConnectionParams("db01", "Klinik", "app", "pw", s, "/srv/");
      // ADD_FAILURE does not end the test, so the remaining drivers are still tried.
      ADD_FAILURE() << c.odbcDriver << " connects without checking the certificate";
    } catch (const EDatabaseError& e) {
      // The message has to name the setting, because that is what whoever configures the server
      // must change.
      EXPECT_NE(std::string(e.what()).find("TrustServerCertificate"), std::string::npos)
          << e.what();
    }
  }
}

// The file name is taken from the database argument; the server name "x" leaves no trace in the
// result. A relative name is joined to the directory with a separator, "/srv/home" and "demo.db"
// giving "/srv/home/demo.db", while an absolute path is kept as it is.
TEST(ConnectionString, SqliteFileIsRelativeToTheServerDirectory) {
  TServerSettings s;
  s.Driver = "sqlite";
  EXPECT_EQ(BuildConnectionParams("x", "demo.db", "", "", s, "/srv/home").ConnectionString,
            "/srv/home/demo.db");
  EXPECT_EQ(BuildConnectionParams("x", "/abs/demo.db", "", "", s, "/srv/home").ConnectionString,
            "/abs/demo.db");
}

// The tests below rely on the IDs 1 for Müller and 2 for Schmidt, which AUTOINCREMENT hands out in
// insert order. The second row holds NULL in Zahl, Betrag and Datum for the NULL tests, and Bild
// is NULL in both rows because neither insert names it.
const char* kSeed = R"(
CREATE TABLE Probe (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name VARCHAR(50) COLLATE NOCASE,
  Zahl INTEGER,
  Betrag FLOAT,
  Datum DATETIME,
  Aktiv BIT,
  Bild BLOB
);
INSERT INTO Probe (Name, Zahl, Betrag, Datum, Aktiv) VALUES ('Müller', 7, 2.5, '2024-03-01 08:15:00', 1);
INSERT INTO Probe (Name, Zahl, Betrag, Datum, Aktiv) VALUES ('Schmidt', NULL, NULL, NULL, 0);
)";

class QueryTest : public Testing::TConnectorHomeTest {
 protected:
  QueryTest() : TConnectorHomeTest(kSeed) {}
};

TEST_P(QueryTest, ReadsTypedFieldsByNameWithoutCase) {
  TQvzADOQuery q(connection);
  q.SetSQL("select ID, Name, Zahl, Betrag, Datum, Aktiv from Probe where Name = :Name");
  // The stored name has a small ü, so the capital Ü finds nothing here, while "müLLER" below
  // differs in ASCII letters alone and matches. Open is called again without Close: it runs the
  // statement anew with the values bound by then.
  q.ParamByName("name").SetString("mÜller");  // NOCASE folds ASCII letters only
  q.Open();
  EXPECT_TRUE(q.Eof());
  q.ParamByName("name").SetString("müLLER");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1u);
  q.ParamByName("Name").SetString("MÜLLER");
  q.Open();
  EXPECT_TRUE(q.Eof());
  q.ParamByName("Name").SetString("Müller");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("name").AsString(), "Müller");
  EXPECT_EQ(q.FieldByName("ZAHL").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("Betrag").AsFloat(), 2.5);
  // The text form follows German usage, with a decimal comma here and the day first in the date
  // below. It is meant for display; code that calculates reads AsFloat or AsDateTime.
  EXPECT_EQ(q.FieldByName("Betrag").AsString(), "2,5");
  EXPECT_EQ(q.FieldByName("Datum").DataType(), TFieldType::ftDateTime);
  EXPECT_EQ(q.FieldByName("Datum").AsDateTime(), EncodeDateTime({2024, 3, 1, 8, 15, 0, 0}));
  EXPECT_EQ(q.FieldByName("Datum").AsString(), "01.03.2024 08:15:00");
  EXPECT_TRUE(q.FieldByName("Aktiv").AsBoolean());
  EXPECT_THROW(q.FieldByName("Fehlt"), EDatabaseError);
  q.Next();
  EXPECT_TRUE(q.Eof());
}

// The typed getters do not throw on NULL but answer 0, "" or the date value 0.0. A real 0 in Zahl
// would read the same, so IsNull is the way to tell them apart.
TEST_P(QueryTest, NullsReadAsEmptyValues) {
  TQvzADOQuery q(connection);
  q.SetSQL("select Zahl, Betrag, Datum, Name from Probe where ID = :ID");
  q.ParamByName("ID").SetInteger(2);
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_TRUE(q.FieldByName("Zahl").IsNull());
  EXPECT_EQ(q.FieldByName("Zahl").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("Betrag").AsString(), "");
  EXPECT_EQ(q.FieldByName("Datum").AsDateTime().Value, 0.0);
}

TEST_P(QueryTest, BindsEveryKindAndReadsItBack) {
  TQvzADOQuery ins(connection);
  ins.SetSQL(
      "insert into Probe (Name, Zahl, Betrag, Datum, Aktiv, Bild) values (:N, :Z, :B, :D, :A, "
      ":Bild)");
  // The length 6 must be given: built from the literal alone, the string would end at its first
  // byte, which is zero, and be empty. The zero bytes at both ends and the line break inside show
  // that the blob passes as bytes, not as text.
  const std::string blob("\x00\x01\xFF\r\n\x00", 6);
  // Quotes, a semicolon and a second statement inside the text are stored as plain characters,
  // since a bound value is not parsed as SQL. The select below still finds the table and reads the
  // same text back.
  ins.ParamByName("N").SetString("Ärztin \"Ö\" 'x'; drop table Probe;--");
  ins.ParamByName("Z").SetInteger(-42);
  ins.ParamByName("B").SetFloat(-0.125);
  ins.ParamByName("D").SetDateTime(EncodeDateTime({2023, 12, 31, 23, 59, 58, 0}));
  ins.ParamByName("A").SetBoolean(false);
  ins.ParamByName("Bild").SetBlob(blob);
  EXPECT_EQ(ins.ExecSQL(), 1);

  TQvzADOQuery q(connection);
  // The range includes its start and excludes its end, so the last seconds of 31.12.2023 fall into
  // it. Of the seeded rows, one is dated March 2024 and the other has a NULL date, which satisfies
  // no comparison; one row remains.
  q.SetSQL("select * from Probe where Datum >= :Von and Datum < :Bis");
  q.ParamByName("Von").SetDateTime(EncodeDate(2023, 12, 31));
  q.ParamByName("Bis").SetDateTime(EncodeDate(2024, 1, 1));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("Name").AsString(), "Ärztin \"Ö\" 'x'; drop table Probe;--");
  EXPECT_EQ(q.FieldByName("Zahl").AsInteger(), -42);
  // -0.125 is a power of two and has an exact binary form, so comparing without a tolerance is
  // sound.
  EXPECT_EQ(q.FieldByName("Betrag").AsFloat(), -0.125);
  EXPECT_EQ(q.FieldByName("Datum").AsString(), "31.12.2023 23:59:58");
  EXPECT_FALSE(q.FieldByName("Aktiv").AsBoolean());
  EXPECT_EQ(q.FieldByName("Bild").AsBytes(), blob);
}

// A single ParamByName("ID") fills both marks of that name. Row 2 matches by its ID; the Zahl
// values 7 and NULL do not equal 2, and comparing Name with a bound NULL is true for no row. The
// count is therefore 1.
TEST_P(QueryTest, NameUsedTwiceIsBoundTwiceAndNullBinds) {
  TQvzADOQuery q(connection);
  q.SetSQL("select count(*) as C from Probe where ID = :ID or Zahl = :ID or Name = :Leer");
  q.ParamByName("ID").SetInteger(2);
  q.ParamByName("Leer").Clear();
  // A computed column such as count(*) has no declared type in SQLite, so the owner of the
  // statement states the kind before Open.
  q.DeclareFieldType("C", TFieldType::ftInteger);
  q.Open();
  EXPECT_EQ(q.FieldByName("C").DataType(), TFieldType::ftInteger);
  EXPECT_EQ(q.FieldByName("C").AsInteger(), 1);
}

TEST_P(QueryTest, SecondStatementWhileReadingTheFirst) {
  TQvzADOQuery outer(connection);
  outer.SetSQL("select ID from Probe order by ID");
  outer.Open();
  std::vector<std::string> names;
  for (; !outer.Eof(); outer.Next()) {
    // The inner query shares the connection with the outer one, which is still in the middle of
    // its rows. Opening and destroying it must not disturb the outer cursor, or the loop would
    // miss Schmidt.
    TQvzADOQuery inner(connection);
    inner.SetSQL("select Name from Probe where ID = :ID");
    inner.ParamByName("ID").SetInteger(outer.FieldByName("ID").AsInteger());
    inner.Open();
    names.push_back(inner.FieldByName("Name").AsString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Müller", "Schmidt"}));
}

// SQLite has no INFORMATION_SCHEMA of its own, so the session has to provide these views. Names
// are matched without case: "probe" and "BETRAG" find the column Betrag of Probe.
TEST_P(QueryTest, CatalogueViewsExist) {
  TQvzADOQuery q(connection);
  q.SetSQL("select 1 from INFORMATION_SCHEMA.columns where table_name = :T and column_name = :C");
  q.ParamByName("T").SetString("probe");
  q.ParamByName("C").SetString("BETRAG");
  q.Open();
  EXPECT_FALSE(q.Eof());
  q.ParamByName("C").SetString("Fehlt");
  q.Open();
  EXPECT_TRUE(q.Eof());
  q.SetSQL("select TABLE_NAME from INFORMATION_SCHEMA.TABLES where TABLE_NAME = :T");
  q.ParamByName("T").SetString("Probe");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1u);
}

TEST_P(QueryTest, DatabaseErrorsAreDatabaseErrors) {
  TQvzADOQuery q(connection);
  q.SetSQL("select * from GibtEsNicht");
  EXPECT_THROW(q.Open(), EDatabaseError);
  // A failed Open leaves the query closed, not half open with old rows.
  EXPECT_FALSE(q.Active());
  EXPECT_THROW(q.ParamByName("X"), EDatabaseError);
}

// Every row and value of a query, in order, as texts; NULL as "<null>".
std::vector<std::vector<std::string>> ReadAll(TQvzADOQuery& q) {
  std::vector<std::vector<std::string>> rows;
  // Reading starts at the current row and does not call First, which a unidirectional query
  // refuses once it has moved on. The query is left at its end.
  for (; !q.Eof(); q.Next()) {
    rows.emplace_back();
    for (std::size_t c = 0; c < q.FieldCount(); ++c)
      rows.back().push_back(q.Fields(c).IsNull() ? "<null>" : q.Fields(c).AsString());
  }
  return rows;
}

TEST_P(QueryTest, UnidirectionalReadsWhatTheFullReadReads) {
  // Texts of falling length and NULLs between them: a field that keeps its buffer from row
  // to row must not show what the row before left in it.
  home->Exec(
      "insert into Probe (Name, Zahl, Betrag, Datum, Aktiv) values "
      "('Abendroth-Oberhausener Klinikverbund', 1, 0.5, '2024-01-02 03:04:05', 1), "
      "('Ulm', NULL, 1.5, NULL, NULL), (NULL, 3, NULL, '2024-05-06 00:00:00', 0), "
      "('', 4, 2, NULL, 1)");
  // The order by is needed because the two result lists are compared row by row. The two seeded
  // rows and the four added above make six.
  const std::string sql = "select Name, Zahl, Betrag, Datum, Aktiv, Bild from Probe order by ID";
  TQvzADOQuery full(connection);
  full.SetSQL(sql);
  full.Open();
  const auto expected = ReadAll(full);
  ASSERT_EQ(expected.size(), 6u);

  TQvzADOQuery q(connection);
  q.SetSQL(sql);
  q.SetUnidirectional(true);
  q.Open();
  EXPECT_FALSE(q.IsEmpty());
  EXPECT_NO_THROW(q.First());  // still on the first row
  EXPECT_EQ(q.FieldByName("Datum").DataType(), TFieldType::ftDateTime);
  EXPECT_EQ(ReadAll(q), expected);
  EXPECT_TRUE(q.Eof());
  // After the last row the count covers all rows handed out, and IsEmpty below still answers
  // false: it tells whether the result had rows, not whether one is current.
  EXPECT_EQ(q.RecordCount(), 6u);
  EXPECT_TRUE(q.FieldByName("Name").IsNull());  // past the end the fields read as NULL
  EXPECT_FALSE(q.IsEmpty());
}

TEST_P(QueryTest, UnidirectionalEmptyResultAndReopen) {
  TQvzADOQuery q(connection);
  q.SetUnidirectional(true);
  q.SetSQL("select Name from Probe where ID = :ID");
  q.ParamByName("ID").SetInteger(99);
  q.Open();
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.IsEmpty());
  // The columns are known even when no row came back, so callers may look at fields before testing
  // Eof.
  EXPECT_EQ(q.FieldCount(), 1u);
  q.ParamByName("ID").SetInteger(2);
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("Name").AsString(), "Schmidt");
  q.Close();
  // A closed query reports Eof, so a loop over it ends at once.
  EXPECT_TRUE(q.Eof());
}

TEST(QueryUnidirectional, CannotGoBackOrEditAndStopsOnAFailingRow) {
  Testing::TTestHome home(kSeed);
  auto connection = home.Connect("SQLite");
  TQvzADOQuery q(connection);
  q.SetUnidirectional(true);
  q.SetSQL("select ID, Name from Probe order by ID");
  q.Open();
  EXPECT_THROW(q.Edit(), EDatabaseError);
  EXPECT_THROW(q.Append(), EDatabaseError);
  q.Next();
  EXPECT_EQ(q.FieldByName("Name").AsString(), "Schmidt");
  // On the second row the first is no longer held, so First must throw; staying put silently would
  // make the caller read the wrong row.
  EXPECT_THROW(q.First(), EDatabaseError);
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.First(), EDatabaseError);

  // The database fails on the second row, after the first was handed out.
  q.SetSQL(
      "select ID, case when ID = 2 then abs(-9223372036854775807 - 1) else ID end as X "
      "from Probe order by ID");
  // The unidirectional mode outlasts SetSQL. Rows are fetched one by one, so Open succeeds
  // although row 2 fails: the smallest 64-bit integer has no positive counterpart, and SQLite's
  // abs reports an overflow. A full read would meet that error in Open already.
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("X").AsInteger(), 1);
  EXPECT_THROW(q.Next(), EDatabaseError);
  // After the failure the query stands at its end, so a caller that catches the error cannot go on
  // reading the old row.
  EXPECT_TRUE(q.Eof());
  // The query and its connection stay usable.
  q.SetSQL("select count(*) as C from Probe");
  q.Open();
  EXPECT_EQ(q.FieldByName("C").AsInteger(), 2);
}

// gtest runs the TEST_P bodies above just for the parameters instantiated here.
ZARNIP_INSTANTIATE_ON_CONNECTORS(QueryTest);

TEST(ServerConnection, MissingDatabaseFileFailsAndIsNotCreated) {
  Testing::TTestHome home;
  TConnectionParams p{"SQLite", (home.Path() / "fehlt.db").string(), TDialectKind::SQLite};
  auto server = std::make_shared<TServerConnection>(p);
  // SQLite normally creates a missing file when it opens one. Here a mistyped path has to fail, or
  // the program would go on with an empty database.
  EXPECT_THROW(server->Open(), EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "fehlt.db"));
  // A lease opens on demand: once the database is there, the same pool reaches it.
  std::filesystem::copy_file(home.DatabasePath(), home.Path() / "fehlt.db");
  TQvzADOQuery q(server->Lease());
  q.SetSQL("select count(*) as C from VyqParameter");
  q.Open();
  // count(*) gives one row even for an empty table, so this proves that the table can be reached,
  // not that it has content.
  EXPECT_FALSE(q.Eof());
}

}  // namespace
}  // namespace Qvz::Data
