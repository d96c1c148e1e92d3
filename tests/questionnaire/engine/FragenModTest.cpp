// The engine's data model: the ordered insertion, chapter registration, catalogue activity,
// deleting and copying a context, and the lookup callback.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/engine/EngineFixture.h"

namespace Qvz::Testing::Engine {
namespace {

// Chapter 1 "A" (sort 1), chapters 2 "B" and 3 "C" (both sort 2); topic 1 (sort 1) and the
// repeatable topic 2 (sort 2). Questions by chapter, topic and sort value:
//   10, 11 in chapter 1, topic 1, sort 10 and 20; 12, 13, 14 in chapter 1, topic 2, sort 5, 6
//   and 5; 20 in chapter 2, topic 1, sort 10; 30, 31 in chapter 3, topic 1, sort 10 and 20.
std::string Ordnung() {
  // Questions 10 to 14 name no chapter and land in chapter 1 by default. The order tests below
  // live on the ties in this data: chapters 2 and 3 share sort value 2, questions 12 and 14 share
  // sort value 5. Changing one of these values changes the expected lists.
  return Grundkatalog() + Kapitel(2, 2, "B") + Kapitel(3, 2, "C") + Thema(1, 1) +
         Thema(2, 2, true) + Frage({.ID = 10, .ThemaID = 1, .Sortierung = 10}) +
         Frage({.ID = 11, .ThemaID = 1, .Sortierung = 20}) +
         Frage({.ID = 12, .ThemaID = 2, .Sortierung = 5}) +
         Frage({.ID = 13, .ThemaID = 2, .Sortierung = 6}) +
         Frage({.ID = 14, .ThemaID = 2, .Sortierung = 5}) +
         Frage({.ID = 20, .KapitelID = 2, .ThemaID = 1, .Sortierung = 10}) +
         Frage({.ID = 30, .KapitelID = 3, .ThemaID = 1, .Sortierung = 10}) +
         Frage({.ID = 31, .KapitelID = 3, .ThemaID = 1, .Sortierung = 20});
}

TEST(ListOfSortedKontexten, ArrivalOrdersPlaceContextsRuleByRule) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int, int>> Ankunft;  // question, variant
    std::vector<std::string> Erwartet;
  };
  // Third case traced: 30 ties with 20 in all three sort values, so it is not appended, and with
  // one element there is nothing to scan, so it goes in front. 10 passes 30 and reaches the front.
  // 31 has sort value 20 against the last element's 10 and is appended behind 20, although its
  // chapter is C. The names B and C are not compared on the way.
  const Case cases[] = {
      {"display order is appended",
       {{10, 1}, {11, 1}, {12, 1}, {20, 1}},
       {"10.1", "11.1", "12.1", "20.1"}},
      {"reverse order is sorted",
       {{20, 1}, {12, 1}, {11, 1}, {10, 1}},
       {"10.1", "11.1", "12.1", "20.1"}},
      {"equal chapter sort: the scan skips the last element, names decide only before it",
       {{20, 1}, {30, 1}, {10, 1}, {31, 1}},
       {"10.1", "30.1", "20.1", "31.1"}},
      {"same sort values as the single element: first position",
       {{12, 1}, {12, 2}},
       {"12.2", "12.1"}},
      {"a variant behind the previous topic's question",
       {{11, 1}, {12, 1}, {12, 2}},
       {"11.1", "12.2", "12.1"}},
      {"variants by variant, then question sort value",
       {{11, 1}, {12, 1}, {13, 1}, {12, 2}, {13, 2}},
       {"11.1", "12.1", "12.2", "13.2", "13.1"}},
      {"equal question sort value, other question: in front",
       {{11, 1}, {12, 1}, {13, 1}, {14, 1}},
       {"11.1", "14.1", "12.1", "13.1"}},
  };
  for (const auto& c : cases) {
    // A fresh engine for each case, as the position of a context depends on what arrived before
    // it.
    TEngine e(Ordnung());
    for (const auto& [frage, variante] : c.Ankunft) e.Kontext(frage, variante);
    EXPECT_EQ(e.Reihenfolge(), c.Erwartet) << c.Name;
  }
}

// The insertion rule read literally off the contexts: the last element alone decides an
// append; else the scan from the one before it goes back to the first element the new context
// belongs behind or in front of.
void FuegeEinWieDieRegel(std::vector<const TFrageKontext*>& AListe, const TFrageKontext& n) {
  const auto ks = [](const TFrageKontext* c) { return c->AdvancedKapitel().Sortierung(); };
  const auto kn = [](const TFrageKontext* c) { return c->AdvancedKapitel().Bezeichnung(); };
  const auto ts = [](const TFrageKontext* c) { return c->AdvancedThema().Sortierung(); };
  const auto fs = [](const TFrageKontext* c) { return c->Frage->Sortierung(); };
  // Inside this function the name hides the helper N() that turns numbers into text elsewhere in
  // the file.
  const TFrageKontext* N = &n;
  // Chapter sort value, topic sort value and question sort value are compared in that order, and
  // the first difference decides. A full tie is no append, so a second variant of the last
  // question goes on to the scan.
  if (AListe.empty() || (ks(AListe.back()) != ks(N)   ? ks(AListe.back()) < ks(N)
                         : ts(AListe.back()) != ts(N) ? ts(AListe.back()) < ts(N)
                                                      : fs(AListe.back()) < fs(N))) {
    AListe.push_back(N);
    return;
  }
  // The last element has been dealt with, so the scan begins one before it. With a single element
  // the loop body does not run and the new context ends up at the front.
  for (std::size_t i = AListe.size() - 1; i-- > 0;) {
    const TFrageKontext* e = AListe[i];
    const auto dahinter = AListe.begin() + static_cast<std::ptrdiff_t>(i) + 1;
    if (ks(e) < ks(N) ||
        (ks(e) == ks(N) && ClassHelper::Generics::CompareOrdinal(kn(N), kn(e)) > 0)) {
      AListe.insert(dahinter, N);
      return;
    }
    // An element of another chapter sort value or name, or of a later topic, says nothing about
    // the place and is passed over. From here on chapter sort value and name are equal and the
    // topic of e is not later than that of N.
    if (ks(e) != ks(N) || kn(e) != kn(N) || ts(e) > ts(N)) continue;
    // A lower question sort value counts only within the same variant. With 12.1, 12.2, 13.1 in
    // the list, 13.2 is placed behind 12.2 and thus before 13.1.
    if (ts(e) < ts(N) || (fs(e) < fs(N) && e->Variante == N->Variante)) {
      AListe.insert(dahinter, N);
      return;
    }
    // This test has to stand before the one on variants: a different question with the same sort
    // value goes in front of e whatever the two variants are. So 14.1 lands before 12.1.
    if (fs(e) == fs(N) && e->FrageID() != N->FrageID()) {
      AListe.insert(dahinter - 1, N);
      return;
    }
    if (e->Variante < N->Variante) {
      AListe.insert(dahinter, N);
      return;
    }
  }
  // Reached when no scanned element gave a place, for instance when the remaining ones belong to
  // later chapters or hold higher variants of the same question.
  AListe.insert(AListe.begin(), N);
}

TEST(ListOfSortedKontexten, RandomArrivalsAndDeletionsGiveTheOrderOfTheRule) {
  // Beside the chapters of Ordnung() a chapter 4 that shares sort value and name with 2.
  const std::string seed = Ordnung() + Kapitel(4, 2, "B") +
                           Frage({.ID = 40, .KapitelID = 4, .ThemaID = 2, .Sortierung = 5}) +
                           Frage({.ID = 41, .KapitelID = 4, .ThemaID = 1, .Sortierung = 10});
  const int fragen[] = {10, 11, 12, 13, 14, 20, 30, 31, 40, 41};
  // The fixed seed makes a failure repeatable with the same standard library. The distributions
  // may draw other values under another library, so a step number in a message is not portable.
  std::mt19937 rng(4711);
  for (int n = 0; n < 12; ++n) {
    TEngine e(seed);
    std::vector<const TFrageKontext*> regel;
    std::set<std::pair<int, int>> vergeben;
    for (int schritt = 0; schritt < 400; ++schritt) {
      // About one step in six deletes, provided something is there to delete. These steps skip the
      // comparison below; a wrong deletion shows up at the next insertion.
      if (!regel.empty() && std::uniform_int_distribution<int>(0, 5)(rng) == 0) {
        const auto i = std::uniform_int_distribution<std::size_t>(0, regel.size() - 1)(rng);
        // The model list holds const pointers, while deleting needs a mutable one. The key is read
        // from the context before the engine destroys it; after DeleteFrageKontext the pointer
        // must not be used.
        auto* weg = const_cast<TFrageKontext*>(regel[i]);
        regel.erase(regel.begin() + static_cast<std::ptrdiff_t>(i));
        vergeben.erase({weg->FrageID(), weg->Variante});
        e->DeleteFrageKontext(weg);
        continue;
      }
      const int frage = fragen[std::uniform_int_distribution<int>(0, 9)(rng)];
      const int variante = std::uniform_int_distribution<int>(1, 6)(rng);
      // Ten questions with six variants give 60 possible keys, so repeats are frequent over 400
      // steps. A key in use is skipped, and a deleted one may be drawn again.
      if (!vergeben.insert({frage, variante}).second) continue;
      FuegeEinWieDieRegel(regel, e.Kontext(frage, variante));
      std::vector<std::string> erwartet;
      for (const TFrageKontext* k : regel)
        erwartet.push_back(N(k->FrageID()) + "." + N(k->Variante));
      ASSERT_EQ(e.Reihenfolge(), erwartet) << "sequence " << n << " step " << schritt;
    }
  }
}

TEST(ListOfSortedKontexten, ContextAlreadyHeldIsNotAddedTwice) {
  TEngine e(Ordnung());
  TFrageKontext& k = e.Kontext(10);
  e.Kontext(11);
  auto& liste = e->ListOfSortedKontexten();
  // The temporary pointer wraps a context the list already owns. AddSorted has to give up that
  // second ownership without destroying the context, since the following lines still read it. The
  // result 0 is the position the context already has.
  EXPECT_EQ(liste.AddSorted(std::unique_ptr<TFrageKontext>(&k)), 0);
  EXPECT_EQ(e.Reihenfolge(), (std::vector<std::string>{"10.1", "11.1"}));
  EXPECT_TRUE(liste.Contains(&k));
  EXPECT_EQ(liste.IndexOf(&k), 0);
  // Two contexts are held, at positions 0 and 1, so 2 is the first position out of range.
  EXPECT_THROW(liste.Delete(2), EListError);
}

TEST(FragenMod, ChaptersAreRegisteredOnFirstUseAndKeysListedOnce) {
  TEngine e(Ordnung());
  TFrageKontext& a = e.Kontext(10);
  e.Kontext(20);
  e.Kontext(11);
  // Context 10.1 was registered when it was created. Assigning it once more must leave its key in
  // the chapter a single time, as the list of two keys below shows.
  e->OrdneFrageKapitelZu(a);
  const auto& kapitel = e->ListOfAdvancedKapitel();
  ASSERT_EQ(kapitel.size(), 2u);
  EXPECT_EQ(kapitel.at(1)->Antworten(), (std::vector<std::string>{"10.1", "11.1"}));
  EXPECT_EQ(kapitel.at(1)->Bezeichnung(), "Kapitel");
  EXPECT_EQ(kapitel.at(1)->KatalogID, 1);
  EXPECT_EQ(kapitel.at(2)->Antworten(), (std::vector<std::string>{"20.1"}));
  EXPECT_EQ(kapitel.at(2)->Sortierung(), 2);
}

TEST(FragenMod, CatalogueIsActiveOnlyAsAWholeNumberInTheList) {
  struct Case {
    std::string Liste;
    int Katalog;
    bool Aktiv;
  };
  // The number is looked for with its commas: ",11,21," contains the digit 1 but not ",1,", so
  // catalogue 1 is inactive there. A bare "1" has no commas and does not count either.
  const Case cases[] = {{",11,21,", 1, false}, {",1,11,", 1, true}, {",3,7,", 7, true},
                        {"", 1, false},        {"1", 1, false},     {",-1,", -1, true}};
  TEngine e(Ordnung());
  for (const auto& c : cases) {
    e->SetKatalogIDListe(c.Liste);
    EXPECT_EQ(e->IstKatalogAktiv(c.Katalog), c.Aktiv) << c.Liste << " " << c.Katalog;
  }
}

TEST(FragenMod, CatalogueListEntriesCountOnlyBetweenTwoCommasAsWritten) {
  struct Case {
    std::string Liste;
    int Katalog;
    bool Aktiv;
  };
  // Entries are compared as text, not as numbers: "01", "+1" and " 1" are not 1, and the empty
  // entry in ",," is not 0. In "1,2," the 2 stands between two commas and counts, while the 1
  // lacks its leading comma.
  const Case cases[] = {{",01,", 1, false}, {",1,,2,", 2, true},
                        {",,", 0, false},   {",0,", 0, true},
                        {",1,2", 2, false}, {"1,2,", 2, true},
                        {"1,2,", 1, false}, {", 1,", 1, false},
                        {",+1,", 1, false}, {",2147483647,", 2147483647, true}};
  TEngine e(Ordnung());
  for (const auto& c : cases) {
    e->SetKatalogIDListe(c.Liste);
    EXPECT_EQ(e->IstKatalogAktiv(c.Katalog), c.Aktiv) << c.Liste << " " << c.Katalog;
    EXPECT_EQ(e->KatalogIDListe(), c.Liste);
  }
}

TEST(FragenMod, CallbackFindsByExactKey) {
  TEngine e(Ordnung());
  TFrageKontext& a = e.Kontext(12, 2);
  // Starts out non-null, so the nullptr after the first call proves that the callback overwrites
  // its argument on a miss.
  TFrageKontext* k = &a;
  e->DoOnGetFrageKontext(12, 1, k);
  EXPECT_EQ(k, nullptr);
  e->DoOnGetFrageKontext(12, 2, k);
  EXPECT_EQ(k, &a);
  EXPECT_EQ(e->FindeKontext(12, 0), nullptr);  // no variant normalisation
  // FindeKontext reports a missing key with nullptr, GetKontext with an exception.
  EXPECT_THROW(e->GetKontext(99, 1), EListError);
}

TEST(FragenMod, DeletingRemovesEverywhereAndLowersTheMarker) {
  TEngine e(Ordnung());
  TFrageKontext& a = e.Kontext(10);
  TFrageKontext& b = e.Kontext(11);
  TFrageKontext& c = e.Kontext(12);
  // The links are set by hand and in one direction, so the deletion has to find &a in lists that
  // the deleted context itself does not point back to.
  b.AbhaengendeFrageRecords = {&a, &c};
  c.AbhaengigeFrageRecords = {&a, &b};
  e->SetIndexDesGeloeschtenKontext(5000);
  e->DeleteFrageKontext(&a);  // the first position
  EXPECT_EQ(e.Reihenfolge(), (std::vector<std::string>{"11.1", "12.1"}));
  EXPECT_EQ(e->FindeKontext(10, 1), nullptr);
  EXPECT_EQ(b.AbhaengendeFrageRecords, (std::vector<TFrageKontext*>{&c}));
  EXPECT_EQ(c.AbhaengigeFrageRecords, (std::vector<TFrageKontext*>{&b}));
  EXPECT_EQ(e->IndexDesGeloeschtenKontext(), 0);
  // Set back to a value above the positions in use, so that the position of the second deletion
  // can be told from that of the first. 12.1 now stands at position 1, because 10.1 is gone.
  e->SetIndexDesGeloeschtenKontext(5000);
  e->DeleteFrageKontext(&c);
  EXPECT_EQ(e->IndexDesGeloeschtenKontext(), 1);
  EXPECT_EQ(b.AbhaengendeFrageRecords, std::vector<TFrageKontext*>{});
  // The chapter keeps the keys of deleted contexts.
  EXPECT_EQ(e->ListOfAdvancedKapitel().at(1)->Antworten().size(), 3u);
  // Null is accepted; an exception here would fail the test.
  e->DeleteFrageKontext(nullptr);
}

TEST(FragenMod, PlaceholderLivesOnlyInTheDictionary) {
  TEngine e(Ordnung());
  TFrageKontext& b = e.Kontext(11);
  // The bare records outlive the placeholder, as the master data's do.
  const Statics::KatalogRecords::TFrage frage(&e.Stammdaten(), 77);
  const Statics::KatalogRecords::TKatalog katalog;
  const Statics::KatalogRecords::TAntwortTyp antwortTyp;
  auto p = std::make_unique<TFrageKontext>();
  p->SetPlatzhalter(frage, katalog, antwortTyp);
  // Ownership passes to the engine, and p is empty from here on. The returned reference is valid
  // until the deletion below.
  TFrageKontext& platzhalter = e->RegistrierePlatzhalter(std::move(p));
  b.AbhaengendeFrageRecords.push_back(&platzhalter);
  EXPECT_TRUE(platzhalter.IstPlatzhalter());
  // No variant was given, and the placeholder is found under variant 1. The sorted list keeps its
  // count of 1, which is question 11 alone.
  EXPECT_EQ(e->FindeKontext(77, 1), &platzhalter);
  EXPECT_EQ(e->ListOfSortedKontexten().Count(), 1);
  e->DeleteFrageKontext(&platzhalter);
  EXPECT_EQ(e->FindeKontext(77, 1), nullptr);
  EXPECT_TRUE(b.AbhaengendeFrageRecords.empty());
}

TEST(FragenMod, CopyIntoNewVariantIsRegisteredAndAnExistingKeyRefused) {
  TEngine e(Ordnung());
  TFrageKontext& a = e.Kontext(12, 1, "1 - ja");
  EXPECT_EQ(e->DupliziereFrageKontext(a, 2), "12.2");
  TFrageKontext& kopie = e->GetKontext(12, 2);
  EXPECT_EQ(kopie.GetAntwort(), "");
  EXPECT_EQ(e->ListOfSortedKontexten().Count(), 2);
  EXPECT_EQ(e->ListOfAdvancedKapitel().at(1)->Antworten(),
            (std::vector<std::string>{"12.1", "12.2"}));
  // Written as try and catch because the message is checked as well as the type. The count
  // afterwards shows that the refused copy left no second entry in the list.
  try {
    e->DupliziereFrageKontext(a, 2);
    FAIL() << "duplicate key accepted";
  } catch (const EListError& err) {
    EXPECT_STREQ(err.what(), "Duplikate nicht zulässig");
  }
  EXPECT_EQ(e->ListOfSortedKontexten().Count(), 2);
}

TEST(FragenMod, OwnConnectionIsOpenedOnFirstUse) {
  TEngine e(Ordnung());
  const auto& c = e->Connection();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(e->Connection(), c);
  // Construction with a database file that cannot be opened must succeed, as it stands outside the
  // expectations. The error comes with the first use of the connection or of the master data.
  TFragenMod ohne(
      {"SQLite", (e.DB().Home().Path() / "fehlt.db").string(), Data::TDialectKind::SQLite},
      nullptr);
  EXPECT_THROW(ohne.Connection(), EDatabaseError);
  EXPECT_THROW(ohne.Stammdaten(), Exception);
}

}  // namespace
}  // namespace Qvz::Testing::Engine

namespace Qvz::Testing::Engine {
namespace {

TEST(FragenMod, QuestionsInDisplayOrderByChapterTopicSortValueAndID) {
  // 5 has no topic: its own sort value 3 stands for the topic's.
  TEngine e(Ordnung() + Frage({.ID = 5, .KapitelID = 2, .Sortierung = 3}));
  std::vector<int> ids;
  for (const auto* f : e->FragenInAnzeigeReihenfolge()) ids.push_back(f->ID());
  // 12 comes before 14 by ID, both having sort value 5; the sorted context list would put a later
  // 14 in front. Question 20 precedes 5 because its topic's sort value 1 is below 3, and chapter C
  // follows B by name.
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 14, 13, 20, 5, 30, 31}));
}

}  // namespace
}  // namespace Qvz::Testing::Engine

namespace Qvz::Testing::Engine {
namespace {

using Moduls::Fragen::TListOfFrageKontexten;

TEST(ListOfFrageKontexten, KeysByNumberAndByTextAndRemovalKeepsTheRest) {
  // Contexts only serve as addresses here.
  std::vector<TFrageKontext> kontexte(3000);
  TListOfFrageKontexten d;
  // Three variants per question, from question -50 upwards: i = 0 is "-50.1", i = 1 is "-50.2" and
  // i = 2999 is "949.3", since 2999 / 3 - 50 = 949 and 2999 % 3 + 1 = 3.
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(d.Add(i / 3 - 50, i % 3 + 1, &kontexte[i]));
  EXPECT_FALSE(d.Add(-50, 1, &kontexte[1]));
  EXPECT_EQ(d.size(), 3000u);
  EXPECT_EQ(d.Find(-50, 2), &kontexte[1]);
  EXPECT_EQ(d.at("-50.2"), &kontexte[1]);
  EXPECT_EQ(d.find("949.3")->second, &kontexte[2999]);
  EXPECT_EQ(d.find("949.3")->first, "949.3");
  // Text keys match only in the exact form the dictionary writes. "0.1" is present (i = 150), yet
  // "-0.1", which reads as the same numbers, must not find it.
  for (const char* kein : {"949.4", "0949.3", "949.03", "949.3 ", "949", "x.1", "", "-0.1"})
    EXPECT_EQ(d.count(kein), 0u) << kein;
  EXPECT_THROW(d.at("12"), EListError);
  // Every other entry goes; what stays is still found, what went is not.
  for (int i = 0; i < 3000; i += 2) ASSERT_TRUE(d.Remove(i / 3 - 50, i % 3 + 1, &kontexte[i]));
  // "-50.2" belongs to kontexte[1]. Removal needs the key and its context to agree, so the entry
  // stays.
  EXPECT_FALSE(d.Remove(-50, 2, &kontexte[0]));  // another context's key
  EXPECT_EQ(d.size(), 1500u);
  for (int i = 0; i < 3000; ++i)
    EXPECT_EQ(d.Find(i / 3 - 50, i % 3 + 1), i % 2 ? &kontexte[i] : nullptr) << i;
  std::size_t gezaehlt = 0;
  for (const auto& [key, k] : d) {
    EXPECT_EQ(d.at(key), k);
    ++gezaehlt;
  }
  EXPECT_EQ(gezaehlt, 1500u);
}

TEST(ListOfFrageKontexten, TheNextVariantPassesGapsInAnyOrderOfArrival) {
  std::vector<TFrageKontext> kontexte(8);
  TListOfFrageKontexten d;
  const std::pair<int, int> ankunft[] = {{7, 5}, {7, 2}, {7, 9}, {7, 1}, {8, 1}, {9, 3}};
  for (std::size_t i = 0; i < std::size(ankunft); ++i)
    ASSERT_TRUE(d.Add(ankunft[i].first, ankunft[i].second, &kontexte[i]));
  EXPECT_FALSE(d.Add(7, 9, &kontexte[7]));  // refused: listed once
  // Walks the variants of one question upwards. 0 serves both as the start and as the sign that no
  // higher variant exists, which requires variants to be at least 1. The lambda refers to d and
  // therefore sees later removals.
  const auto folge = [&d](int AFrageID) {
    std::vector<int> varianten;
    for (int v = d.NaechsteVariante(AFrageID, 0); v != 0; v = d.NaechsteVariante(AFrageID, v))
      varianten.push_back(v);
    return varianten;
  };
  EXPECT_EQ(folge(7), (std::vector<int>{1, 2, 5, 9}));
  EXPECT_EQ(folge(8), (std::vector<int>{1}));
  EXPECT_EQ(folge(9), (std::vector<int>{3}));
  EXPECT_EQ(folge(10), std::vector<int>{});
  // The variant passed need not exist: above 3 the next one is 5.
  EXPECT_EQ(d.NaechsteVariante(7, 3), 5);
  EXPECT_FALSE(d.Remove(7, 5, &kontexte[1]));  // another context's key stays
  // Removes a middle variant, the lowest one and the sole variant of a question, so the chain is
  // mended at each of these places.
  ASSERT_TRUE(d.Remove(7, 5, &kontexte[0]));
  ASSERT_TRUE(d.Remove(7, 1, &kontexte[3]));
  ASSERT_TRUE(d.Remove(9, 3, &kontexte[5]));
  EXPECT_EQ(folge(7), (std::vector<int>{2, 9}));
  EXPECT_EQ(folge(9), std::vector<int>{});
  d.clear();
  EXPECT_EQ(folge(7), std::vector<int>{});
}

TEST(AdvancedKapitelKeys, ManyKeysStayUniqueInTheirOrder) {
  Statics::KatalogRecords::TAdvancedKapitel k;
  for (int i = 0; i < 500; ++i) ASSERT_EQ(k.AddPatientAntwortKey(N(i) + ".1"), i);
  for (int i = 0; i < 500; i += 7) EXPECT_EQ(k.AddPatientAntwortKey(N(i) + ".1"), i);
  // Later keys move down by one: "4.1" goes from 4 to 3, and "3.1", added again, comes last at
  // 499. Positions remembered from before a deletion are therefore stale.
  k.DeletePatientAntwortKey("3.1");
  EXPECT_EQ(k.AddPatientAntwortKey("4.1"), 3);
  EXPECT_EQ(k.AddPatientAntwortKey("3.1"), 499);
  Statics::KatalogRecords::TAdvancedKapitel kopie;
  kopie.Assign(k);
  // The copy must recognise the keys it received through Assign: "499.1" is found at 498 instead
  // of being added. The new key then takes position 500 and makes 501 in the copy.
  EXPECT_EQ(kopie.AddPatientAntwortKey("499.1"), 498);
  EXPECT_EQ(kopie.AddPatientAntwortKey("neu"), 500);
  EXPECT_EQ(kopie.Antworten().size(), 501u);
}

}  // namespace
}  // namespace Qvz::Testing::Engine
