// The build of a patient's questionnaire: contexts per stored answer, facility answers,
// database and derived answers, links to masters and placeholders.
#include <gtest/gtest.h>

#include "questionnaire/engine/EngineFixture.h"

namespace Qvz::Testing::Engine {
namespace {

std::string Antwort(int APatientID, int AFrageID, int AVariante, const std::string& AAntwort) {
  return Insert("KatalogPatientenAntworten", {{"PatientID", N(APatientID)},
                                              {"FrageID", N(AFrageID)},
                                              {"Variante", N(AVariante)},
                                              {"Antwort", Q(AAntwort)}});
}

// Catalogue 1 (patients, active), 2 (facility), 3 (neither active nor for facilities).
std::string Seed() {
  return Grundkatalog() +
         Insert("Kataloge", {{"ID", "3"}, {"Bezeichnung", Q("Aus")}, {"FuerEinrichtungen", "0"}}) +
         Insert("Kataloge", {{"ID", "9"}, {"Bezeichnung", Q("Neun")}, {"FuerEinrichtungen", "0"}}) +
         Insert("KatalogAntwortTypen", {{"ID", "20"},
                                        {"Bezeichnung", Q("Akte")},
                                        {"BasisTyp", Q("Datenbank")},
                                        {"SQLFeldName", Q("AktenZ1")}}) +
         Thema(5, 5, true) + Frage({.ID = 10, .Sortierung = 1}) +
         Frage({.ID = 11, .AntwortTypID = 1, .Sortierung = 2}) +
         Frage({.ID = 12, .KatalogID = 2, .Sortierung = 3}) +
         Frage({.ID = 13, .KatalogID = 3, .Sortierung = 4}) +
         Frage({.ID = 14, .AntwortTypID = 20, .Sortierung = 5}) +
         Frage({.ID = 15, .KatalogID = 9, .AntwortTypID = 20, .Sortierung = 6}) +
         Frage({.ID = 20, .ThemaID = 5, .Sortierung = 10, .IstMasterFrage = true}) +
         Frage({.ID = 21, .ThemaID = 5, .Sortierung = 11}) +
         // 30 depends on 11 (active) and on 13 (inactive catalogue).
         Frage({.ID = 30, .Sortierung = 20}) +
         Regel({.ID = 1, .FrageID = 30, .VorgabeFrageID = 11}) +
         Regel({.ID = 2, .FrageID = 30, .VorgabeFrageID = 13, .TermNummer = 2}) +
         Katalog::Antwort(1, "1", "ja") + Katalog::Link(1, 11, 1) +
         Insert("MxVarLog", {{"MandantID", "1"}}) +
         Insert("MSPPP", {{"ID", "7"}, {"AktenZ1", Q(" A7 - Akte ")}}) +
         Antwort(7, 10, 1, "erste") + Antwort(7, 10, 3, "dritte") + Antwort(7, 11, 1, "1") +
         Antwort(7, 20, 2, "x") + Antwort(-1, 12, 1, "vom Haus") + Antwort(7, 12, 1, "") +
         Antwort(-1, 13, 1, "1");
}

class FragenAufbau : public ::testing::Test {
 protected:
  FragenAufbau() : E(Seed()) {}
  void Baue(int APatientID = 7) {
    E->CreateListOfFrageKontexten(APatientID, "", "M1", 1, EncodeDate(2026, 1, 1));
  }
  std::string Gespeichert(int APatientID, int AFrageID, int AVariante) {
    const auto rows = E.DB().Home().Rows(
        "select Antwort from KatalogPatientenAntworten where PatientID = " + N(APatientID) +
        " and FrageID = " + N(AFrageID) + " and Variante = " + N(AVariante));
    return rows.empty() ? "<none>" : rows.front().front();
  }
  TEngine E;
};

TEST_F(FragenAufbau, ContextsPerStoredAnswerAndOneEmptyPerQuestion) {
  Baue();
  EXPECT_EQ(E->GetKontext(10, 1).GetAntwort(), "erste");
  EXPECT_EQ(E->GetKontext(10, 3).GetAntwort(), "dritte");
  EXPECT_EQ(E->FindeKontext(10, 2), nullptr);
  // A choice answer gets its label.
  EXPECT_EQ(E->GetKontext(11, 1).GetAntwort(), "1 - ja");
  // Inactive catalogues get no context unless they are for facilities.
  EXPECT_NE(E->FindeKontext(12, 1), nullptr);
  for (const auto& k : E->ListOfSortedKontexten()) EXPECT_NE(k->FrageID(), 13);
  EXPECT_EQ(E->GetKontext(21, 1).GetAntwort(), "");
  EXPECT_EQ(E->GetKontext(21, 1).Variante, 1);
}

TEST_F(FragenAufbau, TheFacilityAnswerFillsAnEmptyPatientAnswerAndBothRowsStay) {
  Baue();
  EXPECT_EQ(E->GetKontext(12, 1).GetAntwort(), "vom Haus");
  EXPECT_EQ(Gespeichert(7, 12, 1), "");
  EXPECT_EQ(Gespeichert(-1, 12, 1), "vom Haus");
}

TEST_F(FragenAufbau, DatabaseAnswersAreCutAndStoredOnceAsVariantOne) {
  Baue();
  EXPECT_EQ(E->GetKontext(14, 1).GetAntwort(), "A7");
  EXPECT_EQ(Gespeichert(7, 14, 1), "A7");
  // Never for catalogue 9 (inactive here, so it has no context either).
  EXPECT_EQ(Gespeichert(7, 15, 1), "<none>");
  // A stored variant 1 stays.
  TEngine zweite(Seed());
  zweite.DB().Home().Exec(
      "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) VALUES "
      "(7, 14, 1, 'alt')");
  zweite->CreateListOfFrageKontexten(7, "", "M1", 1, EncodeDate(2026, 1, 1));
  const auto rows = zweite.DB().Home().Rows(
      "select Antwort from KatalogPatientenAntworten where PatientID = 7 and FrageID = 14");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "alt");
}

TEST_F(FragenAufbau, BlocksAreCompletedAndGetRows) {
  Baue();
  // Variant 2 of the block holds 20; 21 gets a context and a row in that variant.
  ASSERT_NE(E->FindeKontext(21, 2), nullptr);
  EXPECT_EQ(Gespeichert(7, 21, 2), "");
  EXPECT_EQ(Gespeichert(7, 21, 1), "");
}

TEST_F(FragenAufbau, CompleteBasicDocumentationWritesNothing) {
  E.DB().Home().Exec(
      "INSERT INTO PatientenInfo (PatientID, BadoVollstaendigAm) VALUES (7, '2026-01-02')");
  Baue();
  EXPECT_EQ(Gespeichert(7, 14, 1), "<none>");
  EXPECT_EQ(Gespeichert(7, 21, 2), "<none>");
}

// The records a build reads of a question are looked up once for the master data; a missing
// one still fails every build that needs it, and only those.
TEST(FragenAufbauBezuege, AMissingAnswerTypeFailsEveryBuildOfACatalogueInUse) {
  const struct {
    int KatalogID;
    bool Scheitert;
  } faelle[] = {{1, true}, {3, false}};
  for (const auto& f : faelle) {
    TEngine e(Seed() + Frage({.ID = 40, .KatalogID = f.KatalogID, .AntwortTypID = 99}));
    for (int bau = 1; bau <= 2; ++bau) {
      e->EntferneAlleDynamischenObjekte();
      if (f.Scheitert)
        EXPECT_THROW(e->CreateListOfFrageKontexten(7, "", "M1", 1, EncodeDate(2026, 1, 1)),
                     EListError)
            << f.KatalogID << " build " << bau;
      else
        EXPECT_NO_THROW(e->CreateListOfFrageKontexten(7, "", "M1", 1, EncodeDate(2026, 1, 1)))
            << f.KatalogID << " build " << bau;
    }
  }
}

TEST_F(FragenAufbau, APlaceholdersQuestionHoldsNothingButTheMastersID) {
  Baue();
  const TFrageKontext& p = *E->FindeKontext(13, 1);
  ASSERT_TRUE(p.IstPlatzhalter());
  EXPECT_EQ(p.Frage->ID(), 13);
  EXPECT_EQ(p.Frage->Sortierung(), 0);
  EXPECT_EQ(p.Frage->KatalogID(), 0);
  EXPECT_EQ(p.Frage->FrageText(), "");
  EXPECT_EQ(p.Katalog->ID(), 0);
  EXPECT_EQ(p.AntwortTyp->ID(), 0);
  EXPECT_EQ(p.BasisTyp, E->Stammdaten().AntwortTypen().Items().Get(8).BasisTyp());
  // The question itself still reaches its records through the master data.
  EXPECT_EQ(p.Frage->Katalog().ID(), 3);
}

TEST_F(FragenAufbau, DependentsAreLinkedAndAMissingMasterGetsAPlaceholder) {
  Baue();
  TFrageKontext& d = E->GetKontext(30, 1);
  ASSERT_EQ(d.Abhaengigkeiten.size(), 2u);
  ASSERT_EQ(d.AbhaengendeFrageRecords.size(), 2u);
  EXPECT_EQ(d.AbhaengendeFrageRecords[0], &E->GetKontext(11, 1));
  EXPECT_EQ(E->GetKontext(11, 1).AbhaengigeFrageRecords, std::vector<TFrageKontext*>{&d});
  TFrageKontext* p = d.AbhaengendeFrageRecords[1];
  EXPECT_EQ(E->FindeKontext(13, 1), p);
  EXPECT_TRUE(p->IstPlatzhalter());
  EXPECT_TRUE(p->HatAbhaengigeFragen);
  EXPECT_FALSE(E->ListOfSortedKontexten().Contains(p));
  EXPECT_TRUE(p->AbhaengigeFrageRecords.empty());
}

// A placeholder made for a dependent of the facility catalogue holds the facility's stored text
// of the master, not the patient's answer and not the labelled text of a loaded store.
TEST(FragenAufbauPlatzhalter, AFacilityDependentsPlaceholderHoldsTheFacilitysStoredText) {
  const struct {
    const char* Name;
    std::string Zeilen;
    const char* Erwartet;
  } faelle[] = {
      {"stored", "", "1"},
      {"none stored", "DELETE FROM KatalogPatientenAntworten WHERE PatientID = -1 AND FrageID = 13",
       ""},
  };
  for (const auto& f : faelle) {
    // 31 of the facility catalogue depends on 13 of the inactive one and comes before 30.
    TEngine e(Seed() + Frage({.ID = 31, .KatalogID = 2, .Sortierung = 19}) +
              Regel({.ID = 3, .FrageID = 31, .VorgabeFrageID = 13}) + Katalog::Link(2, 13, 1) +
              Antwort(7, 13, 1, "vom Patienten"));
    if (!f.Zeilen.empty()) e.DB().Home().Exec(f.Zeilen);
    e->CreateListOfFrageKontexten(7, "", "M1", 1, EncodeDate(2026, 1, 1));
    TFrageKontext* p = e->FindeKontext(13, 1);
    ASSERT_NE(p, nullptr) << f.Name;
    EXPECT_TRUE(p->IstPlatzhalter()) << f.Name;
    EXPECT_EQ(p->GetAntwort(), f.Erwartet) << f.Name;
    EXPECT_EQ(e->GetKontext(30, 1).AbhaengendeFrageRecords.at(1), p) << f.Name;
  }
}

}  // namespace
}  // namespace Qvz::Testing::Engine
