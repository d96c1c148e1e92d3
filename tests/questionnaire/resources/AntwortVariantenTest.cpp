// Answers of repeated blocks: hidden dependents are emptied in their own variant, and sums
// are computed on the variant asked for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "questionnaire/resources/AntwortInfo.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using nlohmann::json;

// The demo questionnaire with a note (125) shown while any substance of the block is
// cannabis, and the consumption days summed per block (117).
std::string Seed() {
  return ReadFile(std::filesystem::path(SourceDir()) / "db" / "demo.sql") +
         "INSERT INTO KatalogFragen (ID, KatalogID, KapitelID, ThemaID, AntwortTypID, Nummer, "
         "FrageText, Sortierung, DokuZeitPunkt, IstMasterFrage) VALUES "
         "(125, 1, 3, 4, 11, '3.6', 'Notiz zu Cannabis', 60, 'Beginn, Verlauf, Ende', 0), "
         "(117, 1, 2, 2, 7, '2.2a', 'Konsumtage des Blocks', 25, 'Beginn, Ende', 0);\n"
         "INSERT INTO KatalogFragenAbhaengigkeiten (ID, FrageID, VorgabeFrageID, TermNummer, "
         "Reihenfolge, Verknuepfung, VergleichsOperator, Antwort, VergleichsFrageID) VALUES "
         "(10, 125, 110, 1, 1, 'oder', '=', '3', 0);\n"
         "INSERT INTO KatalogAntwortenAbhaengigkeiten (ID, FrageID, VorgabeFrageID, Faktor) "
         "VALUES (20, 117, 111, 1);\n"
         "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) VALUES "
         "(1, 125, 1, 'Notiz');\n";
}

class AntwortVarianten : public ::testing::Test {
 protected:
  AntwortVarianten() : Server(Seed()) {
    EXPECT_EQ(Server.Get("/rest/default/Kapitelliste/1/0/1/1/1/1/1", AdminAuth()).Status, 200);
  }
  json Antwort(int AFrageID, int AVariante, const std::string& AAntwort) {
    const auto r = Server.PutForm(
        "/rest/default/Antwort",
        {{"AAntwortInfo", AntwortInfo(1, AFrageID, AVariante, AAntwort, "False", "false")}},
        AdminAuth());
    EXPECT_EQ(r.Status, 200) << r.Body;
    return json::parse(r.Body).at(0);
  }
  std::vector<std::vector<std::string>> Zeilen(int AFrageID) {
    return Server.Home().Rows(
        "select Variante, Antwort from KatalogPatientenAntworten where PatientID = 1 and "
        "FrageID = " +
        std::to_string(AFrageID) + " order by Variante");
  }
  TTestServer Server;
};

TEST_F(AntwortVarianten, AHiddenDependentIsEmptiedInItsOwnVariant) {
  // Variant 2 of the block no longer holds cannabis: the note of variant 1 goes.
  EXPECT_EQ(Antwort(110, 2, "1 - Alkohol").at("FehlermeldungServer"), "");
  EXPECT_EQ(Zeilen(125), (std::vector<std::vector<std::string>>{{"1", ""}}));
}

TEST_F(AntwortVarianten, ASumOfTheSecondBlockSumsThatBlock) {
  Antwort(117, 2, "");
  Antwort(117, 1, "");
  EXPECT_EQ(Zeilen(117), (std::vector<std::vector<std::string>>{{"1", "12"}, {"2", "4"}}));
  const auto frage = json::parse(
      Server.Get("/rest/default/Kapitel/2/117/2/1/2/AktualisiereFrageObjekt", AdminAuth()).Body);
  EXPECT_EQ(frage.at(0).at("Frage").at("GespeicherteAntwort"), "4");
}

}  // namespace
}  // namespace Qvz::Testing
