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
  EXPECT_EQ(p.AntwortTyp->BasisTyp(), E->Stammdaten().AntwortTypen().Items().Get(8).BasisTyp());
  EXPECT_EQ(p.BasisTyp, "");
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

// 32 depends on 10, stored in variants 1 and 3; 33 on 34, stored in variants 2 and 3 only.
TEST(FragenAufbauVerknuepfung, ADependentIsLinkedWithEveryVariantOfItsMaster) {
  TEngine e(Seed() + Frage({.ID = 32, .Sortierung = 21}) + Frage({.ID = 33, .Sortierung = 22}) +
            Frage({.ID = 34, .Sortierung = 23}) +
            Regel({.ID = 3, .FrageID = 32, .VorgabeFrageID = 10}) +
            Regel({.ID = 4, .FrageID = 33, .VorgabeFrageID = 34}) + Antwort(7, 34, 3, "1") +
            Antwort(7, 34, 2, "0"));
  e->CreateListOfFrageKontexten(7, "", "M1", 1, EncodeDate(2026, 1, 1));
  TFrageKontext& d32 = e->GetKontext(32, 1);
  EXPECT_EQ(d32.AbhaengendeFrageRecords,
            (std::vector<TFrageKontext*>{&e->GetKontext(10, 1), &e->GetKontext(10, 3)}));
  EXPECT_EQ(e->GetKontext(10, 3).AbhaengigeFrageRecords, std::vector<TFrageKontext*>{&d32});
  TFrageKontext& d33 = e->GetKontext(33, 1);
  EXPECT_EQ(d33.AbhaengendeFrageRecords,
            (std::vector<TFrageKontext*>{&e->GetKontext(34, 2), &e->GetKontext(34, 3)}));
  EXPECT_EQ(e->FindeKontext(34, 1), nullptr);
  EXPECT_TRUE(d33.GetSichtbar());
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

// Masters of an inactive catalogue: 50 is answered from the patient data, 53 is a number; 52
// is shown while 50 or 51 is 1, and 55 sums 53.
std::string PlatzhalterSeed(bool AMitZeilen) {
  return Seed() +
         Insert("KatalogAntwortTypen", {{"ID", "22"},
                                        {"Bezeichnung", Q("Summe")},
                                        {"BasisTyp", Q("Summe")},
                                        {"UnterTyp", Q("Summe aller Werte")},
                                        {"AnzahlNachKommaStellen", "2"}}) +
         Frage({.ID = 50, .KatalogID = 3, .AntwortTypID = 20, .Sortierung = 30}) +
         Frage({.ID = 51, .AntwortTypID = 1, .Sortierung = 31}) +
         Frage({.ID = 52, .Sortierung = 32}) +
         Frage({.ID = 53, .KatalogID = 3, .AntwortTypID = 7, .Sortierung = 33}) +
         Frage({.ID = 54, .Sortierung = 34}) +
         Frage({.ID = 55, .AntwortTypID = 22, .Sortierung = 35}) +
         Regel({.ID = 10, .FrageID = 52, .VorgabeFrageID = 50}) +
         Regel({.ID = 11, .FrageID = 52, .VorgabeFrageID = 51, .Reihenfolge = 2}) +
         Regel({.ID = 12, .FrageID = 54, .VorgabeFrageID = 53}) +
         Insert("KatalogAntwortenAbhaengigkeiten",
                {{"ID", "1"}, {"FrageID", "55"}, {"VorgabeFrageID", "53"}, {"Faktor", "1"}}) +
         Katalog::Link(2, 51, 1) + Antwort(7, 51, 1, "0") + Antwort(7, 52, 1, "Notiz") +
         (AMitZeilen ? Antwort(7, 50, 1, "1") + Antwort(7, 53, 1, "5") : "");
}

// A placeholder's answer type has the master's base type, the placeholder itself none: it is
// not answered from the patient data, and it counts as what its master is.
TEST(FragenAufbauPlatzhalter, APlaceholderKeepsItsStoredAnswerAndCountsAsItsMastersType) {
  const struct {
    bool MitZeilen;
    const char* Antwort;
    bool Sichtbar;
    const char* Summe;
  } faelle[] = {{true, "1", true, "5,00"}, {false, "", false, "0,00"}};
  for (const auto& f : faelle) {
    TEngine e(PlatzhalterSeed(f.MitZeilen));
    e->CreateListOfFrageKontexten(7, "", "M1", 1, EncodeDate(2026, 1, 1));
    const TFrageKontext& p = e->GetKontext(50, 1);
    ASSERT_TRUE(p.IstPlatzhalter()) << f.MitZeilen;
    EXPECT_EQ(p.GetAntwort(), f.Antwort) << f.MitZeilen;
    EXPECT_EQ(p.BasisTyp, "") << f.MitZeilen;
    EXPECT_EQ(p.AntwortTyp->BasisTyp(), "Datenbank") << f.MitZeilen;
    EXPECT_EQ(p.AntwortTyp->SQLFeldName(), "") << f.MitZeilen;
    EXPECT_EQ(e->GetKontext(53, 1).AntwortTyp->BasisTyp(), "Zahl") << f.MitZeilen;
    // 51 is not 1: the placeholder alone decides.
    e->GetKontext(51, 1).InformiereAbhaengigeFragen();
    EXPECT_EQ(e->GetKontext(52, 1).GetSichtbar(), f.Sichtbar) << f.MitZeilen;
    // No row is written for the master of the catalogue not in use.
    const auto zeilen = e.DB().Home().Rows(
        "select Antwort from KatalogPatientenAntworten where PatientID = 7 and FrageID = 50");
    EXPECT_EQ(zeilen, f.MitZeilen ? std::vector<std::vector<std::string>>{{"1"}}
                                  : std::vector<std::vector<std::string>>{})
        << f.MitZeilen;
    TFrageKontext& summe = e->GetKontext(55, 1);
    e->BildeSumme(summe);
    EXPECT_EQ(summe.GetAntwort(), f.Summe) << f.MitZeilen;
  }
}

}  // namespace
}  // namespace Qvz::Testing::Engine
