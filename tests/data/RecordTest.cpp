// The edit, insert and post of one row in the query class, and the record bases on top of
// it, on the embedded SQLite session and on an ODBC session to the same kind of file.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/DBObject.h"
#include "data/Query.h"
#include "support/ConnectorTest.h"
#include "support/TestServer.h"

namespace Qvz::Data {
namespace {

using Models::TDBObject;

// Notizen writes a line into NotizProtokoll on every insert, so an identity read that is
// not bound to the insert itself would answer the protocol's ID (1000 and up).
const char* kSeed = R"(
CREATE TABLE Notizen (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Text VARCHAR(100) COLLATE NOCASE,
  Zahl INTEGER CHECK (Zahl >= 0),
  Datum DATETIME,
  Status VARCHAR(20) COLLATE NOCASE DEFAULT 'neu'
);
CREATE TABLE NotizProtokoll (ID INTEGER PRIMARY KEY AUTOINCREMENT, Text VARCHAR(100));
INSERT INTO NotizProtokoll (ID, Text) VALUES (1000, 'Beginn');
CREATE TRIGGER NotizAngelegt AFTER INSERT ON Notizen BEGIN INSERT INTO NotizProtokoll (Text) VALUES ('angelegt'); END;
INSERT INTO Notizen (Text, Zahl, Datum, Status) VALUES ('Erste', 1, '2024-03-01 08:15:00', 'alt');
INSERT INTO Notizen (Text, Zahl, Datum, Status) VALUES ('Zweite', 2, NULL, 'alt');
)";

// Rows passes its statement to home, apart from the query or object under test, so expectations
// compare what is stored and not what that object remembers. QueryRowTest and RecordTest are two
// names for this one class; gtest forms separate suites from the names.
class SessionTest : public Testing::TConnectorHomeTest {
 protected:
  SessionTest() : TConnectorHomeTest(kSeed) {}
  std::vector<std::vector<std::string>> Rows(const std::string& sql) { return home->Rows(sql); }
};

using QueryRowTest = SessionTest;

// The query read Status as "alt" before the other writer set "fremd". If Post wrote back every
// column, it would restore "alt"; "fremd" surviving proves that just Text and Datum were sent.
TEST_P(QueryRowTest, EditPostWritesOnlyChangedColumnsByTheOldKey) {
  TQvzADOQuery q(connection);
  q.SetSQL("select * from Notizen where ID = :ID");
  // The table has to be named after SetSQL, because SetSQL forgets it.
  q.SetUpdateTable("Notizen");
  q.ParamByName("ID").SetInteger(1);
  q.Open();
  // Another writer changes a column this row does not touch.
  home->Exec("UPDATE Notizen SET Status = 'fremd' WHERE ID = 1;");
  q.Edit();
  EXPECT_EQ(q.State(), TDataSetState::dsEdit);
  q.FieldByName("Text").SetAsString("Geändert");
  q.FieldByName("Datum").SetAsDateTime(EncodeDateTime({2024, 5, 6, 14, 30, 0, 0}));
  q.Post();
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
  // Appending '' to Datum makes it a plain text expression, so the stored characters are compared
  // and not a date converted on the way.
  EXPECT_EQ(
      Rows("SELECT Text, Zahl, Datum || '', Status FROM Notizen WHERE ID = 1"),
      (std::vector<std::vector<std::string>>{{"Geändert", "1", "2024-05-06 14:30:00", "fremd"}}));
  EXPECT_EQ(Rows("SELECT Text FROM Notizen WHERE ID = 2")[0][0], "Zweite");
}

TEST_P(QueryRowTest, EditOfARowThatIsGoneFails) {
  TQvzADOQuery q(connection);
  q.SetSQL("select * from Notizen where ID = 2");
  q.SetUpdateTable("Notizen");
  q.Open();
  home->Exec("DELETE FROM Notizen WHERE ID = 2;");
  q.Edit();
  q.FieldByName("Zahl").SetAsInteger(9);
  EXPECT_THROW(q.Post(), EDatabaseError);
  // An update that reaches no row counts as a failure, and the query stays in edit state. The
  // entered values are not dropped, and the caller decides whether to cancel.
  EXPECT_EQ(q.State(), TDataSetState::dsEdit);
}

TEST_P(QueryRowTest, AppendPostReadsTheInsertsOwnIdentityDespiteTheTrigger) {
  TQvzADOQuery q(connection);
  // No row has ID 0. The statement just brings in the columns that Append needs, without loading
  // data.
  q.SetSQL("select * from Notizen where ID = 0");
  q.SetUpdateTable("Notizen");
  q.Open();
  q.Append();
  q.FieldByName("Text").SetAsString("Neu");
  q.FieldByName("Zahl").SetAsInteger(5);
  q.Post();
  // Post puts the new identity into the ID field of the appended row, so no second query is
  // needed: after the two seeded rows it is 3.
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
  // Columns without a value are left out, so the table's default applies.
  EXPECT_EQ(Rows("SELECT ID, Text, Zahl, Datum, Status FROM Notizen WHERE Text = 'Neu'"),
            (std::vector<std::vector<std::string>>{{"3", "Neu", "5", "<null>", "neu"}}));
  // The trigger already existed when the two rows were seeded, so they logged 1001 and 1002 and
  // this insert logs 1003. An identity taken from the wrong insert would have been 1003 instead of
  // 3.
  EXPECT_EQ(Rows("SELECT MAX(ID) FROM NotizProtokoll")[0][0], "1003");
}

TEST_P(QueryRowTest, ExecInsertAnswersTheInsertsOwnIdentity) {
  TQvzADOQuery q(connection);
  q.SetSQL("INSERT INTO Notizen (Text, Zahl) VALUES (:Text, :Zahl)");
  q.ParamByName("Text").SetString("Per Statement");
  q.ParamByName("Zahl").SetInteger(4);
  EXPECT_EQ(q.ExecInsert(), 3);
  // Text and Zahl stay bound between the calls, so the second run inserts the same values again
  // and answers the next identity.
  EXPECT_EQ(q.ExecInsert(), 4);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Notizen WHERE Text = 'Per Statement'")[0][0], "2");
}

TEST_P(QueryRowTest, CancelRestoresTheRowAndDropsAnAppendedOne) {
  TQvzADOQuery q(connection);
  q.SetSQL("select * from Notizen order by ID");
  q.SetUpdateTable("Notizen");
  q.Open();
  q.Next();
  q.Edit();
  q.FieldByName("Text").SetAsString("verworfen");
  q.Cancel();
  EXPECT_EQ(q.FieldByName("Text").AsString(), "Zweite");
  q.Append();
  EXPECT_EQ(q.RecordCount(), 3u);
  q.Cancel();
  EXPECT_EQ(q.RecordCount(), 2u);
  // Cancelling an append removes the new row and returns to the row that was current before it,
  // here the second, not to the first or the end.
  EXPECT_EQ(q.FieldByName("Text").AsString(), "Zweite");
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Notizen")[0][0], "2");
}

TEST_P(QueryRowTest, WritesNeedEditStateARowAndATable) {
  TQvzADOQuery q(connection);
  q.SetSQL("select * from Notizen where ID = 0");
  q.SetUpdateTable("Notizen");
  EXPECT_THROW(q.Edit(), EDatabaseError);  // closed
  q.Open();
  EXPECT_THROW(q.Edit(), EDatabaseError);  // no row
  EXPECT_THROW(q.Post(), EDatabaseError);  // browse
  q.SetSQL("select * from Notizen where ID = 1");
  q.Open();
  q.Edit();
  q.FieldByName("Zahl").SetAsInteger(8);
  // Edit itself does not ask for a table; its absence shows up at Post. Nothing is written, so the
  // table still holds 1 and not 8.
  EXPECT_THROW(q.Post(), EDatabaseError);  // SetSQL forgot the table
  EXPECT_EQ(Rows("SELECT Zahl FROM Notizen WHERE ID = 1")[0][0], "1");
}

// Both probes answer a row with a count in Anzahl even when nothing matches, so the result is read
// without testing Eof. Names are matched without case, and the third case shows that a missing
// column says nothing about its table.
TEST_P(QueryRowTest, CatalogueProbesOfTheDialect) {
  struct Case {
    std::string table, column;
    int columns, tables;
  };
  const std::vector<Case> cases = {
      {"Notizen", "Status", 1, 1},
      {"NOTIZEN", "status", 1, 1},
      {"Notizen", "Fehlt", 0, 1},
      {"Fehlt", "Status", 0, 0},
  };
  for (const auto& c : cases) {
    TQvzADOQuery q(connection);
    q.SetSQL(connection->Dialect().ColumnExistsSQL());
    q.ParamByName("TableName").SetString(c.table);
    q.ParamByName("ColumnName").SetString(c.column);
    q.Open();
    EXPECT_EQ(q.FieldByName("Anzahl").AsInteger(), c.columns) << c.table << "." << c.column;
    q.SetSQL(connection->Dialect().TableExistsSQL());
    q.ParamByName("TableName").SetString(c.table);
    q.Open();
    EXPECT_EQ(q.FieldByName("Anzahl").AsInteger(), c.tables) << c.table;
  }
}

ZARNIP_INSTANTIATE_ON_CONNECTORS(QueryRowTest);

TEST(DialectText, IdentityIsReadInTheInsertsOwnScope) {
  const TDialect server(TDialectKind::SqlServer);
  // SCOPE_IDENTITY answers for the current scope, and a batch is such a scope: sent as a separate
  // batch, the SELECT would no longer see the insert. A trigger runs in a scope of its own and
  // does not change the answer. SET NOCOUNT ON suppresses the insert's row count, which would
  // otherwise precede the result of the SELECT.
  EXPECT_TRUE(server.IdentityInInsertBatch());
  EXPECT_EQ(server.InsertWithIdentitySQL("INSERT INTO T (A) VALUES (?)"),
            "SET NOCOUNT ON; INSERT INTO T (A) VALUES (?); SELECT SCOPE_IDENTITY() AS ID");
  const TDialect lite(TDialectKind::SQLite);
  // SQLite keeps the last row ID per connection, so a second statement can ask for it, provided it
  // runs on the same connection before another insert. Once a trigger has finished, the value of
  // the outer insert is back.
  EXPECT_FALSE(lite.IdentityInInsertBatch());
  EXPECT_EQ(lite.LastIdentitySQL(), "SELECT last_insert_rowid() AS ID");
}

// A record object over Notizen, as the record classes of the resources are built.
class TNotiz : public TDBObject {
 public:
  using TDBObject::TDBObject;
  // Post calls this before it writes; throwing is how a record refuses to be stored.
  void ValidateData() override {
    if (Text == "ungültig") throw Exception("Text ist ungültig");
  }
  void GetFieldsFromQuery(TQvzADOQuery& AQuery) override {
    FID = AQuery.FieldByName("ID").AsInteger();
    Text = AQuery.FieldByName("Text").AsString();
    Zahl = AQuery.FieldByName("Zahl").AsInteger();
    Status = AQuery.FieldByName("Status").AsString();
  }
  // Status is left out on purpose of the column list: an insert then takes the table's default,
  // and an edit leaves the stored value alone.
  void SetFieldsToQuery() override {
    FQuery->FieldByName("Text").SetAsString(Text);
    FQuery->FieldByName("Zahl").SetAsInteger(Zahl);
  }
  // The text "leer" and the counter make a call of this method visible to the tests, as no seeded
  // row holds that text.
  void Initialize() override {
    ++Initialisiert;
    Text = "leer";
    Zahl = 0;
    Status.clear();
  }
  void LoadFromID(int AID) override {
    SetQuery("Select * FROM Notizen WHERE ID = :ID");
    // This must follow SetQuery, since a new statement drops the update table, and without one a
    // later Post would throw.
    FQuery->SetUpdateTable("Notizen");
    FQuery->ParamByName("ID").SetInteger(AID);
    FQuery->Open();
    GetFieldsFromQuery(*FQuery);
  }
  // This leaves the query on several rows and does not touch the members, so the object keeps the
  // ID it had. The test of the edit guard needs just this state.
  void LadeAlle() {
    SetQuery("Select * FROM Notizen");
    FQuery->Open();
  }
  std::string Text;
  int Zahl = 0;
  std::string Status;
  int Initialisiert = 0;
};

using RecordTest = SessionTest;

// The marker returned at the end makes a missing exception fail the text comparison. className is
// written just when something was thrown, and exceptions not derived from Exception pass through
// to gtest.
std::string MessageOf(const std::function<void()>& f, std::string* className = nullptr) {
  try {
    f();
  } catch (const Exception& e) {
    if (className) *className = e.ClassName();
    return e.what();
  }
  return "<nothing thrown>";
}

TEST_P(RecordTest, CreateNeedsAConnectionAndInitializes) {
  std::string cls;
  EXPECT_EQ(MessageOf([] { TDBObject::Create<TNotiz>(nullptr); }, &cls),
            "Es muss eine gültige Connection zugewiesen werden.");
  EXPECT_EQ(cls, "Exception");
  auto n = TDBObject::Create<TNotiz>(connection);
  // In C++ a virtual call made while the base is being constructed does not reach TNotiz, so
  // Initialize has to run after construction. Create does that, exactly once.
  EXPECT_EQ(n->Initialisiert, 1);
  EXPECT_EQ(n->Text, "leer");
  EXPECT_EQ(n->ID(), 0);
  EXPECT_FALSE(n->GetModified());
  EXPECT_TRUE(n->AutoRefresh());
  EXPECT_TRUE(n->ValidationIsEnabled());
  // Taking the connection away is accepted; the error comes with the next use.
  n->SetConnection(nullptr);
  EXPECT_EQ(MessageOf([&] { n->LoadFromID(1); }), "Keine Connection vorhanden.");
}

TEST_P(RecordTest, EditPostShowsTheStoredRow) {
  auto n = TDBObject::Create<TNotiz>(connection);
  n->LoadFromID(1);
  n->Edit();
  EXPECT_TRUE(n->GetEditMode());
  n->Text = "Bearbeitet";
  n->Zahl = 7;
  n->Post();
  EXPECT_FALSE(n->GetEditMode());
  EXPECT_EQ(n->ID(), 1);
  EXPECT_EQ(Rows("SELECT Text, Zahl FROM Notizen WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"Bearbeitet", "7"}}));
  // Another writer changes the row; Refresh shows it.
  home->Exec("UPDATE Notizen SET Text = 'Von außen' WHERE ID = 1;");
  n->Refresh();
  EXPECT_EQ(n->Text, "Von außen");
}

TEST_P(RecordTest, InsertPostLoadsTheNewRowUnderItsIdentity) {
  auto n = TDBObject::Create<TNotiz>(connection);
  // Loading a row first gives Insert something to clear: "leer" below shows that Initialize ran
  // again and nothing of row 2 remains.
  n->LoadFromID(2);
  n->Insert();
  EXPECT_TRUE(n->GetEditMode());
  EXPECT_EQ(n->Text, "leer");
  n->Text = "Angelegt";
  n->Zahl = 3;
  // The object does not write Status, and Initialize emptied it. The "neu" expected below can thus
  // come just from reading the row back after the insert.
  n->Post();
  EXPECT_EQ(n->ID(), 3);
  EXPECT_FALSE(n->Inserting());
  // Auto refresh: the default the database gave is now in the object.
  EXPECT_EQ(n->Status, "neu");
  EXPECT_EQ(Rows("SELECT ID, Text, Zahl FROM Notizen WHERE ID = 3"),
            (std::vector<std::vector<std::string>>{{"3", "Angelegt", "3"}}));
}

TEST_P(RecordTest, InsertCancelReturnsToTheRowHeldBeforeOrToEmpty) {
  auto n = TDBObject::Create<TNotiz>(connection);
  n->LoadFromID(2);
  n->Insert();
  n->Text = "verworfen";
  n->Cancel();
  // Insert has to remember the ID held before it, as Cancel returns to that record with its stored
  // values.
  EXPECT_EQ(n->ID(), 2);
  EXPECT_EQ(n->Text, "Zweite");
  EXPECT_FALSE(n->GetEditMode());

  auto leer = TDBObject::Create<TNotiz>(connection);
  leer->Insert();
  leer->Text = "verworfen";
  leer->Cancel();
  EXPECT_EQ(leer->ID(), 0);
  // With no earlier record Cancel ends in empty values: Text is "" and not the "leer" that
  // Initialize sets.
  EXPECT_EQ(leer->Text, "");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Notizen")[0][0], "2");
}

TEST_P(RecordTest, EditCancelRestoresTheStoredValues) {
  // Cancel must restore the stored values whether or not the object refreshes itself after a
  // write, so both settings run through the same steps.
  for (const bool autoRefresh : {true, false}) {
    auto n = TDBObject::Create<TNotiz>(connection);
    n->SetAutoRefresh(autoRefresh);
    n->LoadFromID(1);
    n->Edit();
    n->Text = "verworfen";
    n->Cancel();
    EXPECT_EQ(n->Text, "Erste") << autoRefresh;
    EXPECT_FALSE(n->GetEditMode()) << autoRefresh;
  }
  EXPECT_EQ(Rows("SELECT Text FROM Notizen WHERE ID = 1")[0][0], "Erste");
}

TEST_P(RecordTest, RefusedPostHidesTheDatabaseTextAndValidationStopsIt) {
  ZARNIP_SKIP_REFUSED_STATEMENTS_ON(GetParam());
  auto n = TDBObject::Create<TNotiz>(connection);
  n->LoadFromID(1);
  n->Edit();
  n->Zahl = -1;  // the table's CHECK refuses it
  std::string cls;
  // The caller gets a general text and the plain Exception class, so table names or values from
  // the database's own message do not reach the user.
  EXPECT_EQ(MessageOf([&] { n->Post(); }, &cls), "Fehler in der Datenbank");
  EXPECT_EQ(cls, "Exception");

  // Cancel drops the refused -1, so the next edit starts from the stored row again.
  n->Cancel();
  n->Edit();
  n->Text = "ungültig";
  n->Zahl = 4;
  EXPECT_EQ(MessageOf([&] { n->Post(); }), "Text ist ungültig");
  EXPECT_EQ(Rows("SELECT Text, Zahl FROM Notizen WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"Erste", "1"}}));
  n->SetValidationIsEnabled(false);
  // The failed validation left the object in edit mode with its values, so Post can be repeated
  // without another Edit. The table accepts the row because 4 passes its CHECK.
  n->Post();
  EXPECT_EQ(Rows("SELECT Text, Zahl FROM Notizen WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"ungültig", "4"}}));
}

TEST_P(RecordTest, EditGuardsAndRefreshOfAClosedQuery) {
  auto n = TDBObject::Create<TNotiz>(connection);
  n->Edit();  // ID 0: nothing happens
  EXPECT_FALSE(n->GetEditMode());
  EXPECT_EQ(MessageOf([&] { n->Refresh(); }),
            "Eine geschlossene Datenmenge kann nicht aktualisiert werden.");

  n->LoadFromID(1);
  // The ID is still 1, so the guard for ID 0 does not apply. The query now holds two rows, and
  // Edit refuses because it could not tell which one is meant.
  n->LadeAlle();
  EXPECT_EQ(MessageOf([&] { n->Edit(); }), "Es stehen mehrfach Datensätze zur Bearbeitung bereit.");

  // A row deleted meanwhile: the reload fails quietly and the object stays in browse state.
  n->LoadFromID(2);
  home->Exec("DELETE FROM Notizen WHERE ID = 2;");
  // Edit reads the row again before it switches the state, which is how it notices the deletion.
  n->Edit();
  EXPECT_FALSE(n->GetEditMode());
}

ZARNIP_INSTANTIATE_ON_CONNECTORS(RecordTest);

TEST(RecordBase, IsMissingDateTime) {
  Testing::TTestHome home(kSeed);
  // release passes ownership from the opened connection's pointer to the shared_ptr that Create
  // takes.
  std::shared_ptr<TADOConnection> c(
      OpenConnection({"SQLite", home.DatabasePath().string(), TDialectKind::SQLite}).release());
  auto n = TDBObject::Create<TNotiz>(c);
  // Values up to and including 0 count as missing, which covers a NULL date, as that reads as 0.0.
  // The value 0.0001 is a time about 8.6 seconds into day zero and counts as present, so the
  // comparison must not round to whole days.
  const std::vector<std::pair<double, bool>> cases = {
      {0, true}, {-1, true}, {-0.5, true}, {0.0001, false}, {1, false}, {45000.5, false}};
  for (const auto& [value, missing] : cases)
    EXPECT_EQ(n->IsMissingDateTime(TDateTime(value)), missing) << value;
}

}  // namespace
}  // namespace Qvz::Data
