// The options of a unique choice question leave out what another variant holds.
#include <gtest/gtest.h>

#include "questionnaire/engine/RechenFixture.h"
#include "questionnaire/resources/FrageJson.h"

namespace Qvz::Testing::Engine {
namespace {

// The unique choice question 70 with the options 1 eins, 2 zwei, 3 drei, in a repeatable topic.
std::string EindeutigSeed() {
  // The UPDATE comes after the question's own row; placed earlier it would match nothing and
  // question 70 would not be unique.
  return Grundkatalog() + Thema(2, 2, true) +
         Frage({.ID = 70, .ThemaID = 2, .AntwortTypID = 1, .IstMasterFrage = true}) +
         "UPDATE KatalogFragen SET Eindeutig = 1 WHERE ID = 70;\n" +
         Katalog::Antwort(1, "1", "eins") + Katalog::Antwort(2, "2", "zwei") +
         Katalog::Antwort(3, "3", "drei") + Katalog::Link(1, 70, 1, 1) +
         Katalog::Link(2, 70, 2, 2) + Katalog::Link(3, 70, 3, 3);
}

TEST(FrageJson, AUniqueQuestionLeavesOutTheOptionsOfEveryOtherVariant) {
  const struct {
    const char* Name;
    // Variant number and stored answer. Numbers may have gaps or start above 1: with 4 holding
    // drei and 5 holding eins, variant 2 is left with zwei.
    std::vector<std::pair<int, std::string>> Varianten;
    int Eigene;
    // Compared exactly, line breaks included: dropping the last option leaves a trailing "\r\n",
    // dropping the first or middle one leaves no stray break.
    std::string Erwartet;
  } faelle[] = {
      {"variant 2", {{1, ""}, {2, "2 - zwei"}}, 1, "1 - eins\r\n3 - drei"},
      {"variant 3 after a gap", {{1, ""}, {3, "2 - zwei"}}, 1, "1 - eins\r\n3 - drei"},
      {"without variant 1", {{2, ""}, {4, "3 - drei"}, {5, "1 - eins"}}, 2, "2 - zwei\r\n"},
      {"its own answer stays offered",
       {{1, "1 - eins"}, {3, ""}},
       1,
       "1 - eins\r\n2 - zwei\r\n3 - drei"},
  };
  for (const auto& f : faelle) {
    // A new engine per case keeps one row's answers from taking options away in the next.
    TRechenEngine e(EindeutigSeed());
    // Every variant's answer must be in place before the options are determined.
    for (const auto& [v, a] : f.Varianten) e.Kontext(70, v, a);
    const auto& frage = e->Stammdaten().Fragen().Items().Get(70);
    EXPECT_EQ(
        Models::Frage::TFrage(*e).ErmittleAntwortMoeglichkeiten(frage, e->GetKontext(70, f.Eigene)),
        f.Erwartet)
        << f.Name;
  }
}

}  // namespace
}  // namespace Qvz::Testing::Engine
