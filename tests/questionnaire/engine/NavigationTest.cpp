// The walk through a patient's questionnaire: next and previous question, topics across
// chapters, skipping a block from variants 1 and 2, master and repeater lookups, the block
// membership and the documentation-time filter.
#include <gtest/gtest.h>

#include "questionnaire/engine/EngineFixture.h"

namespace Qvz::Testing::Engine {
namespace {

// Chapter 1 (sort 1): topic 1 with 10 ("Beginn") and 11 ("Beginn, Ende"); the repeatable
// topic 2 with its master 20 and 21; topic 3 with 30, 31 (inactive catalogue 3), the sum 50
// over 51 and 10, and the condition 51 on 30. Chapter 2 (sort 2): topic 4 with 40 and the sum
// 52 without summands.
std::string Katalog() {
  // Sort numbers start again in chapter 2: 40 carries sort 10, as 10 does in chapter 1. The
  // display order therefore has to compare the chapter before the question's sort, or 40 would
  // land among the questions of topic 1. The dependency rows name the sum in FrageID and the
  // summand in VorgabeFrageID. The condition row likewise names the dependent question 51 first
  // and then 30, which it looks at.
  return Grundkatalog() + Insert("Kataloge", {{"ID", "3"}, {"Bezeichnung", Q("Inaktiv")}}) +
         Kapitel(2, 2) + Thema(1, 1) + Thema(2, 2, true) + Thema(3, 3) + Thema(4, 4) +
         Frage({.ID = 10, .ThemaID = 1, .Sortierung = 10, .DokuZeitPunkt = "Beginn"}) +
         Frage({.ID = 11, .ThemaID = 1, .Sortierung = 20, .DokuZeitPunkt = "beginn, ENDE"}) +
         Frage({.ID = 20, .ThemaID = 2, .Sortierung = 30, .IstMasterFrage = true}) +
         Frage({.ID = 21, .ThemaID = 2, .Sortierung = 40}) +
         Frage({.ID = 30, .ThemaID = 3, .Sortierung = 50}) +
         Frage({.ID = 31, .KatalogID = 3, .ThemaID = 3, .Sortierung = 60}) +
         Frage({.ID = 50, .ThemaID = 3, .AntwortTypID = 5, .Sortierung = 70}) +
         Frage({.ID = 51, .ThemaID = 3, .AntwortTypID = 4, .Sortierung = 80}) +
         Frage({.ID = 40, .KapitelID = 2, .ThemaID = 4, .Sortierung = 10}) +
         Frage({.ID = 52, .KapitelID = 2, .ThemaID = 4, .AntwortTypID = 5, .Sortierung = 20}) +
         Insert("KatalogAntwortenAbhaengigkeiten",
                {{"ID", "1"}, {"FrageID", "50"}, {"VorgabeFrageID", "51"}, {"Faktor", "1"}}) +
         Insert("KatalogAntwortenAbhaengigkeiten",
                {{"ID", "2"}, {"FrageID", "50"}, {"VorgabeFrageID", "10"}, {"Faktor", "1"}}) +
         Insert("KatalogFragenBedingungen", {{"ID", "1"},
                                             {"FrageID", "51"},
                                             {"VorgabeFrageID", "30"},
                                             {"VergleichsOperator", Q("=")},
                                             {"Antwort", Q("1")}});
}

// Variant 2 of the block arrives first, so that the block's variants stand one after the other.
void Fuelle(TEngine& e) {
  // Each pair is question and variant. The arrival order differs on purpose from the display
  // order, so the engine has to sort: 20.2 comes third here but stands fifth in the list, behind
  // 20.1 and 21.1.
  const std::pair<int, int> ankunft[] = {{10, 1}, {11, 1}, {20, 2}, {21, 2}, {20, 1}, {21, 1},
                                         {30, 1}, {31, 1}, {50, 1}, {51, 1}, {40, 1}, {52, 1}};
  for (const auto& [frage, variante] : ankunft) e.Kontext(frage, variante);
  // 10.1 is the one answered context at the start. This is why walks that look for open questions
  // begin at 11.1 although 10.1 heads the list.
  e->GetKontext(10, 1).SetAntwort("x");
}

// GoogleTest builds a new fixture for each test, so every test starts with its own filled engine
// and may answer, hide or delete contexts without touching the next one.
class Navigation : public ::testing::Test {
 protected:
  Navigation() : e(Katalog()) { Fuelle(e); }
  // The key of a result, "nil" for none.
  static std::string K(const TFrageKontext* AKontext) {
    // A null result becomes text, so that a missing question can stand in the expectations like a
    // key and is not dereferenced. The const_cast lets GetKey be called on the const result.
    return AKontext ? const_cast<TFrageKontext*>(AKontext)->GetKey() : "nil";
  }
  TEngine e;
};

// Within the repeatable topic the variants stand as whole blocks, 20.1, 21.1 and then 20.2, 21.2,
// not question by question. The other tests trace their walks along this list, and the deletion
// marker 4 used below is the zero-based place of 20.2 in it.
TEST_F(Navigation, ListStandsInDisplayOrder) {
  EXPECT_EQ(e.Reihenfolge(),
            (std::vector<std::string>{"10.1", "11.1", "20.1", "21.1", "20.2", "21.2", "30.1",
                                      "31.1", "50.1", "51.1", "40.1", "52.1"}));
}

// Runs single steps of the walk in chapter 1 from a table. Each case changes the reset engine
// through Vorher, steps forward or back from a question and variant, and compares the key it lands
// on.
TEST_F(Navigation, NextAndPreviousQuestion) {
  // Frage and Variante name the starting context. With 0 and 0 there is none: a forward step then
  // searches from the front of the chapter, a backward step from its end.
  struct Case {
    const char* Name;
    std::function<void(TFragenMod&)> Vorher;
    bool Vorwaerts;
    int Frage, Variante;
    std::string Erwartet;
  };
  const auto nichts = [](TFragenMod&) {};
  // From 21.1 the list goes on with 20.2. Once 20.1 is answered, 20.2 no longer counts as open and
  // the step reaches 21.2. From 30.1 the step passes 31.1 (inactive) and the hidden 50.1 and stops
  // at 51.1. With the marker at 4, a forward step tests place 4 itself and finds 20.2, while a
  // backward step begins at place 3 and finds 21.1. A marker of 5000 lies behind the list, so the
  // backward search starts from the chapter's end.
  const Case cases[] = {
      {"first open of the chapter", nichts, true, 0, 0, "11.1"},
      {"last of the chapter", nichts, false, 0, 0, "51.1"},
      {"next in the block", nichts, true, 20, 1, "21.1"},
      {"into the next variant", nichts, true, 21, 1, "20.2"},
      {"variant 2 is skipped when variant 1 is answered",
       [](TFragenMod& m) { m.GetKontext(20, 1).SetAntwort("1"); }, true, 21, 1, "21.2"},
      {"hidden and inactive contexts are skipped",
       [](TFragenMod& m) { m.GetKontext(50, 1).SetSichtbar(false); }, true, 30, 1, "51.1"},
      {"the chapter ends", nichts, true, 51, 1, "nil"},
      {"answered questions are no stop", nichts, false, 11, 1, "nil"},
      {"with all questions answered ones are", [](TFragenMod& m) { m.SetAlleFragen(true); }, false,
       11, 1, "10.1"},
      {"unknown key, nothing deleted: from the start", nichts, true, 99, 1, "11.1"},
      {"unknown key, nothing deleted: no previous", nichts, false, 99, 1, "nil"},
      {"variant 0 is never found", nichts, true, 20, 0, "11.1"},
      {"unknown key after a deletion: from the marker",
       [](TFragenMod& m) { m.SetIndexDesGeloeschtenKontext(4); }, true, 99, 1, "20.2"},
      {"unknown key after a deletion: before the marker",
       [](TFragenMod& m) { m.SetIndexDesGeloeschtenKontext(4); }, false, 99, 1, "21.1"},
      {"a marker past the end", [](TFragenMod& m) { m.SetIndexDesGeloeschtenKontext(5000); }, false,
       99, 1, "51.1"},
      {"no documentation time: nothing",
       [](TFragenMod& m) {
         // With all three times off no question passes, so the result is nil even though open
         // questions exist.
         m.SetBeginn(false);
         m.SetVerlauf(false);
         m.SetEnde(false);
       },
       true, 0, 0, "nil"},
      {"only the end: 11 passes",
       [](TFragenMod& m) {
         // Answered questions have to count here. Otherwise 10.1 would be passed over for its
         // answer, and landing on 11.1 would not show that the filter rejects "Beginn".
         m.SetAlleFragen(true);
         m.SetBeginn(false);
         m.SetVerlauf(false);
       },
       true, 0, 0, "11.1"},
      {"only the course: 11 fails",
       [](TFragenMod& m) {
         // 10.1 is already answered, so 11.1 would be next. Its text names beginning and end but
         // not the course, and the step moves on to 20.1.
         m.SetBeginn(false);
         m.SetEnde(false);
       },
       true, 0, 0, "20.1"},
  };
  // One engine serves all cases. Without the reset the hidden 50.1, the switched filters or the
  // marker 5000 of one case would change the results of the next.
  for (const auto& c : cases) {
    // Back to the fixture's state: every context shown, only 10 answered, default filters.
    for (const auto& k : e->ListOfSortedKontexten()) {
      k->SetSichtbar(true);
      k->SetAntwort(k->FrageID() == 10 ? "x" : "");
    }
    e->SetAlleFragen(false);
    e->SetBeginn(true);
    e->SetVerlauf(true);
    e->SetEnde(true);
    // Marker 0 means that nothing was deleted: an unknown key then starts from the front when
    // going forward and gives nil when going back.
    e->SetIndexDesGeloeschtenKontext(0);
    c.Vorher(*e);
    const TFrageKontext* r = c.Vorwaerts ? e->HoleNaechsteFrage(1, c.Frage, c.Variante)
                                         : e->HoleVorherigeFrage(1, c.Frage, c.Variante);
    EXPECT_EQ(K(r), c.Erwartet) << c.Name;
  }
}

// The arguments are chapter, topic and question, without a variant. Unlike the single step, which
// ends with its chapter, the topic walk goes on from topic 3 to 40.1 in chapter 2. With topic and
// question 0 it stays in the given chapter: the backward walk gives 51.1, not a question of
// chapter 2.
TEST_F(Navigation, TopicsRunAcrossChapters) {
  EXPECT_EQ(K(e->HoleNaechstesThema(1, 1, 11)), "20.1");
  EXPECT_EQ(K(e->HoleNaechstesThema(1, 3, 51)), "40.1");  // the next chapter
  EXPECT_EQ(K(e->HoleNaechstesThema(1, 0, 0)), "11.1");
  EXPECT_EQ(K(e->HoleVorherigesThema(1, 3, 30)), "21.2");  // the preceding topic's last
  EXPECT_EQ(K(e->HoleVorherigesThema(1, 0, 0)), "51.1");
  EXPECT_EQ(K(e->HoleVorherigesThema(1, 2, 20)), "11.1");
  // 40 does not belong to a catalogue in this list, so the same call that gave 40.1 above now ends
  // in nil.
  e->SetKatalogIDListe(",2,3,");
  EXPECT_EQ(K(e->HoleNaechstesThema(1, 3, 51)), "nil");
  // The topic walks need a starting question that exists. They throw for 99, where
  // HoleNaechsteFrage falls back to the start or the marker.
  EXPECT_THROW(e->HoleNaechstesThema(1, 1, 99), EListError);
  EXPECT_THROW(e->HoleVorherigesThema(1, 1, 99), EListError);
}

// Leaves the block of the given question and looks for the next open question of the chapter. From
// 20.1 this passes 21.1, 20.2 and 21.2 and reaches 30.1.
TEST_F(Navigation, BlockSkippingFromVariantsOneAndTwo) {
  EXPECT_EQ(K(e->HoleFrageNachBlock(1, 20, 1)), "30.1");
  // 30 has no context in variant 2: its variant 1 decides.
  EXPECT_EQ(K(e->HoleFrageNachBlock(1, 20, 2)), "30.1");
  // With 30.1 answered and 31 inactive, the search from variant 2 moves on to 50.1.
  e->GetKontext(30, 1).SetAntwort("1");
  EXPECT_EQ(K(e->HoleFrageNachBlock(1, 20, 2)), "50.1");
  // A sum's summands belong to its block.
  EXPECT_EQ(K(e->HoleFrageNachBlock(1, 50, 1)), "nil");
  // Without variant 1 (deleted) and without a context in the block's variant: its lowest
  // variant decides.
  e->DeleteFrageKontext(&e->GetKontext(50, 1));
  // 50 now exists in variant 3 alone, so neither variant 1 nor the asked variant 2 can decide for
  // it. 51.1 is answered next so that it cannot be the result instead.
  e.Kontext(50, 3);
  e->GetKontext(51, 1).SetAntwort("1");
  EXPECT_EQ(K(e->HoleFrageNachBlock(1, 20, 2)), "50.3");
  e->GetKontext(50, 3).SetAntwort("1");
  EXPECT_EQ(K(e->HoleFrageNachBlock(1, 20, 2)), "nil");
  // The starting context itself must exist: 20 has no variant 3.
  EXPECT_THROW(e->HoleFrageNachBlock(1, 20, 3), EListError);
}

// Variant 1 of the block is deleted: its questions' lowest variant, 2, decides whether they are
// open, and the topic walks start from it.
TEST_F(Navigation, AfterTheFirstVariantIsDeletedTheLowestOneStandsInForIt) {
  // The arguments are topic and variant. 20.2 and 21.2 remain, and the walks have to accept them
  // although variant 1 is gone.
  e->LoescheWiederholerBlockAusListOfFrageKontexte(2, 1);
  // The results agree with and without answered questions, since the one answered context, 10.1,
  // is not reached by any of these walks.
  for (const bool alle : {false, true}) {
    e->SetAlleFragen(alle);
    EXPECT_EQ(K(e->HoleNaechsteFrage(1, 11, 1)), "20.2") << alle;
    EXPECT_EQ(K(e->HoleNaechsteFrage(1, 20, 2)), "21.2") << alle;
    EXPECT_EQ(K(e->HoleVorherigeFrage(1, 30, 1)), "21.2") << alle;
    EXPECT_EQ(K(e->HoleNaechstesThema(1, 2, 21)), "30.1") << alle;
    EXPECT_EQ(K(e->HoleVorherigesThema(1, 2, 20)), "11.1") << alle;
    EXPECT_EQ(K(e->HoleWiederholer(1, 20, 2)), "20.2") << alle;
  }
  e->SetAlleFragen(false);
  // Answering 20.2 now closes question 20 as answering 20.1 did before, so the step from 11.1 goes
  // to 21.2.
  e->GetKontext(20, 2).SetAntwort("1");
  EXPECT_EQ(K(e->HoleNaechsteFrage(1, 11, 1)), "21.2");
  EXPECT_THROW(e->HoleNaechstesThema(1, 2, 22), EListError);
}

// HoleMasterFrage reports a wrong chapter or a missing variant as nil, whereas HoleWiederholer and
// HoleOberFrage throw EListError for a missing variant.
TEST_F(Navigation, MasterRepeaterAndHeadLookups) {
  EXPECT_EQ(K(e->HoleMasterFrage(1, 20, 2)), "20.2");
  EXPECT_EQ(K(e->HoleMasterFrage(2, 20, 2)), "nil");
  EXPECT_EQ(K(e->HoleMasterFrage(1, 20, 3)), "nil");
  e->GetKontext(20, 2).SetAntwort("2");
  EXPECT_EQ(K(e->HoleMasterFrage(1, 20, 2)), "nil");   // its own answer, not variant 1's
  EXPECT_EQ(K(e->HoleWiederholer(1, 20, 2)), "20.2");  // variant 1 is still open
  e->GetKontext(20, 1).SetAntwort("1");
  // With 20.1 answered the repeater search no longer stops at the master and gives the next
  // question of the same variant, 21.2.
  EXPECT_EQ(K(e->HoleWiederholer(1, 20, 2)), "21.2");
  EXPECT_THROW(e->HoleWiederholer(1, 20, 3), EListError);

  EXPECT_EQ(K(e->HoleOberFrage(1, 21, 2)), "20.2");  // the block's master
  EXPECT_EQ(K(e->HoleOberFrage(1, 51, 1)), "50.1");  // a sum
  // 30 is looked at by the condition of 51, but that does not make 51 its head question.
  EXPECT_EQ(K(e->HoleOberFrage(1, 30, 1)), "nil");
  e->GetKontext(20, 2).SetSichtbar(false);
  // With the master of its own variant hidden, 21.2 falls back to the master of variant 1.
  EXPECT_EQ(K(e->HoleOberFrage(1, 21, 2)), "20.1");
  EXPECT_THROW(e->HoleOberFrage(1, 21, 3), EListError);
}

TEST_F(Navigation, BlockMembershipBySumConditionAndRepeater) {
  struct Case {
    int Frage, Block;
    bool Erwartet;
  };
  // Membership is not passed on: 30 belongs to 51 and 51 to 50, yet 30 is not part of 50. 21
  // belongs to 20 through the repeatable topic, while 31 and 30 share topic 3, which is not
  // repeatable, and so form no block.
  const Case cases[] = {{51, 50, true}, {30, 50, false}, {30, 51, true}, {10, 51, false},
                        {21, 20, true}, {30, 20, false}, {31, 30, false}};
  for (const auto& c : cases)
    EXPECT_EQ(e->GehoertFrageZuFragenBlock(e->GetKontext(c.Frage, 1), e->GetKontext(c.Block, 1)),
              c.Erwartet)
        << c.Frage << " in " << c.Block;
  // 52 is a sum without summands; asking for membership in it throws instead of giving false.
  EXPECT_THROW(e->GehoertFrageZuFragenBlock(e->GetKontext(40, 1), e->GetKontext(52, 1)),
               EListError);
}

TEST_F(Navigation, DocumentationTimeFilterIgnoresCase) {
  struct Case {
    bool Beginn, Verlauf, Ende;
    int Frage;
    bool Erwartet;
  };
  // One matching time is enough: "beginn, ENDE" of 11 passes with the beginning alone or the end
  // alone and fails with the course alone. Every case sets all three switches, so the order of the
  // cases does not matter.
  const Case cases[] = {{false, false, true, 11, true},   {false, true, false, 11, false},
                        {true, false, false, 11, true},   {false, false, true, 10, false},
                        {false, false, false, 20, false}, {false, true, false, 20, true}};
  for (const auto& c : cases) {
    e->SetBeginn(c.Beginn);
    e->SetVerlauf(c.Verlauf);
    e->SetEnde(c.Ende);
    EXPECT_EQ(e->PruefeDokuzeitpunktFilter(c.Frage), c.Erwartet) << c.Frage;
  }
  EXPECT_THROW(e->PruefeDokuzeitpunktFilter(99), EListError);
}

}  // namespace
}  // namespace Qvz::Testing::Engine
