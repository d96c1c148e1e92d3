// The catalogue lists as they load from their tables, and their items.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Regional.h"
#include "questionnaire/KatalogFixture.h"
#include "questionnaire/catalogue/KDSStammDaten.h"

namespace Qvz::Testing::Katalog {
namespace {

using Models::CustomKDSListe::TKDSListenBasis;

// Seeds small catalogue databases from SQL text, loads them and checks what the lists and their
// items give back. Most tests let db.Lade() build and load the container; those that need a
// progress callback, or look at the container after a failed load, construct TKDSStammdaten
// themselves and call LadeKataloge. Schema changes go through db.Home().Exec after the seed and
// before the load, so the inserts still find their columns.
std::string Fragen(int AFrom, int ACount) {
  std::string s;
  // The end is exclusive: Fragen(2, 48) yields IDs 2 to 49.
  for (int i = AFrom; i < AFrom + ACount; ++i) s += Frage({.ID = i, .AntwortTypID = 8});
  return s;
}

// The question names catalogue 3 and the dependency names question 10 on both sides, because a
// load stops at an ID that its indexes look up and do not find.
TEST(KatalogListen, ItemsReadTheirColumnsTrimmedAndNullAsEmpty) {
  TKatalogDB db(
      Grundkatalog() +
      Insert("Kataloge", {{"ID", "3"},
                          {"Bezeichnung", Q("  KDS 2017 \t")},
                          {"Nummer", Q(" 3 ")},
                          {"Sortierung", "7"},
                          {"HintergrundFarbe", "255"},
                          {"FuerEinrichtungen", "1"},
                          {"KatalogArt", "3"},
                          {"GueltigVon", Q("2017-01-01 00:00:00")}}) +
      Insert("KatalogFragen", {{"ID", "10"},
                               {"KatalogID", "3"},
                               {"AntwortTypID", "8"},
                               {"FrageText", Q(" Wie? ")},
                               {"DokuZeitPunkt", Q("Beginn, Ende ")},
                               {"IstPflichtfeld", "1"},
                               {"IstMasterFrage", "1"},
                               {"Wertung", "4"}}) +
      Insert("KatalogAntworten", {{"ID", "20"},
                                  {"Wert", Q(" 1 ")},
                                  {"Bezeichnung", Q(" ja  ")},
                                  {"BerichtswesenAntwort", Q(" Ja  ")}}) +
      Insert("KatalogAntwortenAbhaengigkeiten",
             {{"ID", "1"}, {"FrageID", "10"}, {"VorgabeFrageID", "10"}, {"Faktor", "2.5"}}));
  auto s = db.Lade();
  const auto& k = s->Kataloge().Items().Get(3);
  EXPECT_EQ(k.Bezeichnung(), "KDS 2017");
  EXPECT_EQ(k.Nummer(), "3");
  EXPECT_EQ(k.Sortierung(), 7);
  EXPECT_EQ(k.Hintergrundfarbe(), 255);
  EXPECT_TRUE(k.FuerEinrichtungen());
  EXPECT_EQ(k.KatalogArt(), Statics::Kataloge::TKatalogArt::kaKatamnese);
  EXPECT_EQ(k.GueltigVon(), EncodeDate(2017, 1, 1));
  // GueltigBis is not in the insert and reads as date value 0, which the validity test below
  // treats as an open end.
  EXPECT_EQ(k.GueltigBis().Value, 0);

  const auto& f = s->Fragen().Items().Get(10);
  EXPECT_EQ(f.FrageText(), "Wie?");
  // Trimming takes only the outer blanks; the one after the comma stays.
  EXPECT_EQ(f.DokuZeitPunkt(), "Beginn, Ende");
  EXPECT_TRUE(f.IstPflichtfeld());
  EXPECT_TRUE(f.IstMasterFrage());
  EXPECT_EQ(f.Wertung(), 4);
  EXPECT_EQ(f.Hinweis(), "");  // NULL
  EXPECT_EQ(f.ReferenzFrageID(), 0);
  EXPECT_FALSE(f.Eindeutig());

  // The reporting answer keeps its blanks; value and label lose them.
  const auto& a = s->Antworten().Items().Get(20);
  EXPECT_EQ(a.Wert(), "1");
  EXPECT_EQ(a.Bezeichnung(), "ja");
  EXPECT_EQ(a.BerichtswesenAntwort(), " Ja  ");
  EXPECT_EQ(a.AntwortPaketID(), 0);

  EXPECT_DOUBLE_EQ(s->AntwortenAbhaengigkeiten().Items().Get(1).Faktor(), 2.5);
}

// The seed makes 1 + 48 + 1 = 50 rows but only 49 different IDs, so the list count and the
// progress count must come apart.
TEST(KatalogListen, TheFirstRowOfAnIdWinsAndEveryRowCountsForProgress) {
  TKatalogDB db(Grundkatalog());
  // A key on ID would reject the second row with ID 1.
  OhneSchluessel(db.Home(), "KatalogFragen");
  // 50 rows, the last one repeating ID 1.
  db.Home().Exec(Frage({.ID = 1, .AntwortTypID = 8, .FrageText = "erste"}) + Fragen(2, 48) +
                 Frage({.ID = 1, .AntwortTypID = 7, .FrageText = "zweite"}));
  TKDSStammdaten s(db.Connection(), "", TDateTime(45000));
  std::vector<const TKDSListenBasis*> senders;
  // The callback has to be in place before LadeKataloge, so the container cannot come ready loaded
  // from db.Lade().
  s.SetOnProgress([&](const TKDSListenBasis* ASender) { senders.push_back(ASender); });
  s.LadeKataloge();
  // Senders are told apart by address: the callback gets a pointer to the list itself.
  const auto reports = std::count(senders.begin(), senders.end(), &s.Fragen());
  EXPECT_EQ(s.Fragen().Items().Count(), 49u);
  EXPECT_EQ(s.Fragen().Items().Get(1).FrageText(), "erste");
  EXPECT_EQ(s.Fragen().Items().Get(1).AntwortTypID(), 8);
  EXPECT_EQ(reports, 1);  // after the 50th row, the skipped one
}

// Only full blocks of 50 report: 49 rows give none, 50 give one, and 120 give two, at rows 50 and
// 100, with the last 20 unreported.
TEST(KatalogListen, ProgressIsReportedEvery50Rows) {
  struct Case {
    int Rows, Reports;
  };
  for (const Case c : {Case{49, 0}, Case{50, 1}, Case{120, 2}}) {
    TKatalogDB db(Grundkatalog() + Fragen(1, c.Rows));
    TKDSStammdaten s(db.Connection(), "", TDateTime(45000));
    std::vector<const TKDSListenBasis*> senders;
    s.SetOnProgress([&](const TKDSListenBasis* ASender) { senders.push_back(ASender); });
    s.LadeKataloge();
    EXPECT_EQ(std::count(senders.begin(), senders.end(), &s.Fragen()), c.Reports) << c.Rows;
    // The maps count every question they walk, too.
    EXPECT_EQ(std::count(senders.begin(), senders.end(), &s.MasterFragen()), c.Reports) << c.Rows;
    EXPECT_EQ(std::count(senders.begin(), senders.end(), &s.Kapitel()), 0) << c.Rows;
  }
}

// The constructor itself loads the table, as the count right after it shows. Sixty rows pass the
// mark of 50, so the load reaches a progress report with no owner to send it to.
TEST(KatalogListen, AListWithoutOwnerLoadsWithoutProgress) {
  TKatalogDB db(Grundkatalog() + Fragen(1, 60));
  Models::Fragen::TFragen fragen(nullptr, db.Connection(), "", TDateTime(45000));
  EXPECT_EQ(fragen.Items().Count(), 60u);
  // Without master data a question has no relations to follow.
  EXPECT_THROW((void)fragen.Items().Get(1).AntwortTyp(), EListError);
}

// The sort keys are ALPHA, ALPHA, BETA, ZAHN and ÄRZTE. They compare byte by byte, so in UTF-8 the
// Ä with its lead byte 0xC3 lands behind the Z with 0x5A.
TEST(KatalogListen, CataloguesAreSortedByAsciiUpperCasedName) {
  TKatalogDB db(Insert("Kataloge", {{"ID", "1"}, {"Bezeichnung", Q("beta")}}) +
                Insert("Kataloge", {{"ID", "2"}, {"Bezeichnung", Q("Ärzte")}}) +
                Insert("Kataloge", {{"ID", "3"}, {"Bezeichnung", Q("Alpha")}}) +
                Insert("Kataloge", {{"ID", "4"}, {"Bezeichnung", Q("Zahn")}}) +
                Insert("Kataloge", {{"ID", "5"}, {"Bezeichnung", Q("alpha")}}));
  auto s = db.Lade();
  std::vector<int> ids;
  for (const auto* k : s->Kataloge().SortedList()) ids.push_back(k->ID());
  // Equal upper-cased names keep their load order; an umlaut sorts after "Z".
  EXPECT_EQ(ids, (std::vector<int>{3, 5, 1, 4, 2}));
}

// A question without a topic resolves to topic 0, so that entry has to exist and stay blank
// whatever the table says. The name and the repeat flag of the seeded row with ID 0 are ignored.
TEST(KatalogListen, TopicZeroIsAlwaysTheEmptyTopic) {
  TKatalogDB db(
      Grundkatalog() +
      Insert("KatalogThemen",
             {{"ID", "0"}, {"Bezeichnung", Q("aus Zeile")}, {"Wiederholbar", "1"}}) +
      Insert("KatalogThemen", {{"ID", "4"}, {"Bezeichnung", Q("Block")}, {"Wiederholbar", "1"}}) +
      Frage({.ID = 1, .AntwortTypID = 8}));
  auto s = db.Lade();
  const auto& leer = s->Fragen().Items().Get(1).Thema();
  EXPECT_EQ(leer.ID(), 0);
  EXPECT_EQ(leer.Bezeichnung(), "");
  EXPECT_FALSE(leer.Wiederholbar());
  EXPECT_EQ(s->Themen().Items().Count(), 2u);
  EXPECT_TRUE(s->Themen().Items().Get(4).Wiederholbar());

  // Even with no topic rows the list holds the empty topic.
  TKatalogDB ohne(Grundkatalog());
  auto t = ohne.Lade();
  ASSERT_EQ(t->Themen().Items().Count(), 1u);
  EXPECT_TRUE(t->Themen().Items().ContainsKey(0));
}

// Unlike the catalogue sort key, this upper-casing reaches umlauts. The getters return the
// trimmed, upper-cased text, so a comparison with them must use upper case too.
TEST(KatalogListen, ReleasesAreUpperCasedByTheLocale) {
  TKatalogDB db(Insert("KatalogFreigaben", {{"ID", "1"},
                                            {"KatalogID", "7"},
                                            {"FreigabeTyp", Q(" bundesland ")},
                                            {"Bezeichnung", Q("thüringen")}}));
  auto s = db.Lade();
  const auto& f = s->KatalogFreigaben().Items().Get(1);
  EXPECT_EQ(f.FreigabeTyp(), "BUNDESLAND");
  EXPECT_EQ(f.Bezeichnung(), "THÜRINGEN");
  // Releases are grouped by the bare catalogue number; no catalogue 7 is seeded, and the load
  // still succeeds.
  EXPECT_EQ(s->MeineKatalogFreigaben().Items().Get(7).size(), 1u);
}

// For KatalogID and ModulGruppeID in the field lists an absent column reads as 0, whereas the next
// test shows columns whose absence stops the load.
TEST(KatalogListen, DatabaseFieldsWithoutCatalogueColumnsReadZero) {
  // Names only columns that both tables share, so the same text serves both inserts; the UPDATE
  // then fills the extra two in faDatenbankFelder.
  const std::string feld =
      "(ID, Tabelle, Bereich, UnterBereich, FeldName, Bezeichnung, IstMSSQL, Datentyp) VALUES "
      "(1, 'MSPPP', 'Patient', 'Stamm', 'Name', ' Name ', 1, 2);\n";
  TKatalogDB db("INSERT INTO faDatenbankFelder " + feld + "INSERT INTO KatamneseDatenbankFelder " +
                feld + "UPDATE faDatenbankFelder SET KatalogID = 4, ModulGruppeID = 5;\n");
  {
    auto s = db.Lade();
    EXPECT_EQ(s->DatenbankFelder().Items().Get(1).KatalogID(), 4);
    EXPECT_EQ(s->DatenbankFelder().Items().Get(1).ModulGruppeID(), 5);
    const auto& k = s->KatamneseFelder().Items().Get(1);
    EXPECT_EQ(k.KatalogID(), 0);
    EXPECT_EQ(k.ModulGruppeID(), 0);
    EXPECT_EQ(k.Datentyp(), Models::CustomDatenbankfelder::TDatenTyp::dtText);
    // Bereich, UnterBereich and FeldName joined by tabs.
    EXPECT_EQ(k.SortierText(), "Patient\tStamm\tName");
  }
  db.Home().Exec("ALTER TABLE faDatenbankFelder DROP COLUMN KatalogID;\n");
  EXPECT_EQ(db.Lade()->DatenbankFelder().Items().Get(1).KatalogID(), 0);
}

// Each change hits a table that holds a row, since columns are looked up only once a row arrives.
// The seeded question sees to that for KatalogFragen; answer types and chapters come with
// Grundkatalog.
TEST(KatalogListen, AMissingColumnOrATextInAnIntegerColumnFailsTheLoad) {
  struct Case {
    std::string Change;
    std::string ClassName, Message;
  };
  const Case cases[] = {
      {"ALTER TABLE KatalogFragen DROP COLUMN Wertung;\n", "EDatabaseError",
       "Feld 'Wertung' nicht gefunden"},
      {"ALTER TABLE KatalogAntwortTypen DROP COLUMN Formatierung;\n", "EDatabaseError",
       "Feld 'Formatierung' nicht gefunden"},
      // A text column where the list reads a number, as a desktop schema may have it.
      {"ALTER TABLE KatalogKapitel DROP COLUMN Sortierung;\n"
       "ALTER TABLE KatalogKapitel ADD COLUMN Sortierung VARCHAR(10);\n"
       "UPDATE KatalogKapitel SET Sortierung = 'zwei';\n",
       "EConvertError", "'zwei' ist kein gültiger Integerwert"},
  };
  for (const auto& c : cases) {
    TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 8}));
    db.Home().Exec(c.Change);
    TKDSStammdaten s(db.Connection(), "", TDateTime(45000));
    // ADD_FAILURE is reached only if the load returns normally. The class name is compared as well
    // because the cases end in different error classes behind the one base, Exception.
    try {
      s.LadeKataloge();
      ADD_FAILURE() << c.Change;
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName(), c.ClassName) << c.Change;
      EXPECT_EQ(e.Message(), c.Message) << c.Change;
    }
    EXPECT_FALSE(s.Loaded());
  }
}

TEST(KatalogListen, AnEmptyTableWithAMissingColumnStillLoads) {
  // Columns are first looked for with the first row.
  TKatalogDB db(Grundkatalog());
  // Grundkatalog brings no questions, so the dropped column is not asked for.
  db.Home().Exec("ALTER TABLE KatalogFragen DROP COLUMN Wertung;\n");
  EXPECT_TRUE(db.Lade()->Loaded());
}

// The default is the trimmed part before the first bar. The alternatives are the whole column,
// trimmed only at its outer ends, with the bar turned into a line break, so the blanks around the
// bar in "1 - ja | 2 - nein" survive there. A leading bar leaves the default empty.
TEST(KatalogItems, DefaultAnswersSplitAtTheFirstBar) {
  struct Case {
    std::string Column, Vorgabe, Alternativen;
  };
  const Case cases[] = {
      {" 99 - keine Angabe ", "99 - keine Angabe", "99 - keine Angabe"},
      {"1 - ja | 2 - nein", "1 - ja", "1 - ja \r\n 2 - nein"},
      {"|1 - ja", "", "\r\n1 - ja"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    Models::CustomFragen::TFrage f(nullptr, 1);
    f.SetAntwortVorgaben(c.Column);
    EXPECT_EQ(f.AntwortVorgabe(), c.Vorgabe) << c.Column;
    EXPECT_EQ(f.AlternativeAntwortVorgaben(), c.Alternativen) << c.Column;
  }
}

// The values set the length of both lists: for 1|2|3 with eins|zwei the third label is empty. A
// closing bar adds no entry, so a| is one value, but an empty part in the middle counts, so a||b
// is three.
TEST(KatalogItems, OptionalValuesAndLabelsAreListsBuiltWithTheType) {
  struct Case {
    std::string Werte, Bezeichnungen;
    std::vector<std::string> ExpectedWerte, ExpectedBezeichnungen;
  };
  const Case cases[] = {
      {"1|2|3", "eins|zwei", {"1", "2", "3"}, {"eins", "zwei", ""}},
      {"", "", {}, {}},
      {"a|", "A", {"a"}, {"A"}},
      {"a||b", "", {"a", "", "b"}, {"", "", ""}},
  };
  for (const auto& c : cases) {
    TKatalogDB db(Typ(1, "Datenbank", "", c.Werte, c.Bezeichnungen));
    auto s = db.Lade();
    const auto& t = s->AntwortTypen().Items().Get(1);
    // Stops here on a wrong count, because the loop below indexes the expected vectors by it.
    ASSERT_EQ(t.OptionaleWerteCount(), static_cast<int>(c.ExpectedWerte.size())) << c.Werte;
    for (int i = 0; i < t.OptionaleWerteCount(); ++i) {
      EXPECT_EQ(t.GetOptionaleWerte(i), c.ExpectedWerte[i]) << c.Werte;
      EXPECT_EQ(t.GetOptionaleBezeichnungen(i), c.ExpectedBezeichnungen[i]) << c.Werte;
    }
    // One past the end reads as empty and does not throw.
    EXPECT_EQ(t.GetOptionaleWerte(t.OptionaleWerteCount()), "");
  }
}

TEST(KatalogItems, ValidityByDateAndCleanedName) {
  TKatalogDB db(
      Insert("Kataloge", {{"ID", "1"},
                          {"Bezeichnung", Q("KDS (2017) – \"Reha\" & §35 + a/b.c\\d 'x'")},
                          {"GueltigVon", Q("2024-01-01")}}) +
      Insert("Kataloge",
             {{"ID", "2"}, {"GueltigVon", Q("2024-01-01")}, {"GueltigBis", Q("2024-03-31")}}));
  auto s = db.Lade();
  const auto& offen = s->Kataloge().Items().Get(1);
  const auto& bisMaerz = s->Kataloge().Items().Get(2);
  EXPECT_TRUE(offen.IstKatalogZumZeitpunktGueltig(EncodeDate(2030, 6, 1)));
  EXPECT_FALSE(offen.IstKatalogZumZeitpunktGueltig(EncodeDate(2023, 12, 31)));
  EXPECT_TRUE(offen.IstKatalogZumZeitpunktGueltig(TDateTime(0)));  // today
  // The end date itself still counts as valid; the day after does not.
  EXPECT_TRUE(bisMaerz.IstKatalogZumZeitpunktGueltig(EncodeDate(2024, 3, 31)));
  EXPECT_FALSE(bisMaerz.IstKatalogZumZeitpunktGueltig(EncodeDate(2024, 4, 1)));
  // Only the letters and digits of this name remain; blanks, brackets, dash, quotes, § and slashes
  // go without a substitute.
  EXPECT_EQ(offen.BereinigteBezeichnung(), "KDS2017Reha35abcdx");
}

// Two steps lead to a relation: the question's ID finds the listed question, and the foreign ID
// held there finds the target.
TEST(KatalogItems, AQuestionFollowsItsRelationsThroughTheListedQuestion) {
  TKatalogDB db(
      Grundkatalog() + Insert("KatalogThemen", {{"ID", "4"}, {"Bezeichnung", Q("Block")}}) +
      Frage({.ID = 1, .AntwortTypID = 7, .ThemaID = 4}) +
      Insert("KatalogFragen",
             {{"ID", "2"}, {"KatalogID", "1"}, {"ReferenzFrageID", "1"}, {"AntwortTypID", "99"}}));
  // The load accepts question 2 with the missing answer type 99; the error comes only when the
  // relation is followed.
  auto s = db.Lade();
  // A placeholder carries nothing but the ID and still reaches the listed question's relations.
  Models::CustomFragen::TFrage platzhalter(s.get(), 1);
  EXPECT_EQ(platzhalter.AntwortTyp().BasisTyp(), "Zahl");
  EXPECT_EQ(platzhalter.Katalog().Bezeichnung(), "Patienten");
  EXPECT_EQ(platzhalter.Kapitel().Bezeichnung(), "Kapitel");
  EXPECT_EQ(platzhalter.Thema().Bezeichnung(), "Block");
  EXPECT_EQ(s->Fragen().Items().Get(2).ReferenzFrage().ID(), 1);
  // Missing IDs at either step: the list error.
  EXPECT_THROW((void)s->Fragen().Items().Get(2).AntwortTyp(), EListError);
  // Question 1 refers to no other: its ReferenzFrageID is 0, and no question 0 is listed.
  EXPECT_THROW((void)s->Fragen().Items().Get(1).ReferenzFrage(), EListError);
  EXPECT_THROW((void)Models::CustomFragen::TFrage(s.get(), 77).AntwortTyp(), EListError);
}

}  // namespace
}  // namespace Qvz::Testing::Katalog
