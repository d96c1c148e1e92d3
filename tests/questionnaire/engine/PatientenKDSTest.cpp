// The answer store on the embedded SQLite session and on an ODBC session: loading with
// display texts, reading, saving, updating and deleting single answers, the facility store
// under the negative client ID and the operations no route calls yet.
#include <gtest/gtest.h>

#include "questionnaire/engine/EngineFixture.h"
#include "questionnaire/engine/PatientenKDS.h"
#include "support/ConnectorTest.h"

namespace Qvz::Testing::Engine {
namespace {

using Katalog::Antwort;
using Katalog::Link;
using Models::PatientenKDS::TKatalogArt;
using Models::PatientenKDS::TPatientenKDS;

// One message covers all three values, so a refusal does not tell which of them was wrong.
constexpr const char* kUmgebung =
    "Der Wert für Datenpfad, MandantID oder MandantSQLID ist ungültig. Vorgang wird abgebrochen.";

// Builds the statement for one stored answer. Tests also run it after a store has loaded, to put
// rows into the table behind its cache.
std::string Gespeichert(int APatientID, int AFrageID, int AVariante, const std::string& AAntwort) {
  return Insert("KatalogPatientenAntworten", {{"PatientID", N(APatientID)},
                                              {"FrageID", N(AFrageID)},
                                              {"Variante", N(AVariante)},
                                              {"Antwort", Q(AAntwort)}});
}

// Writes fail while the table Sperre holds a row, as a database that refuses them would.
std::string Sperre() {
  // SQLite triggers name one event each, hence one per kind of write. The WHEN clause is evaluated
  // at each write, so a test turns the refusal on by inserting a row into Sperre and off by
  // deleting it. The table starts empty and the seed's answers go in.
  std::string s = "CREATE TABLE Sperre (x INTEGER);\n";
  for (const char* art : {"INSERT", "UPDATE", "DELETE"})
    s += std::string("CREATE TRIGGER Sperre") + art + " BEFORE " + art +
         " ON KatalogPatientenAntworten WHEN EXISTS (SELECT 1 FROM Sperre) BEGIN SELECT "
         "RAISE(ABORT, 'gesperrt'); END;\n";
  return s;
}

// Choice question 1 (options 1 - nein, 2 - ja; reporting texts "B..." and "[leer]" for 3),
// text question 2, free text 3; question 4 of facility catalogue 2; question 8 whose answer
// type is missing; database field 7 whose
// value field names question 1. Patient 5 answered 1 with 2 in variants 1, 2 and 4; the
// facility of client 1 answered 4.
std::string Seed() {
  // Patient 5 has four rows: 1.1, 1.2, 1.4 and 2.1. The gap at variant 3 matters to the lookups
  // that count variants up from 1. The text answer "3 - drei" looks like a choice with number and
  // label but must be left whole.
  return Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) + Frage({.ID = 2}) +
         Frage({.ID = 3, .AntwortTypID = 9}) + Frage({.ID = 4, .KatalogID = 2}) +
         Frage({.ID = 8, .AntwortTypID = 99}) + Antwort(1, "1", "nein") + Antwort(2, "2", "ja") +
         Insert("KatalogAntworten", {{"ID", "3"},
                                     {"Wert", Q("3")},
                                     {"Bezeichnung", Q("leer")},
                                     {"BerichtswesenAntwort", Q("[leer]")}}) +
         Link(1, 1, 1, 1) + Link(2, 1, 2, 2) + Link(3, 1, 3, 3) +
         Insert("faDatenbankFelder", {{"ID", "7"}, {"FeldName", Q("X")}, {"WerteFeld", Q("1")}}) +
         Gespeichert(5, 1, 1, "2") + Gespeichert(5, 1, 2, "1") + Gespeichert(5, 1, 4, "2") +
         Gespeichert(5, 2, 1, "3 - drei") + Gespeichert(-1, 4, 1, "Einrichtung") +
         Gespeichert(6, 2, 1, "fremd") + Sperre();
}

// Store makes a store for client 1 on the connector under test, and Zeilen reads the table past
// that store and its cache. Comparing the two shows whether cache and table agree.
class PatientenKDSTest : public TConnectorTest {
 protected:
  PatientenKDSTest() : FDB(Seed()), FStammdaten(FDB.Lade()) {}
  std::unique_ptr<TPatientenKDS> Store() {
    return std::make_unique<TPatientenKDS>(FDB.Home().Connect(GetParam()), "dat", "M1", 1,
                                           FStammdaten);
  }
  std::vector<std::vector<std::string>> Zeilen(int APatientID) {
    // The order by question and variant is relied on: tests take the first row as 1.1 and the last
    // as the newly written one.
    return FDB.Home().Rows(
        "SELECT FrageID, Variante, Antwort FROM KatalogPatientenAntworten WHERE PatientID = " +
        N(APatientID) + " ORDER BY FrageID, Variante");
  }
  // FDB has to be declared before FStammdaten, because members are initialised in this order and
  // the master data is loaded from the database.
  Katalog::TKatalogDB FDB;
  std::shared_ptr<const Models::KDSStammDaten::TKDSStammdaten> FStammdaten;
};

TEST_P(PatientenKDSTest, EnvironmentIsCheckedWhenTheStoreIsMade) {
  struct Case {
    std::string Pfad, Mandant;
    int MandantSQLID;
    bool Gueltig;
  };
  // Blanks around path and client are accepted, but a value of blanks alone counts as missing. The
  // numeric client ID has to be above 0.
  const Case cases[] = {{" dat ", " M1 ", 1, true}, {"dat\\", "M1", 12, true},
                        {"   ", "M1", 1, false},    {"dat", "  ", 1, false},
                        {"dat", "M1", 0, false},    {"dat", "M1", -3, false}};
  for (const auto& c : cases) {
    if (c.Gueltig) {
      EXPECT_NO_THROW(TPatientenKDS(FDB.Home().Connect(GetParam()), c.Pfad, c.Mandant,
                                    c.MandantSQLID, FStammdaten));
      continue;
    }
    try {
      TPatientenKDS s(FDB.Home().Connect(GetParam()), c.Pfad, c.Mandant, c.MandantSQLID,
                      FStammdaten);
      ADD_FAILURE() << "accepted '" << c.Pfad << "' '" << c.Mandant << "' " << c.MandantSQLID;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), kUmgebung);
    }
  }
}

// Keys are question and variant, so "1.2" is question 1 in variant 2. For the choice question the
// stored "2" is joined with its label to "2 - ja"; the text of question 2 is taken as it stands.
TEST_P(PatientenKDSTest, LoadingCachesDisplayTextsByKey) {
  auto s = Store();
  try {
    s->LesePatient(0, "");
    ADD_FAILURE() << "patient 0 loaded";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Ungültige PatientID = 0 beim Lesen aller Antworten");
  }
  // The refused load left nothing behind.
  EXPECT_TRUE(s->IsEmpty());
  s->LesePatient(5, "P-5");
  EXPECT_EQ(s->PatientID(), 5);
  EXPECT_EQ(s->PatNr(), "P-5");
  EXPECT_EQ(s->Antworten().size(), 4u);
  EXPECT_EQ(s->Antworten().at("1.1").Antwort, "2 - ja");
  EXPECT_EQ(s->Antworten().at("1.2").Antwort, "1 - nein");
  EXPECT_EQ(s->Antworten().at("2.1").Antwort, "3 - drei");
  EXPECT_EQ(s->Antworten().at("1.4").Variante, 4);
  // A patient without answers is no error. The load replaces the content, so nothing of patient 5
  // remains.
  s->LesePatient(99, "");
  EXPECT_TRUE(s->IsEmpty());
  // The facility's answers are those of the negative client ID.
  s->LesePatient(-1, "-1");
  EXPECT_EQ(s->Antworten().at("4.1").Antwort, "Einrichtung");
}

TEST_P(PatientenKDSTest, ReadingServesTheLoadedPatientFromTheCacheOnly) {
  auto s = Store();
  s->LesePatient(5, "");
  // Written past the store after its load, so that the cache and the table differ on purpose.
  FDB.Home().Exec(Gespeichert(5, 3, 1, "später"));
  EXPECT_EQ(s->GetAntwort(5, "", 1, 1), "2 - ja");
  EXPECT_EQ(s->GetAntwort(5, "", 3, 1), "");  // not read from the table
  // Patient 6 is not the loaded one, so the answer comes from the table.
  EXPECT_EQ(s->GetAntwort(6, "", 2, 1), "fremd");
  EXPECT_EQ(s->GetAntwort(-1, "", 4, 1), "Einrichtung");
  EXPECT_EQ(s->GetAntwort(6, "", 2, 2), "");
  EXPECT_THROW(s->GetAntwort(0, "", 1, 1), Exception);
  // The part before the dash is returned, "2" from "2 - ja". An answer without a dash comes back
  // whole.
  EXPECT_EQ(s->GetAntwortOhneBindestrich(5, "", 1, 1), "2");
  EXPECT_EQ(s->GetAntwortOhneBindestrich(6, "", 2, 1), "fremd");
}

TEST_P(PatientenKDSTest, SavingUpdatesCachedKeysInsertsOthersAndDeletingForgetsTheKey) {
  auto s = Store();
  s->LesePatient(5, "");
  // 1.1 is in the cache, so its row is updated; 3.1 is not, so a row is inserted. That makes five
  // rows out of four.
  s->SpeichereAntwort(5, "", 1, 1, "1");
  s->SpeichereAntwort(5, "", 3, 1, "neu - text");
  // Saving caches the text as passed. The label is joined on loading, so this reads "1" and not "1
  // - nein".
  EXPECT_EQ(s->GetAntwort(5, "", 1, 1), "1");
  EXPECT_EQ(s->GetAntwort(5, "", 3, 1), "neu - text");
  auto z = Zeilen(5);
  ASSERT_EQ(z.size(), 5u);
  EXPECT_EQ(z[0], (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(z[4], (std::vector<std::string>{"3", "1", "neu - text"}));
  s->DeleteAntwort(5, "", 1, 1);
  EXPECT_EQ(s->Antworten().count("1.1"), 0u);
  EXPECT_EQ(Zeilen(5).size(), 4u);
  // The deletion also took the key out of the cache. Otherwise this save would be an update that
  // finds no row, and the answer would be lost.
  s->SpeichereAntwort(5, "", 1, 1, "2");  // inserted again
  z = Zeilen(5);
  ASSERT_EQ(z.size(), 5u);
  EXPECT_EQ(z[0], (std::vector<std::string>{"1", "1", "2"}));
  EXPECT_EQ(Zeilen(6).size(), 1u);
}

TEST_P(PatientenKDSTest, GatheredWritesAreStoredTogetherOrNotAtAll) {
  // Both rounds use one database, so the statements below first remove the answers to question 3
  // and set 1.1 back to 2.
  for (const bool schreiben : {true, false}) {
    SCOPED_TRACE(schreiben ? "committed" : "discarded");
    FDB.Home().Exec("DELETE FROM KatalogPatientenAntworten WHERE FrageID = 3");
    FDB.Home().Exec(
        "UPDATE KatalogPatientenAntworten SET Antwort = '2' WHERE PatientID = 5 AND "
        "FrageID = 1 AND Variante = 1");
    auto s = Store();
    s->LesePatient(5, "");
    const auto vorher = Zeilen(5);
    // This is a copy and not a reference, so it keeps the old texts while the store changes its
    // cache.
    const auto cacheVorher = s->Antworten();
    s->SammleSchreibvorgaenge();
    s->SpeichereAntwort(5, "", 1, 1, "1");
    s->SpeichereAntwort(5, "", 3, 1, "neu");
    s->DeleteAntwort(5, "", 2, 1);
    // The store already reads its own gathered writes, although the table seen from outside is
    // still unchanged.
    EXPECT_EQ(s->GetAntwort(5, "", 3, 1), "neu");
    EXPECT_EQ(Zeilen(5), vorher);  // not seen outside before the end
    if (schreiben) {
      s->SchreibeGesammelte();
      const auto z = Zeilen(5);
      // 3.1 came and 2.1 went, so the number of rows is the same as before.
      ASSERT_EQ(z.size(), vorher.size());
      EXPECT_EQ(z.front(), (std::vector<std::string>{"1", "1", "1"}));
      EXPECT_EQ(z.back(), (std::vector<std::string>{"3", "1", "neu"}));
      EXPECT_EQ(s->Antworten().count("2.1"), 0u);
    } else {
      // Discarding has to take back the cache as well: 1.1 shows its old text and 3.1 is gone.
      // Otherwise a later save of 3.1 would try to update a row that does not exist.
      s->VerwirfGesammelte();
      EXPECT_EQ(Zeilen(5), vorher);
      EXPECT_EQ(s->Antworten().size(), cacheVorher.size());
      EXPECT_EQ(s->Antworten().at("1.1").Antwort, cacheVorher.at("1.1").Antwort);
      EXPECT_EQ(s->Antworten().count("3.1"), 0u);
    }
    // Writes after the end are stored one by one again.
    s->SpeichereAntwort(5, "", 3, 2, "danach");
    EXPECT_EQ(Zeilen(5).back(), (std::vector<std::string>{"3", "2", "danach"}));
  }
}

// The table also holds refusals for other reasons: adding key 1.1, which patient 5 already has,
// and deleting everything for patient 0.
TEST_P(PatientenKDSTest, WritesForAnotherPatientAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::function<void(TPatientenKDS&)> Aufruf;
    const char* Meldung;
  };
  const Case cases[] = {
      {[](TPatientenKDS& s) { s.SpeichereAntwort(6, "", 1, 1, "x"); },
       "Ungültige PatientID = 0 beim Speichern einer Antwort"},
      {[](TPatientenKDS& s) { s.SpeichereAntwort(0, "", 1, 1, "x"); },
       "Ungültige PatientID = 0 beim Speichern einer Antwort"},
      {[](TPatientenKDS& s) { s.DeleteAntwort(6, "", 2, 1); },
       "Interner Fehler: PatientenKDS.PatientID weicht von zu löschender PatientID ab."},
      {[](TPatientenKDS& s) { s.AddAntwort(6, "", 9, 1, "x"); },
       "Die PatientID der neuen Antwort weicht von der aktuellen PatientID ab. Antwort wird "
       "nicht hinzugefügt."},
      {[](TPatientenKDS& s) { s.AddAntwort(5, "", 1, 1, "x"); },
       "Die neue Antwort existiert bereits. Antwort wird nicht hinzugefügt."},
      {[](TPatientenKDS& s) { s.LoescheAlleAntworten(0, "", TKatalogArt::kaBasisDoku); },
       "Ungültige PatientID = 0 beim Löschen aller Antworten"},
  };
  for (const auto& c : cases) {
    // A fresh store per case keeps the cache count below independent of the case before.
    auto s = Store();
    s->LesePatient(5, "");
    try {
      c.Aufruf(*s);
      ADD_FAILURE() << "accepted: " << c.Meldung;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Meldung);
    }
    // The counts are those of the seed, so neither the loaded patient's rows, the other patient's
    // row nor the cache was touched.
    EXPECT_EQ(Zeilen(5).size(), 4u);
    EXPECT_EQ(Zeilen(6).size(), 1u);
    EXPECT_EQ(s->Antworten().size(), 4u);
  }
}

TEST_P(PatientenKDSTest, FailedWriteLeavesTheCache) {
  ZARNIP_SKIP_REFUSED_STATEMENTS_ON(GetParam());
  auto s = Store();
  s->LesePatient(5, "");
  FDB.Home().Exec("INSERT INTO Sperre VALUES (1)");
  // The three calls take the three ways of writing: 1.1 is cached and updated, 9.1 is unknown and
  // inserted, and the last one deletes. The cache may change only after the statement has
  // succeeded.
  EXPECT_THROW(s->SpeichereAntwort(5, "", 1, 1, "1"), EDatabaseError);
  EXPECT_THROW(s->SpeichereAntwort(5, "", 9, 1, "1"), EDatabaseError);
  EXPECT_THROW(s->DeleteAntwort(5, "", 1, 1), EDatabaseError);
  EXPECT_EQ(s->GetAntwort(5, "", 1, 1), "2 - ja");
  EXPECT_EQ(s->Antworten().size(), 4u);
  // The refusal has to be lifted first, or the inserts below would fail too.
  FDB.Home().Exec("DELETE FROM Sperre");
  // A stored answer the master data cannot show fails the load, which leaves nothing.
  FDB.Home().Exec(Gespeichert(5, 1, 3, "2") + Gespeichert(5, 8, 1, "x"));
  // Question 8 has an answer type that does not exist. The failed load also drops the four answers
  // that were cached before.
  EXPECT_THROW(s->LesePatient(5, ""), EListError);
  EXPECT_TRUE(s->IsEmpty());
}

TEST_P(PatientenKDSTest, AddingInsertsANewKey) {
  auto s = Store();
  s->LesePatient(5, "");
  // 9.2 sorts behind the patient's other rows, which is why the last row is checked.
  s->AddAntwort(5, "", 9, 2, "neu");
  EXPECT_EQ(s->GetAntwort(5, "", 9, 2), "neu");
  EXPECT_EQ(Zeilen(5).back(), (std::vector<std::string>{"9", "2", "neu"}));
}

TEST_P(PatientenKDSTest, AnswersOfOneCatalogueThroughLinksElseThroughTheQuestions) {
  auto s = Store();
  s->LesePatientFuerKatalog(5, 1);  // no links: the questions' own catalogue
  EXPECT_EQ(s->Antworten().size(), 4u);
  EXPECT_EQ(s->PatNr(), "");
  // As soon as the catalogue has a link, the links alone decide: question 2 is linked and stays,
  // while the three answers to question 1 drop out.
  FDB.Home().Exec(Insert("KatalogVerknuepfungen", {{"FrageID", "2"}, {"KatalogID", "1"}}));
  s->LesePatientFuerKatalog(5, 1);
  ASSERT_EQ(s->Antworten().size(), 1u);
  EXPECT_EQ(s->Antworten().at("2.1").Antwort, "3 - drei");
  EXPECT_THROW(s->LesePatientFuerKatalog(0, 1), Exception);
}

TEST_P(PatientenKDSTest, DeletingByCatalogueKindKeepsOtherKindsAndTheCache) {
  // This gives catalogue 1 kind 0 and catalogue 2 kind 1, so patient 5's answers and the
  // facility's answer fall under different kinds.
  FDB.Home().Exec("UPDATE Kataloge SET KatalogArt = ID - 1");
  auto s = Store();
  s->LesePatient(-1, "");
  // The store has the facility loaded, yet patient 5 is accepted here. None of that patient's
  // answers belong to this kind, so all four rows stay.
  s->LoescheAlleAntworten(5, "", TKatalogArt::kaErweiterteDoku);
  EXPECT_EQ(Zeilen(5).size(), 4u);
  s->LoescheAlleAntworten(-1, "", TKatalogArt::kaErweiterteDoku);
  EXPECT_EQ(Zeilen(-1).size(), 0u);
  // The row is gone from the table, but the cache still holds the answer until the next load.
  EXPECT_EQ(s->Antworten().size(), 1u);
  s->LoescheAlleAntworten(5, "", TKatalogArt::kaBasisDoku);
  EXPECT_EQ(Zeilen(5).size(), 0u);
  EXPECT_EQ(Zeilen(6).size(), 1u);
}

TEST_P(PatientenKDSTest, AnswerListsAndLabelsOfDatabaseFields) {
  auto s = Store();
  s->LesePatient(5, "");
  // Variants 1 and 2 only (3 is missing), by their reporting texts.
  EXPECT_EQ(s->GetAntwortenByDatenbankFelderID(7), "Bja, Bnein");
  // Antworten gives access to the cache itself, so the test can change an answer without saving
  // it. Option 3 has the reporting text "[leer]" and is left out of the list, along with its
  // comma.
  s->Antworten().at("1.2").Antwort = "3 - leer";
  EXPECT_EQ(s->GetAntwortenByDatenbankFelderID(7), "Bja");
  s->Antworten().at("1.1").Antwort = "3 - leer";
  EXPECT_EQ(s->GetAntwortenByDatenbankFelderID(7), "");
  s->Antworten().erase("1.1");
  EXPECT_EQ(s->GetAntwortenByDatenbankFelderID(7), "");
  EXPECT_THROW(s->GetAntwortenByDatenbankFelderID(8), EListError);

  // Questions 2 and 3 hold text, so "3 - drei" is their content and stays. For the choice question
  // 1 the number is cut and the blanks around the label go. Question 0 is treated like a choice
  // without a lookup, but an unknown question such as 99 throws.
  EXPECT_EQ(s->GetAntwortOhneNummer(2, "3 - drei"), "3 - drei");
  EXPECT_EQ(s->GetAntwortOhneNummer(3, "3 - drei"), "3 - drei");
  EXPECT_EQ(s->GetAntwortOhneNummer(1, "3 -  drei "), "drei");
  EXPECT_EQ(s->GetAntwortOhneNummer(0, "3 - drei"), "drei");
  EXPECT_EQ(s->GetAntwortOhneNummer(1, "drei"), "drei");
  EXPECT_THROW(s->GetAntwortOhneNummer(99, "3 - drei"), EListError);

  // The cache was altered above, so the patient is loaded again before the variants are searched.
  s->LesePatient(5, "");
  EXPECT_EQ(s->GetVarianteByDBFelderIDAndAntwort(1, "1 - nein"), 2);
  EXPECT_EQ(s->GetVarianteByDBFelderIDAndAntwort(1, "2 - ja"), 1);  // variant 4 lies past the gap
  // The whole cached text is compared: "2" is the stored value but not the display text "2 - ja",
  // and 0 means that no variant matches.
  EXPECT_EQ(s->GetVarianteByDBFelderIDAndAntwort(1, "2"), 0);
}

ZARNIP_INSTANTIATE_ON_CONNECTORS(PatientenKDSTest);

}  // namespace
}  // namespace Qvz::Testing::Engine
