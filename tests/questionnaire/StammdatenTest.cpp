// The derived maps and the display texts that the master data gives stored answer values.
#include <gtest/gtest.h>

#include "questionnaire/KatalogFixture.h"

namespace Qvz::Testing::Katalog {
namespace {

// Keeps the order in which Items() iterates, since the wildcard test checks keys by position.
std::vector<std::string> Keys(const Models::KDSStammDaten::TMeineVorgabeAntworten& AMap) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : AMap.Items()) keys.push_back(k);
  return keys;
}

// Builds the expected keys for the numbers 1 to 15. With AZweistellig, numbers below 10 get a
// leading zero: "ITEM" gives ITEM01 to ITEM09, then ITEM10 to ITEM15.
std::vector<std::string> Nummern(const std::string& APrefix, const std::string& ASuffix,
                                 bool AZweistellig) {
  std::vector<std::string> keys;
  for (int i = 1; i <= 15; ++i)
    keys.push_back(APrefix + (AZweistellig && i < 10 ? "0" : "") + std::to_string(i) + ASuffix);
  return keys;
}

// A repeatable topic 5 whose master question 50 offers the values 1, 2 and x.
std::string Wiederholer() {
  return Insert("KatalogThemen", {{"ID", "5"}, {"Wiederholbar", "1"}}) +
         Frage({.ID = 50, .AntwortTypID = 1, .ThemaID = 5, .IstMasterFrage = true}) +
         Antwort(1, "1", "eins") + Antwort(2, "2", "zwei") + Antwort(3, "x", "iks") +
         Link(1, 50, 1, 1) + Link(2, 50, 2, 2) + Link(3, 50, 3, 3);
}

TEST(MeineVorgabeAntworten, WildcardsExpandOverNumbersAndRepeaterValues) {
  struct Case {
    std::string Export;
    std::vector<std::string> Expected;  // after "TSNR" and the master question's own key
  };
  // A doubled sign pads to two characters, a single one inserts the value as it is: "**" gives 01
  // to 15, while "##" turns the master's 1, 2 and x into 01, 02 and 0X. Keys are trimmed and
  // upper-cased too, so "item**" is expected as ITEM01 and " plain " as PLAIN.
  const Case cases[] = {
      {"item**", Nummern("ITEM", "", true)},
      {"ITEM*", Nummern("ITEM", "", false)},
      {"BLOCK##", {"BLOCK01", "BLOCK02", "BLOCK0X"}},
      {"BLOCK#", {"BLOCK1", "BLOCK2", "BLOCKX"}},
      {"A*#", Nummern("A", "#", false)},  // expanded over "*" only
      {" plain ", {"PLAIN"}},
  };
  for (const auto& c : cases) {
    TKatalogDB db(Grundkatalog() + Wiederholer() +
                  Frage({.ID = 60,
                         .AntwortTypID = 8,
                         .ThemaID = 5,
                         .AntwortVorgabe = "0",
                         .ExportBezeichnung = c.Export}));
    auto s = db.Lade();
    const auto keys = Keys(s->MeineVorgabeAntworten());
    // Guards the slice below, whose iterators would otherwise run past the end. It is only a lower
    // bound because other keys may follow the expanded ones.
    ASSERT_GE(keys.size(), 2 + c.Expected.size()) << c.Export;
    EXPECT_EQ(keys[0], "TSNR");
    EXPECT_EQ(keys[1], "");  // the master question has no export designation
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 2, keys.begin() + 2 + c.Expected.size()),
              c.Expected)
        << c.Export;
    // Each key made from one designation carries the default answer of question 60.
    for (const auto& k : c.Expected) EXPECT_EQ(s->MeineVorgabeAntworten().Items().Get(k), "0");
  }
}

// Questions 1 to 4 belong in the patients' map and question 5, of catalogue 2, in the one for
// facilities. Keys found in both, such as BETDAU, come from the fill-ins there and not from the
// other catalogue's questions.
TEST(MeineVorgabeAntworten, FillInsAlternativesAndCatalogueKinds) {
  TKatalogDB db(
      Grundkatalog() +
      Frage({.ID = 1, .AntwortTypID = 8, .AntwortVorgabe = "", .ExportBezeichnung = "BETDAU"}) +
      Frage({.ID = 2, .AntwortTypID = 8, .AntwortVorgabe = "5", .ExportBezeichnung = "BW20"}) +
      Frage({.ID = 3, .AntwortTypID = 8, .AntwortVorgabe = "7", .ExportBezeichnung = "TSNR"}) +
      Frage({.ID = 4, .AntwortTypID = 8, .AntwortVorgabe = "3", .ExportBezeichnung = "EIN"}) +
      Frage({.ID = 5,
             .KatalogID = 2,
             .AntwortTypID = 8,
             .AntwortVorgabe = "9",
             .ExportBezeichnung = "FAC"}) +
      Insert("KatalogAlternativFragen",
             {{"ID", "1"}, {"FrageID", "4"}, {"ExportBezeichnung", Q(" alt** ")}}));
  auto s = db.Lade();
  const auto& p = s->MeineVorgabeAntworten().Items();
  const auto& e = s->MeineVorgabeAntwortenFuerEinrichtungen().Items();
  EXPECT_EQ(p.Get("BETDAU"), "0");  // empty default filled in
  EXPECT_EQ(p.Get("BW20"), "5");    // a default of its own stays
  EXPECT_EQ(p.Get("TSNR"), "7");    // the question replaces the initial pair
  // The alternative takes the default 3 of its question 4, and its designation " alt** " is still
  // trimmed and upper-cased.
  EXPECT_EQ(p.Get("ALT**"), "3");   // alternatives are not expanded
  // No question in the seed carries this designation or ZUVOR23, so both values come from the load
  // itself.
  EXPECT_EQ(p.Get("SUBCODE15"), "0");
  EXPECT_EQ(p.Get("ZUVOR23"), "99");
  EXPECT_FALSE(p.ContainsKey("FAC"));
  EXPECT_EQ(e.Get("FAC"), "9");
  EXPECT_FALSE(e.ContainsKey("EIN"));
  EXPECT_EQ(e.Get("BETDAU"), "0");
  // Still the initial pair: question 3 replaced it with 7 in the patients' map only.
  EXPECT_EQ(e.Get("TSNR"), "1");
}

// The designation "S#" of question 60 expands over the answers of master 50, which has no links
// here, so there is nothing to expand over and the load raises an error naming the master's number
// and text.
TEST(MeineVorgabeAntworten, ARepeaterMasterWithoutAnswersStopsTheLoad) {
  TKatalogDB db(Grundkatalog() + Insert("KatalogThemen", {{"ID", "5"}, {"Wiederholbar", "1"}}) +
                Frage({.ID = 50,
                       .AntwortTypID = 1,
                       .ThemaID = 5,
                       .IstMasterFrage = true,
                       .Nummer = "M1",
                       .FrageText = "Substanz"}) +
                Frage({.ID = 60, .AntwortTypID = 8, .ThemaID = 5, .ExportBezeichnung = "S#"}));
  // Built directly and not through Lade(), so that the object outlives the exception and can be
  // asked for Loaded() afterwards.
  TKDSStammdaten s(db.Connection(), "", TDateTime(45000));
  try {
    s.LadeKataloge();
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The handler would also catch derived classes, so the name pins the exact one.
    EXPECT_EQ(e.ClassName(), "Exception");
    EXPECT_EQ(
        e.Message(),
        "Für die Frage M1 Substanz müssen die möglichen Antworten DRINGEND definiert werden.");
  }
  EXPECT_FALSE(s.Loaded());
}

TEST(DerivedMaps, JoinedIdListsAndMasterQuestionsInRowOrder) {
  // Rows come in the order the database returns them, not by ID.
  TKatalogDB db(Grundkatalog());
  // Done while the table is still empty. The expectations below need the rows back in the order of
  // insertion, 9, 7, 8, 6, which differs from the order of their IDs.
  OhneSchluessel(db.Home(), "KatalogFragen");
  db.Home().Exec(Frage({.ID = 9,
                        .AntwortTypID = 8,
                        .ThemaID = 3,
                        .ExportBezeichnung = "ab",
                        .IstMasterFrage = true,
                        .ReferenzInfoID = 4}) +
                 Frage({.ID = 7,
                        .AntwortTypID = 8,
                        .ThemaID = 3,
                        .ExportBezeichnung = "AB ",
                        .IstMasterFrage = true,
                        .ReferenzInfoID = 4}) +
                 Frage({.ID = 8, .AntwortTypID = 8, .ReferenzInfoID = -1}) +
                 Frage({.ID = 6, .AntwortTypID = 8}));
  auto s = db.Lade();
  // "ab" and "AB " meet under one key after trimming and upper-casing, and their IDs are joined by
  // a line break in row order.
  EXPECT_EQ(s->MeineExportBezeichnungen().Items().Get("AB"), "9\r\n7");
  EXPECT_EQ(s->MeineExportBezeichnungen().Items().Get(""), "8\r\n6");
  EXPECT_EQ(s->FragenDieMichReferenzieren().Items().Get("4"), "9\r\n7");
  // Only the reference to 4 makes an entry; the -1 of question 8 and the unset reference of
  // question 6 add no key.
  EXPECT_EQ(s->FragenDieMichReferenzieren().Items().Count(), 1u);
  EXPECT_EQ(s->MasterFragen().Items().Get("3"), "7");  // the last one listed
  // The search ignores case. Questions 9 and 7 both match, and the one listed last is returned;
  // catalogue 2 has neither, hence the null below.
  EXPECT_EQ(s->GetFrageByExportBezeichnerAndKatalogID("ab", 1)->ID(), 7);
  EXPECT_EQ(s->GetFrageByExportBezeichnerAndKatalogID("ab", 2), nullptr);
  EXPECT_EQ(s->GetFrageByExportBezeichnerAndKatalogID("XY", 1), nullptr);
}

// Display texts of stored values, by base type.
class Anzeigetext : public ::testing::Test {
 protected:
  // Loads one catalogue for the whole suite, which the tests only read. Questions 20 to 34 and 39
  // have the same ID as their answer type, so the first number of a case names both.
  static void SetUpTestSuite() {
    std::string seed = Grundkatalog();
    // Optional entries are separated by "|", and each one holds the value and its label joined by
    // " - ".
    seed += Typ(20, "Datenbank", "Geschlecht", "7 - sieben|8 - acht");
    // The longer values stand before the shorter ones they begin with, 10 before 1 and 40 before
    // 4, so a lookup that merely compared beginnings would pick the wrong entry.
    seed += Typ(21, "Datenbank", "Geschlecht BADO HH", "10 - zehn|1 - eins|40 - vierzig|4 - vier");
    seed += Typ(39, "Datenbank", "Geschlecht X", "40 - vierzig");
    seed += Typ(22, "Datenbank", "Geschlecht Stado", "4 - divers");
    for (const auto& [id, feld] :
         std::vector<std::pair<int, std::string>>{{23, "Bundesland"},
                                                  {24, "Entlassungsform"},
                                                  {25, "EBericht.A14"},
                                                  {26, "EBericht.A44"},
                                                  {27, "EBericht.B0306"},
                                                  {28, "EBericht.B2930"},
                                                  {29, "Katamnese verweigert"},
                                                  {30, "Importiert von"},
                                                  {31, "Importiert am"},
                                                  {32, "Sonstiges"}})
      seed += Typ(id, "Datenbank", feld);
    seed += Insert("KatalogAntwortTypen", {{"ID", "33"},
                                           {"BasisTyp", Q("Bedingung")},
                                           {"BedingterWert", Q("1")},
                                           {"BedingteBezeichnung", Q("erfüllt")}});
    seed += Insert("KatalogAntwortTypen",
                   {{"ID", "34"}, {"BasisTyp", Q("Bedingung")}, {"BedingterWert", Q("1")}});
    // Here values and labels are two parallel lists matched by position, so 6 belongs to "sechs".
    seed += Typ(35, "Individuell über Abhängigkeiten", "", "5|6", "fünf|sechs");
    // Selection question 1 with default 99 - keine Angabe and the answers 1 ja, 2 nein.
    seed += Frage({.ID = 1, .AntwortTypID = 1, .AntwortVorgabe = "99 - keine Angabe"});
    seed += Antwort(1, "1", "ja") + Antwort(2, "2", "nein") + Link(1, 1, 1, 1) + Link(2, 1, 2, 2);
    for (int t = 20; t <= 34; ++t) seed += Frage({.ID = t, .AntwortTypID = t});
    seed += Frage({.ID = 39, .AntwortTypID = 39});
    seed += Frage({.ID = 40, .AntwortTypID = 20, .AntwortVorgabe = "9 - unbekannt"});
    seed += Frage({.ID = 41, .AntwortTypID = 4, .AntwortVorgabe = "0 - nicht erfüllt"});
    // Individual question 35 from master 36, whose answers carry individual values.
    seed += Frage({.ID = 35, .AntwortTypID = 35, .AntwortVorgabe = "3 - drei"});
    seed += Frage({.ID = 36, .AntwortTypID = 1});
    // Besides its own value A, the answer carries the individual value 7 with the label "Alk".
    // Through the dependency below, question 35 shows it as "7 - Alk".
    seed += Antwort(3, "A", "Alkohol", "7", "Alk") + Link(3, 36, 3, 1);
    seed += Insert("KatalogAntwortenAbhaengigkeiten",
                   {{"ID", "1"}, {"FrageID", "35"}, {"VorgabeFrageID", "36"}});
    seed += Frage({.ID = 37, .AntwortTypID = 2});   // individual, without rows
    // The load accepts the missing type 77; only asking for a display text of this question fails.
    seed += Frage({.ID = 38, .AntwortTypID = 77});  // answer type missing
    db = new TKatalogDB(seed);
    // The suite takes ownership of the raw pointer, and TearDownTestSuite has to delete it.
    stammdaten = db->Lade({{"D", "DokuSoft (Beispiel GmbH)"}}).release();
  }
  static void TearDownTestSuite() {
    // Goes before the database it was loaded from, the reverse of the order of creation.
    delete stammdaten;
    delete db;
  }
  static TKatalogDB* db;
  static TKDSStammdaten* stammdaten;
};
TKatalogDB* Anzeigetext::db = nullptr;
TKDSStammdaten* Anzeigetext::stammdaten = nullptr;

TEST_F(Anzeigetext, ByBaseTypeAndFieldName) {
  struct Case {
    int Frage;
    std::string Wert, Expected;
  };
  // Mostly, a value without a match comes back unchanged, but some fields have a fallback of their
  // own: 23 and 24 give an empty text, 29 and 30 their entry for 0. Fixed values win over optional
  // entries, so question 21 shows "1 - männlich" although its type lists "1 - eins". The field
  // name also decides which fixed values exist: 3 is "ohne Angabe" for 20, "anderes" for 21 and
  // unknown for 22. A match keeps the stored spelling, as in "02 - weiblich", whereas " 10" is
  // read as a number and shown without its blank.
  const Case cases[] = {
      {1, "", ""},
      {999, "5", "5"},  // question not loaded
      {1, "99", "99 - keine Angabe"},
      {1, "1", "1 - ja"},
      {1, "3", "3"},
      // Sex: fixed values, by field name.
      {20, "1", "1 - männlich"},
      {20, "02", "02 - weiblich"},
      {20, "3", "3 - ohne Angabe"},
      {21, "3", "3 - anderes"},
      {22, "3", "3"},
      {20, "8", "8 - acht"},
      {21, "1", "1 - männlich"},
      // An optional entry must be the value or the value followed by " - ".
      {21, "10", "10 - zehn"},
      {21, "4", "4 - vier"},  // not "40 - vierzig", which merely begins with it
      {21, "0", "0"},
      {39, "4", "4"},
      {39, "40", "40 - vierzig"},
      {22, "4", "4 - divers"},
      {22, "4 -", "4 -"},
      {40, "9", "9 - unbekannt"},  // the default answer
      {40, "5", "5"},
      // Federal state and discharge form read the value as a number.
      {23, "1", "1 - Baden-Württemberg"},
      {23, "16", "16 - Thüringen"},
      {23, "0", ""},
      {23, "17", ""},
      {23, "abc", ""},
      {23, " 10", "10 - Nordrhein-Westfalen"},
      {24, "8", ""},
      {24, "9", "9 - verstorben"},
      {25, "2", "2"},
      {25, "0", "0 - Maßnahme nicht ordnungsgem. abgeschlossen / gestorben"},
      {26, "9", "9 - nicht erwerbstätig"},
      {26, "4", "4"},
      {27, "1", "1 - 6 Stunden und mehr"},
      {28, "3", "3 - unter 3 Stunden"},
      {29, "1", "1 - Kein Einverständnis zur Katamneseteilnahme vor Versand"},
      {29, "0", "0 - Einverständis liegt vor"},
      {29, "7", "0 - Einverständis liegt vor"},
      {30, "D", "D - DokuSoft (Beispiel GmbH)"},
      {30, "X", "0 - Kein Import"},
      {30, "d", "0 - Kein Import"},
      {31, "0", "0 - kein Import"},
      {31, "12.03.2024", "12.03.2024"},
      {32, "1", "1"},
      // Conditions.
      {33, "1", "1 - erfüllt"},
      {34, "1", "1"},
      {33, "2", "2"},
      {41, "0", "0 - nicht erfüllt"},
      // Individual answers: default, optional values, then the masters' individual values.
      {35, "3", "3 - drei"},
      {35, "6", "6 - sechs"},
      {35, "7", "7 - Alk"},
      {35, "8", "8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stammdaten->GetAntwortByFrageIDAndWert(c.Frage, c.Wert), c.Expected)
        << c.Frage << " " << c.Wert;
}

// An unloaded question such as 999 returns the value as it is, but a loaded one whose rows or
// answer type are missing raises an error.
TEST_F(Anzeigetext, MissingRelationsRaiseTheListError) {
  EXPECT_THROW((void)stammdaten->GetAntwortByFrageIDAndWert(37, "1"), EListError);
  EXPECT_THROW((void)stammdaten->GetAntwortByFrageIDAndWert(38, "1"), EListError);
}

// The search goes by the label "ja", not by the stored value 1. An unknown label of a selection
// question gives an empty text, while question 20, which is no selection, and the unloaded 999
// return their input.
TEST_F(Anzeigetext, ReportingAnswerByLabel) {
  EXPECT_EQ(stammdaten->GetBerichtswesenAntwortByFrageIDAndWert(1, "ja"), "Bja");
  EXPECT_EQ(stammdaten->GetBerichtswesenAntwortByFrageIDAndWert(1, "vielleicht"), "");
  EXPECT_EQ(stammdaten->GetBerichtswesenAntwortByFrageIDAndWert(1, ""), "");
  EXPECT_EQ(stammdaten->GetBerichtswesenAntwortByFrageIDAndWert(20, "1"), "1");
  EXPECT_EQ(stammdaten->GetBerichtswesenAntwortByFrageIDAndWert(999, "x"), "x");
}

TEST(Stammdaten, TheDemoCatalogueLoads) {
  TKatalogDB db(ReadFile(std::filesystem::path(SourceDir()) / "db" / "demo.sql"));
  auto s = db.Lade();
  EXPECT_TRUE(s->Loaded());
  // The counts here and below only require that each map is filled, so the demo can grow without
  // breaking the test.
  EXPECT_GE(s->Kataloge().Items().Count(), 2u);
  EXPECT_FALSE(s->MeineWiederholer().Items().Count() == 0);
  EXPECT_FALSE(s->FragenVonDenenIchAbhaenge().Items().Count() == 0);
  EXPECT_FALSE(s->FragenUeberDieIchSummiere().Items().Count() == 0);
  EXPECT_FALSE(s->FragenDieMeineAntwortBedingen().Items().Count() == 0);
  EXPECT_FALSE(s->MeineIndividuellenAntworten().Items().Count() == 0);
  EXPECT_FALSE(s->KatalogFreigaben().Items().Count() == 0);
  EXPECT_FALSE(s->AlternativFragen().Items().Count() == 0);
  EXPECT_FALSE(s->DatenbankFelder().Items().Count() == 0);
  // Every value the demo's selections offer has its display text.
  for (const auto& [frageID, antworten] : s->MeineAuswahlVonAntworten().Items()) {
    // Only questions of this base type may have an entry in the selection map.
    EXPECT_EQ(s->Fragen().Items().Get(frageID).AntwortTyp().BasisTyp(),
              "Auswahl definierter Antworten");
    // Two answers of one question that share a value but differ in their label would fail here,
    // because the lookup returns a single text per value.
    for (const auto* a : antworten)
      EXPECT_EQ(s->GetAntwortByFrageIDAndWert(frageID, a->Wert()),
                a->Wert() + " - " + a->Bezeichnung());
  }
}

}  // namespace
}  // namespace Qvz::Testing::Katalog
