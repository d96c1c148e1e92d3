// The relation indexes: their keys, sort passes, filters and the flags they set.
#include <gtest/gtest.h>

#include "questionnaire/KatalogFixture.h"

namespace Qvz::Testing::Katalog {
namespace {

// Fills the relation tables with a few rows, loads the container and checks the indexes built from
// them: which rows stand under which key, in what order, and which flags the load leaves on the
// questions. The row helpers take their IDs in the order row, dependent question, master question,
// and that decides on which side of a relation a row ends up. The load builds its indexes in steps
// and stops when a step looks up an ID that is not there, so most seeds contain the questions
// their rows name.
std::string Regel(int AID, int AFrageID, int AVorgabeFrageID, int ATerm, int AReihe) {
  return Insert("KatalogFragenAbhaengigkeiten",
                {{"ID", std::to_string(AID)},
                 {"FrageID", std::to_string(AFrageID)},
                 {"VorgabeFrageID", std::to_string(AVorgabeFrageID)},
                 {"TermNummer", std::to_string(ATerm)},
                 {"Reihenfolge", std::to_string(AReihe)}});
}

// AFrageID is the sum or individual question, AVorgabeFrageID the summand that supplies the value.
std::string Abhaengigkeit(int AID, int AFrageID, int AVorgabeFrageID) {
  return Insert("KatalogAntwortenAbhaengigkeiten",
                {{"ID", std::to_string(AID)},
                 {"FrageID", std::to_string(AFrageID)},
                 {"VorgabeFrageID", std::to_string(AVorgabeFrageID)},
                 {"Faktor", "1"}});
}

std::string Bedingung(int AID, int AFrageID, int AVorgabeFrageID) {
  return Insert("KatalogFragenBedingungen", {{"ID", std::to_string(AID)},
                                             {"FrageID", std::to_string(AFrageID)},
                                             {"VorgabeFrageID", std::to_string(AVorgabeFrageID)},
                                             {"Antwort", Q("1")}});
}

// As term and order the rules are 10 (2, 1), 11 (1, 2), 12 and 13 (1, 1), which sorts to 12, 13,
// 11, 10. The tie needs a stable sort. Loading the rules also sets the flags on the dependent
// question and on its master.
TEST(FragenVonDenenIchAbhaenge, RulesSortByTermThenOrderAndMarkBothQuestions) {
  TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) +
                Frage({.ID = 2, .AntwortTypID = 8}) + Frage({.ID = 3, .AntwortTypID = 8}) +
                Regel(10, 2, 1, 2, 1) + Regel(11, 2, 1, 1, 2) + Regel(12, 2, 1, 1, 1) +
                Regel(13, 2, 1, 1, 1));  // equal to 12: stays behind it
  auto s = db.Lade();
  std::vector<int> order;
  for (const auto* r : s->FragenVonDenenIchAbhaenge().Items().Get(2)) order.push_back(r->ID());
  EXPECT_EQ(order, (std::vector<int>{12, 13, 11, 10}));
  EXPECT_TRUE(s->Fragen().Items().Get(2).IstAbhaengigeFrage());
  EXPECT_TRUE(s->Fragen().Items().Get(1).HatAbhaengigeFragen());
  EXPECT_FALSE(s->Fragen().Items().Get(1).IstAbhaengigeFrage());
  EXPECT_FALSE(s->Fragen().Items().Get(3).HatAbhaengigeFragen());
  // The keys are the dependent questions; question 1 is merely a master here.
  EXPECT_FALSE(s->FragenVonDenenIchAbhaenge().Items().ContainsKey(1));
  // The reverse index keeps the table's order.
  std::vector<int> reverse;
  for (const auto* r : s->FragenDieVonMirAbhaengen().Items().Get(1)) reverse.push_back(r->ID());
  EXPECT_EQ(reverse, (std::vector<int>{10, 11, 12, 13}));
}

// Two positive sort values decide the order between them, and equal ones such as y and x with 2
// stay in row order. Without positive sort values the answer's text value decides, byte by byte,
// so B comes before a, and a before Ä. The mixed cases pair a zero with a positive value in both
// arrival orders.
TEST(MeineAuswahlVonAntworten, AnswersSortByPositiveSortValueElseByValue) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, double>> Links;  // answer value, sort value, in row order
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"sort values", {{"c", 3}, {"a", 1}, {"b", 2}}, {"a", "b", "c"}},
      {"values", {{"b", 0}, {"a", 0}}, {"a", "b"}},
      {"zero moves before positive by its value", {{"z", 5}, {"a", 0}}, {"a", "z"}},
      {"positive stays behind zero", {{"a", 0}, {"z", 5}}, {"a", "z"}},
      {"positive after zero with larger value", {{"m", 0}, {"a", 5}}, {"m", "a"}},
      {"equal sort values keep arrival order", {{"y", 2}, {"x", 2}}, {"y", "x"}},
      {"negative counts as none", {{"b", -1}, {"a", -2}}, {"a", "b"}},
      {"ordinal, upper case first", {{"a", 0}, {"B", 0}, {"Ä", 0}}, {"B", "a", "Ä"}},
  };
  for (const auto& c : cases) {
    std::string seed = Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1});
    int id = 1;
    for (const auto& [wert, sort] : c.Links) {
      // The same id serves as answer and link ID, so each link has an answer of its own and no
      // sort value is overwritten by a later link.
      seed += Antwort(id, wert, "L" + wert) + Link(id, 1, id, sort);
      ++id;
    }
    TKatalogDB db(seed);
    auto s = db.Lade();
    std::vector<std::string> werte;
    for (const auto* a : s->MeineAuswahlVonAntworten().Items().Get(1)) werte.push_back(a->Wert());
    EXPECT_EQ(werte, c.Expected) << c.Name;
  }
}

// The sort value sits on the answer, not on the link. Answer 5 gets 1 from the first link and 9
// from the second, and 9 then holds for both questions.
TEST(MeineAuswahlVonAntworten, ASharedAnswerCarriesTheSortValueOfTheLastLink) {
  TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) +
                Frage({.ID = 2, .AntwortTypID = 1}) + Antwort(5, "1", "ja") + Link(1, 1, 5, 1) +
                Link(2, 2, 5, 9));
  auto s = db.Lade();
  EXPECT_FLOAT_EQ(s->Antworten().Items().Get(5).Sortierung(), 9);
  EXPECT_EQ(s->MeineAuswahlVonAntworten().Items().Get(1).size(), 1u);
  EXPECT_EQ(s->MeineAuswahlVonAntworten().Items().Get(2).size(), 1u);
}

// Answers 1 and 2 share the value 1, so the later one supplies the label jawohl and the individual
// value 8. In "1 - ja" only the part before the dash is compared: the label ja would point to
// answer 1, yet the result is 8. An unknown question or value gives an empty text.
TEST(MeineAuswahlVonAntworten, GettersLetTheLastMatchWin) {
  TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) +
                Antwort(1, "1", "ja", "7", "Alkohol") + Antwort(2, "1", "jawohl", "8", "Tabak") +
                Antwort(3, "2", "nein") + Link(1, 1, 1, 1) + Link(2, 1, 2, 2) + Link(3, 1, 3, 3));
  auto s = db.Lade();
  const auto& m = s->MeineAuswahlVonAntworten();
  struct Case {
    std::string Got, Expected;
  };
  const Case cases[] = {
      {m.GetBezeichnung(1, "1"), "jawohl"},
      {m.GetBezeichnung(1, "3"), ""},
      {m.GetBezeichnung(99, "1"), ""},
      {m.GetIndividuellerWert(1, "1 - ja"), "8"},
      {m.GetIndividuellerWert(1, "2"), ""},
      {m.GetIndiBezeichnungByIndiWert(1, "7 - egal"), "Alkohol"},
      {m.GetIndiBezeichnungByIndiWert(1, "7"), "Alkohol"},
      {m.GetBerichtswenBerichtswesenAntwort(1, "nein"), "Bnein"},
      {m.GetBerichtswenBerichtswesenAntwort(1, "Nein"), ""},  // exact, with case
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Expected);
}

// Each index filters by the base type of one side. The sum index looks at the summing question, so
// question 1 keeps row 4 although question 6 is text; the summand index looks at the summand, so
// the same row is missing there.
TEST(RelationIndexes, SumsIndividualAnswersAndConditionsByBaseType) {
  TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 5}) +  // sum
                Frage({.ID = 2, .AntwortTypID = 6}) +                   // sum of individual values
                Frage({.ID = 3, .AntwortTypID = 2}) +                   // individual
                Frage({.ID = 4, .AntwortTypID = 7}) +                   // number
                Frage({.ID = 5, .AntwortTypID = 1}) +                   // selection
                Frage({.ID = 6, .AntwortTypID = 8}) +                   // text
                Frage({.ID = 7, .AntwortTypID = 4}) +                   // condition
                Abhaengigkeit(1, 1, 4) + Abhaengigkeit(2, 2, 5) + Abhaengigkeit(3, 3, 5) +
                Abhaengigkeit(4, 1, 6) + Bedingung(1, 7, 5) + Bedingung(2, 7, 4));
  auto s = db.Lade();
  // A null list reads as no IDs, so a missing key fails the comparison and is not dereferenced.
  const auto Ids = [](const auto* AListe) {
    std::vector<int> ids;
    if (AListe)
      for (const auto* r : *AListe) ids.push_back(r->ID());
    return ids;
  };
  const auto& summe = s->FragenUeberDieIchSummiere().Items();
  EXPECT_EQ(Ids(summe.Find(1)), (std::vector<int>{1, 4}));
  EXPECT_EQ(Ids(summe.Find(2)), (std::vector<int>{2}));
  EXPECT_FALSE(summe.ContainsKey(3));
  // Only the summand's base type counts: the individual question's row is in as well.
  const auto& summanden = s->FragenDerenSummeIchBilde().Items();
  EXPECT_EQ(Ids(summanden.Find(4)), (std::vector<int>{1}));
  EXPECT_EQ(Ids(summanden.Find(5)), (std::vector<int>{2, 3}));
  EXPECT_FALSE(summanden.ContainsKey(6));
  EXPECT_TRUE(s->Fragen().Items().Get(4).IstSummand());
  EXPECT_TRUE(s->Fragen().Items().Get(5).IstSummand());
  EXPECT_FALSE(s->Fragen().Items().Get(6).IstSummand());
  EXPECT_EQ(Ids(s->MeineIndividuellenAntworten().Items().Find(3)), (std::vector<int>{3}));
  EXPECT_EQ(s->MeineIndividuellenAntworten().Items().Count(), 1u);

  // The same two rows seen from both sides: under the dependent question 7, and under the masters
  // 5 and 4, which carry the flag while 7 does not.
  EXPECT_EQ(Ids(s->FragenDieMeineAntwortBedingen().Items().Find(7)), (std::vector<int>{1, 2}));
  EXPECT_EQ(Ids(s->FragenDerenAntwortIchBedinge().Items().Find(5)), (std::vector<int>{1}));
  EXPECT_TRUE(s->Fragen().Items().Get(5).IstBedinger());
  EXPECT_TRUE(s->Fragen().Items().Get(4).IstBedinger());
  EXPECT_FALSE(s->Fragen().Items().Get(7).IstBedinger());
}

// The key is the topic ID, and a question is listed only if its topic exists and is repeatable.
// Question 3 names topic 9, which is not there; it is passed over and does not stop the load.
TEST(MeineWiederholer, OnlyQuestionsOfRepeatableTopics) {
  TKatalogDB db(Grundkatalog() + Insert("KatalogThemen", {{"ID", "1"}, {"Wiederholbar", "1"}}) +
                Insert("KatalogThemen", {{"ID", "2"}, {"Wiederholbar", "0"}}) +
                Frage({.ID = 1, .AntwortTypID = 8, .ThemaID = 1}) +
                Frage({.ID = 2, .AntwortTypID = 8, .ThemaID = 2}) +
                Frage({.ID = 3, .AntwortTypID = 8, .ThemaID = 9}) +  // topic missing
                Frage({.ID = 4, .AntwortTypID = 8, .ThemaID = 1}) +
                Insert("KatalogAlternativFragen", {{"ID", "1"}, {"FrageID", "4"}}));
  auto s = db.Lade();
  const auto& w = s->MeineWiederholer().Items();
  ASSERT_EQ(w.Count(), 1u);
  ASSERT_EQ(w.Get(1).size(), 2u);
  EXPECT_EQ(w.Get(1)[0]->ID(), 1);
  EXPECT_EQ(w.Get(1)[1]->ID(), 4);
  EXPECT_TRUE(s->Fragen().Items().Get(4).HatAlternativen());
  EXPECT_FALSE(s->Fragen().Items().Get(1).HatAlternativen());
}

// The step name shows which index trips over the ID. A dependency of the missing question 99
// already fails at the individual answers, which are filtered by the dependent question's type;
// with a missing summand that step passes and the summand index fails.
TEST(RelationIndexes, ADanglingIdStopsTheLoad) {
  struct Case {
    const char* Name;
    std::string Rows;
    std::string Step;
  };
  // Question 2 with the missing type 42 gets a dependency row so that an index has to look up its
  // type; the missing catalogue fails by the question alone.
  const Case cases[] = {
      {"link to a missing answer", Link(1, 1, 99), "TMeineAuswahlVonAntworten"},
      {"rule of a missing question", Regel(1, 99, 1, 1, 1), "TFragenVonDenenIchAbhaenge"},
      {"rule of a missing master", Regel(1, 1, 99, 1, 1), "TFragenVonDenenIchAbhaenge"},
      {"alternative of a missing question",
       Insert("KatalogAlternativFragen", {{"ID", "1"}, {"FrageID", "99"}}), "TMeineAlternativen"},
      {"dependency of a missing question", Abhaengigkeit(1, 99, 1), "TMeineIndividuellenAntworten"},
      {"dependency of a missing summand", Abhaengigkeit(1, 1, 99), "TFragenDerenSummeIchBilde"},
      {"condition with master 0", Bedingung(1, 1, 0), "TFragenDerenAntwortIchBedinge"},
      {"question of a missing answer type",
       Frage({.ID = 2, .AntwortTypID = 42}) + Abhaengigkeit(1, 2, 1),
       "TMeineIndividuellenAntworten"},
      {"question of a missing catalogue", Frage({.ID = 2, .KatalogID = 9, .AntwortTypID = 8}),
       "TMeineVorgabeAntworten"},
  };
  for (const auto& c : cases) {
    TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 7}) + c.Rows);
    // Built by hand because the container is examined after the load has thrown.
    TKDSStammdaten s(db.Connection(), "", TDateTime(45000));
    try {
      s.LadeKataloge();
      ADD_FAILURE() << c.Name;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "Eintrag nicht gefunden") << c.Name;
      EXPECT_EQ(e.ClassName(), "EListError") << c.Name;
    }
    EXPECT_FALSE(s.Loaded()) << c.Name;
    // Searching with rfind from position 0 is a prefix test, so the step text may go on after the
    // name.
    EXPECT_EQ(s.LadeSchritt().rfind(c.Step, 0), 0u) << c.Name << ": " << s.LadeSchritt();
    // What was built stays with the container; the later steps stay empty.
    EXPECT_NO_THROW((void)s.Fragen()) << c.Name;
    EXPECT_THROW((void)s.MasterFragen(), Exception) << c.Name;
  }
}

TEST(RelationIndexes, ConditionsOfAnyQuestionAreAcceptedByTheForwardIndex) {
  // A condition naming an unknown dependent question loads: only the master is looked up.
  TKatalogDB db(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 7}) + Bedingung(1, 99, 1));
  auto s = db.Lade();
  // Rows are grouped by the number alone, so 99 is a key without being a listed question.
  EXPECT_EQ(s->FragenDieMeineAntwortBedingen().Items().Get(99).size(), 1u);
}

}  // namespace
}  // namespace Qvz::Testing::Katalog
