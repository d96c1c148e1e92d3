// Repeated blocks added, answered and deleted through the app: the patient's engine afterwards
// agrees with one rebuilt from the stored answers by the next chapter list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "questionnaire/resources/AntwortInfo.h"
#include "questionnaire/resources/FragenMods.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using nlohmann::json;

constexpr const char* kOptionen98und99 = "98 - sonstige Substanz\r\n99 - keine Angabe\r\n";

// The demo questionnaire with
// - a note 126 (topic 4) shown while any variant of 111 in the block 110/111 is 1;
// - the consumption days of every block summed by 119 (topic 3, default "leer");
// - a remark 127 (topic 4) shown while the treatment 120 is planned or the sex 140, a question
//   answered from the patient data in the catalogue 3 that client 1 does not use, is 1;
// - patient 3 with one block (110.1 = 1, 111.1 = 1), the note and the remark.
std::string Seed() {
  return ReadFile(std::filesystem::path(SourceDir()) / "db" / "demo.sql") +
         "INSERT INTO Kataloge (ID, Bezeichnung, Nummer, Sortierung, FuerEinrichtungen, "
         "KatalogArt) VALUES (3, 'Nicht verwendet', 'N', 3, 0, 0);\n"
         "INSERT INTO KatalogFragen (ID, KatalogID, KapitelID, ThemaID, AntwortTypID, Nummer, "
         "FrageText, Sortierung, DokuZeitPunkt, IstMasterFrage, AntwortVorgabe) VALUES "
         "(126, 1, 3, 4, 11, '3.6', 'Notiz zum Konsum', 60, 'Beginn, Verlauf, Ende', 0, ''), "
         "(127, 1, 3, 4, 11, '3.7', 'Bemerkung', 70, 'Beginn, Verlauf, Ende', 0, ''), "
         "(119, 1, 2, 3, 7, '2.9', 'Konsumtage aller Blöcke', 90, 'Beginn, Ende', 0, 'leer'), "
         "(140, 3, 4, 5, 4, '9.1', 'Geschlecht', 10, 'Beginn', 0, '');\n"
         "INSERT INTO KatalogFragenAbhaengigkeiten (ID, FrageID, VorgabeFrageID, TermNummer, "
         "Reihenfolge, Verknuepfung, VergleichsOperator, Antwort, VergleichsFrageID) VALUES "
         "(10, 126, 111, 1, 1, 'oder', '=', '1', 0), "
         "(11, 127, 140, 1, 1, 'oder', '=', '1', 0), "
         "(12, 127, 120, 1, 2, 'oder', '=', '1', 0);\n"
         "INSERT INTO KatalogAntwortenAbhaengigkeiten (ID, FrageID, VorgabeFrageID, Faktor) "
         "VALUES (20, 119, 111, 1);\n"
         "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) VALUES "
         "(1, 140, 1, '1'), (1, 127, 1, 'Bemerkung'), "
         "(3, 110, 1, '1'), (3, 111, 1, '1'), (3, 126, 1, 'Notiz');\n";
}

class WiederholerNeuaufbau : public ::testing::Test {
 protected:
  WiederholerNeuaufbau() { NeuerServer(); }
  // A fresh database and server; the engines of the one before are freed first.
  void NeuerServer() {
    FServer.reset();
    FServer = std::make_unique<TTestServer>(Seed());
  }

  // The chapter list rebuilds the patient's engine; the flags are Beginn/Verlauf/Ende/AlleFragen.
  void Kapitelliste(int APatientID, const std::string& AFlags = "1/1/1/1") {
    const auto r = FServer->Get(
        "/rest/default/Kapitelliste/1/0/" + std::to_string(APatientID) + "/" + AFlags, AdminAuth());
    ASSERT_EQ(r.Status, 200) << r.Body;
  }
  void Antwort(int APatientID, int AFrageID, int AVariante, const std::string& AAntwort,
               const std::string& ANeu = "0", const std::string& ALoeschen = "0") {
    const std::string info =
        AntwortInfo(APatientID, AFrageID, AVariante, AAntwort, ANeu, ALoeschen);
    const auto r = FServer->PutForm("/rest/default/Antwort", {{"AAntwortInfo", info}}, AdminAuth());
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_EQ(json::parse(r.Body).at(0).at("FehlermeldungServer"), "") << info;
  }
  // The answer to a navigation indicator as "question.variant", "500" when it fails.
  std::string Gehe(int AKapitelID, int AFrageID, int AThemenID, int APatientID, int AVariante,
                   const std::string& AIndikator) {
    const auto r = FServer->Get("/rest/default/Kapitel/" + std::to_string(AKapitelID) + "/" +
                                    std::to_string(AFrageID) + "/" + std::to_string(AThemenID) +
                                    "/" + std::to_string(APatientID) + "/" +
                                    std::to_string(AVariante) + "/" + AIndikator,
                                AdminAuth());
    if (r.Status != 200) return std::to_string(r.Status);
    const json frage = json::parse(r.Body).at(0).at("Frage");
    return frage.at("ID").get<std::string>() + "." + frage.value("Variante", "");
  }
  json Frage(int AKapitelID, int AFrageID, int APatientID, int AVariante = 1) {
    const auto r = FServer->Get("/rest/default/Kapitel/" + std::to_string(AKapitelID) + "/" +
                                    std::to_string(AFrageID) + "/0/" + std::to_string(APatientID) +
                                    "/" + std::to_string(AVariante) + "/AktualisiereFrageObjekt",
                                AdminAuth());
    EXPECT_EQ(r.Status, 200) << r.Body;
    return json::parse(r.Body).at(0).at("Frage");
  }
  // The stored rows of the questions as "question.variant=answer", ordered.
  std::vector<std::string> Zeilen(int APatientID, const std::string& AFrageIDs) {
    std::vector<std::string> zeilen;
    for (const auto& r : FServer->Home().Rows(
             "select FrageID || '.' || Variante || '=' || Antwort from KatalogPatientenAntworten "
             "where PatientID = " +
             std::to_string(APatientID) + " and FrageID in (" + AFrageIDs +
             ") order by FrageID, Variante"))
      zeilen.push_back(r[0]);
    return zeilen;
  }
  // The engine's contexts of the questions in display order: key, answer, shown or hidden, and
  // the master contexts whose answers decide that.
  std::vector<std::string> Zustand(int APatientID, const std::vector<int>& AFragen) {
    std::vector<std::string> zustand;
    const auto gefunden = Moduls::Fragen::EingerichteteFragenMods()->WithEngine(
        APatientID, [&](Moduls::Fragen::TFragenMod& AEngine) {
          for (const auto& k : AEngine.ListOfSortedKontexten()) {
            if (std::find(AFragen.begin(), AFragen.end(), k->FrageID()) == AFragen.end()) continue;
            std::string z = k->GetKey() + "=" + k->GetAntwort() +
                            (k->GetSichtbar() ? " shown" : " hidden") + " <-";
            for (auto* m : k->AbhaengendeFrageRecords) z += " " + m->GetKey();
            zustand.push_back(z);
          }
        });
    EXPECT_TRUE(gefunden);
    return zustand;
  }
  // The state of the questions in the engine as the requests left it, then rebuilt.
  void ErwarteWieNeuAufgebaut(int APatientID, const std::vector<int>& AFragen,
                              const std::string& AFlags = "1/1/1/1") {
    const auto lebend = Zustand(APatientID, AFragen);
    Kapitelliste(APatientID, AFlags);
    EXPECT_EQ(lebend, Zustand(APatientID, AFragen));
  }

  std::unique_ptr<TTestServer> FServer;
};

TEST_F(WiederholerNeuaufbau, ANewBlockInformsADependentOfAnotherTopic) {
  Kapitelliste(3);
  Antwort(3, 110, 1, "1 - Alkohol", "1");
  Antwort(3, 110, 2, "2 - Opioide");
  Antwort(3, 111, 2, "1");
  // Variant 2 still holds 1: the note stays.
  Antwort(3, 111, 1, "2");
  EXPECT_EQ(Zeilen(3, "126"), std::vector<std::string>{"126.1=Notiz"});
  ErwarteWieNeuAufgebaut(3, {110, 111, 126});
  Antwort(3, 111, 2, "3");
  EXPECT_EQ(Zeilen(3, "126"), std::vector<std::string>{"126.1="});
  ErwarteWieNeuAufgebaut(3, {110, 111, 126});
}

// Variant 3 of patient 1's block is added and answered, then variants 2 and 1 are deleted.
TEST_F(WiederholerNeuaufbau, VariantsAfterADeletedOneCount) {
  const std::string hauptsubstanz[] = {
      std::string("1 - Alkohol\r\n2 - Opioide\r\n") + kOptionen98und99,
      std::string("2 - Opioide\r\n") + kOptionen98und99};
  const char* summe[] = {"17", "5"};
  for (const char* flags : {"1/1/1/1", "1/1/1/0"}) {
    NeuerServer();
    Kapitelliste(1, flags);
    Antwort(1, 110, 2, "3 - Cannabinoide", "1");
    Antwort(1, 110, 3, "2 - Opioide");
    Antwort(1, 111, 3, "5");
    for (int schritt = 0; schritt < 2; ++schritt) {
      Antwort(1, 110, 2 - schritt, "", "0", "1");
      for (int bau = 0; bau < 2; ++bau) {
        EXPECT_EQ(Frage(2, 112, 1).at("AntwortMoeglichkeiten"), hauptsubstanz[schritt])
            << flags << " step " << schritt << " build " << bau;
        EXPECT_EQ(Frage(2, 119, 1).at("GespeicherteAntwort"), summe[schritt])
            << flags << " step " << schritt << " build " << bau;
        if (bau == 0) ErwarteWieNeuAufgebaut(1, {110, 111, 112}, flags);
      }
    }
  }
}

// Variant 1 of patient 1's block is deleted; variant 2 (110.2 = 3, 111.2 = 4) stays.
TEST_F(WiederholerNeuaufbau, TheWalkGoesOnAfterTheFirstVariantIsDeleted) {
  for (const bool alle : {true, false}) {
    const std::string flags = alle ? "1/1/1/1" : "1/1/1/0";
    NeuerServer();
    Kapitelliste(1, flags);
    Antwort(1, 110, 1, "", "0", "1");
    EXPECT_EQ(Zeilen(1, "110, 111"), (std::vector<std::string>{"110.2=3", "111.2=4"}));
    for (int bau = 0; bau < 2; ++bau) {
      // Without all questions the answered variant 2 is passed over; 112 is open.
      EXPECT_EQ(Gehe(2, 0, 0, 1, 1, "ErsteFrage"), alle ? "110.2" : "112.1") << flags << bau;
      EXPECT_EQ(Gehe(2, 110, 2, 1, 2, "FrageVor"), alle ? "111.2" : "112.1") << flags << bau;
      EXPECT_EQ(Gehe(2, 110, 2, 1, 2, "ThemaVor"), "112.1") << flags << bau;
      EXPECT_EQ(Gehe(2, 110, 2, 1, 2, "BlockUeberspringen"), "112.1") << flags << bau;
      EXPECT_EQ(Gehe(2, 110, 2, 1, 2, "Wiederholer"), alle ? "110.2" : "112.1") << flags << bau;
      if (bau == 0) ErwarteWieNeuAufgebaut(1, {110, 111}, flags);
    }
    // A new block behind variant 2; the stored variants keep their numbers.
    Antwort(1, 110, 2, "3 - Cannabinoide", "1");
    Antwort(1, 110, 3, "1 - Alkohol");
    EXPECT_EQ(Frage(2, 110, 1, 3).at("AnzahlVarianten"), "2") << flags;
    EXPECT_EQ(Zeilen(1, "110, 111"),
              (std::vector<std::string>{"110.2=3", "110.3=1", "111.2=4", "111.3="}))
        << flags;
    ErwarteWieNeuAufgebaut(1, {110, 111}, flags);
  }
}

TEST_F(WiederholerNeuaufbau, ClearingTheMasterOfANewBlockTakesTheBlocksRowsWithIt) {
  Kapitelliste(1);
  Antwort(1, 110, 2, "3 - Cannabinoide", "1");
  Antwort(1, 111, 3, "7");
  EXPECT_EQ(Zeilen(1, "110, 111"),
            (std::vector<std::string>{"110.1=1", "110.2=3", "111.1=12", "111.2=4", "111.3=7"}));
  Antwort(1, 110, 3, "");
  EXPECT_EQ(Zeilen(1, "110, 111"),
            (std::vector<std::string>{"110.1=1", "110.2=3", "111.1=12", "111.2=4"}));
  EXPECT_EQ(Gehe(2, 111, 2, 1, 3, "AktualisiereFrageObjekt"), "500");
  ErwarteWieNeuAufgebaut(1, {110, 111});
}

TEST_F(WiederholerNeuaufbau, AConditionIsStoredAsItsValue) {
  Kapitelliste(1);
  // 121 is 2: the condition holds, whatever the app sends.
  Antwort(1, 122, 1, "egal");
  EXPECT_EQ(Zeilen(1, "122"), std::vector<std::string>{"122.1=1"});
  for (int bau = 0; bau < 2; ++bau) {
    EXPECT_EQ(Frage(3, 122, 1).at("GespeicherteAntwort"), "1 - ja") << bau;
    Kapitelliste(1);
  }
  // Texts and numbers stay whole.
  Antwort(1, 124, 1, "Anna - Tochter");
  Antwort(1, 103, 1, "3 - 4");
  EXPECT_EQ(Zeilen(1, "103, 124"),
            (std::vector<std::string>{"103.1=3 - 4", "124.1=Anna - Tochter"}));
}

TEST_F(WiederholerNeuaufbau, AMasterAnsweredFromThePatientDataInACatalogueNotInUse) {
  // Patient 3 has no row for it: none is written.
  Kapitelliste(3);
  EXPECT_EQ(Zeilen(3, "140"), std::vector<std::string>{});
  // Patient 1's stored 1 keeps the remark shown when no treatment is planned.
  Kapitelliste(1);
  Antwort(1, 120, 1, "0 - nein");
  EXPECT_EQ(Zeilen(1, "127, 140"), (std::vector<std::string>{"127.1=Bemerkung", "140.1=1"}));
  ErwarteWieNeuAufgebaut(1, {120, 127});
}

}  // namespace
}  // namespace Qvz::Testing
