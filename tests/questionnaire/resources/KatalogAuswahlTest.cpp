// Which catalogues a client gets: settings rows, the facility's federal state, releases by
// federal state, umbrella association, facility type and special right, and the catalogue
// kind; the client codes and the reference date handed to the engine.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "questionnaire/resources/AufbauKataloge.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using Models::AufbauKataloge::TFragenKataloge;

// Catalogue n has one question in chapter 1; client 1 selects every catalogue but 40 and 41
// (41 is selected with "False"), client 2 selects 1. The facility of client 1 answered
// question 137 with "9", labelled "Niedersachsen".
std::string Seed() {
  std::ostringstream s;
  s << "INSERT INTO KatalogKapitel (ID, Bezeichnung, Sortierung) VALUES (1, 'K', 1);\n"
       "INSERT INTO KatalogAntworten (ID, Wert, Bezeichnung) VALUES (1, '9', 'Niedersachsen'),"
       " (2, '2', 'Bayern');\n"
       "INSERT INTO KatalogFragenAntworten (ID, FrageID, AntwortID) VALUES (1, 137, 1), "
       "(2, 137, 2);\n"
       "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) VALUES "
       "(-1, 137, 1, '9'), (-2, 137, 1, '7');\n"
       "INSERT INTO MxVarLog (MandantID, Verband, TypDeb) VALUES (1, 'Caritas', 3), "
       "(2, 'Diakonie', 2);\n";
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30, 40, 41}) {
    s << "INSERT INTO Kataloge (ID, Bezeichnung, KatalogArt) VALUES (" << id << ", 'C', "
      << (id == 30 ? 1 : 0) << ");\n"
      << "INSERT INTO KatalogFragen (ID, KatalogID, KapitelID, AntwortTypID) VALUES (" << 1000 + id
      << ", " << id << ", " << (id == 12 ? 99 : 1) << ", 1);\n";
    if (id != 40)
      s << "INSERT INTO VyqParameter (Sektion, Schluessel, Wert, MandantID) VALUES "
           "('KatalogeAuswahl', '"
        << id << "', '" << (id == 41 ? "False" : "True") << "', 1);\n";
  }
  s << "INSERT INTO VyqParameter (Sektion, Schluessel, Wert, MandantID) VALUES "
       "('KatalogeAuswahl', '1', 'True', 2);\n";
  // Releases: (catalogue, type, name).
  const char* freigaben[][3] = {
      {"2", "Bundesland", "Niedersachsen"},  {"3", "Bundesland", "Bayern"},
      {"4", "Bundesland", "Bayern"},         {"4", "Bundesland", "Niedersachsen"},
      {"5", "Dachverband", "Caritas"},       {"6", "Dachverband", "Diakonie"},
      {"7", "Einrichtungsart", "AMBULANT"},  {"8", "Einrichtungsart", "STATIONAER"},
      {"9", "Sonderrecht", "NeverEnabled"},  {"10", "Sonderrecht", "Demo"},
      {"11", "Bundesland", "Niedersachsen"}, {"11", "Sonderrecht", "NeverEnabled"},
  };
  int n = 0;
  for (const auto& f : freigaben)
    s << "INSERT INTO KatalogFreigaben (ID, KatalogID, FreigabeTyp, Bezeichnung) VALUES (" << ++n
      << ", " << f[0] << ", '" << f[1] << "', '" << f[2] << "');\n";
  return s.str();
}

std::set<std::string> Ids(const std::string& AListe) {
  EXPECT_EQ(AListe.front(), ',');
  EXPECT_EQ(AListe.back(), ',');
  std::set<std::string> ids;
  std::string id;
  for (char c : AListe.substr(1)) {
    if (c == ',') {
      ids.insert(id);
      id.clear();
    } else {
      id += c;
    }
  }
  return ids;
}

TEST(KatalogAuswahl, ReleasesSettingsAndKindDecide) {
  TTestHome home(Seed());
  TFragenKataloge kataloge(home.Connect("SQLite"), {}, nullptr);
  // 3: wrong federal state; 6: other association; 8: only "AMBULANT" passes; 9 and 11: never
  // enabled; 12: its question's chapter is missing; 30: another kind; 40, 41: not selected.
  EXPECT_EQ(Ids(kataloge.GetKatalogIDListe(1, 0)),
            (std::set<std::string>{"1", "2", "4", "5", "7", "10"}));
  EXPECT_EQ(kataloge.GetKatalogIDListe(1, 1), ",30,");
  // Client 2's facility answer has no answer option of question 137.
  EXPECT_EQ(kataloge.GetKatalogIDListe(2, 0), ",");
  // Without a client row nothing is selected.
  home.Exec("DELETE FROM MxVarLog WHERE MandantID = 1");
  EXPECT_EQ(kataloge.GetKatalogIDListe(1, 0), ",");
}

TEST(KatalogAuswahl, FacilityTypeMustBeOutpatientForItsRelease) {
  TTestHome home(Seed());
  home.Exec("UPDATE MxVarLog SET TypDeb = 2 WHERE MandantID = 1");
  TFragenKataloge kataloge(home.Connect("SQLite"), {}, nullptr);
  EXPECT_EQ(Ids(kataloge.GetKatalogIDListe(1, 0)),
            (std::set<std::string>{"1", "2", "4", "5", "10"}));
}

TEST(KatalogAuswahl, ChaptersOfTheSelectedCataloguesOnceBySortValueAndName) {
  TTestHome home(Seed());
  home.Exec(
      "INSERT INTO KatalogKapitel (ID, Bezeichnung, Sortierung) VALUES (2, 'B', 0), (3, 'A', 1),"
      " (4, 'D', 0)");
  home.Exec(
      "INSERT INTO KatalogFragen (ID, KatalogID, KapitelID, AntwortTypID) VALUES (2001, 1, 2, 1),"
      " (2002, 2, 3, 1), (2003, 2, 1, 1), (2004, 3, 4, 1)");
  TFragenKataloge kataloge(home.Connect("SQLite"), {}, nullptr);
  // Chapter 4 holds only a question of catalogue 3, which is not selected.
  EXPECT_EQ(kataloge.GetKapitelIDs(1, 0), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(kataloge.GetKapitelIDs(1, 1), (std::vector<int>{1}));
  EXPECT_TRUE(kataloge.GetKapitelIDs(2, 0).empty());
}

TEST(KatalogAuswahl, ClientCodes) {
  const std::pair<int, const char*> faelle[] = {{1, "M1"},  {9, "M9"},  {10, "N0"}, {13, "N3"},
                                                {29, "O9"}, {35, "P5"}, {40, "Q0"}, {59, "R9"},
                                                {60, ""},   {99, ""}};
  for (const auto& [id, code] : faelle)
    EXPECT_EQ(TFragenKataloge::GibMandantenIDVonMandantSQLID(id), code) << id;
}

TEST(KatalogAuswahl, ReferenceDateIsTheFirstOfThePreviousYear) {
  EXPECT_EQ(TFragenKataloge::GetGueltigAm(EncodeDate(2027, 1, 5)), EncodeDate(2026, 1, 1));
  EXPECT_EQ(TFragenKataloge::GetGueltigAm(EncodeDate(2027, 12, 31)), EncodeDate(2026, 1, 1));
}

}  // namespace
}  // namespace Qvz::Testing
