// Repeated blocks: copying, deleting, storing and completing variants, and counting them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/Exceptions.h"
#include "questionnaire/engine/RechenFixture.h"

namespace Qvz::Testing::Engine {
namespace {

// Keeps question 10 and the fillers, numbered from 1001, out of the compared keys and cache
// entries.
bool IstBlockFrage(int AFrageID) { return AFrageID >= 60 && AFrageID <= 64; }

// Fillers 1..AFueller in topic 1; the repeatable topic 2 holds the block 60 (master), 61, 62,
// 63 (catalogue 3, not active) and 64 (a contact count); question 10 stands outside, topic 1.
std::string BlockSeed(int AFueller = 0) {
  std::string s =
      Grundkatalog() +
      Insert("Kataloge", {{"ID", "3"}, {"Bezeichnung", Q("Inaktiv")}, {"FuerEinrichtungen", "0"}}) +
      Katalog::Typ(33, "Datenbank", "Kontaktzahl") + Thema(1, 1) + Thema(2, 2, true) +
      Frage({.ID = 10, .ThemaID = 1, .Sortierung = 100}) +
      Frage({.ID = 60, .ThemaID = 2, .Sortierung = 1, .IstMasterFrage = true}) +
      Frage({.ID = 61, .ThemaID = 2, .Sortierung = 2}) +
      Frage({.ID = 62, .ThemaID = 2, .Sortierung = 3}) +
      Frage({.ID = 63, .KatalogID = 3, .ThemaID = 2, .Sortierung = 4}) +
      Frage({.ID = 64, .ThemaID = 2, .AntwortTypID = 33, .Sortierung = 5}) +
      Insert("MxVarLog", {{"MandantID", "1"}, {"Zaehlkont", "1"}});
  // Fillers belong to topic 1 and so sort ahead of the block in topic 2. With 40 of them at
  // positions 0 to 39, the first block context stands at position 40.
  for (int i = 1; i <= AFueller; ++i) s += Frage({.ID = 1000 + i, .ThemaID = 1, .Sortierung = i});
  return s;
}

std::vector<std::string> BlockKeys(TRechenEngine& e) {
  std::vector<std::string> keys;
  for (const auto& [key, k] : e->ListOfFrageKontexten())
    if (IstBlockFrage(k->FrageID())) keys.push_back(key);
  // Sorted as text, so the expected lists do not depend on the order in which the dictionary is
  // walked.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::string> BlockCache(TRechenEngine& e) {
  std::vector<std::string> cache;
  for (const auto& [key, a] : e->PatientenKDS()->Antworten())
    if (IstBlockFrage(a.FrageID)) cache.push_back(key + "=" + a.Antwort);
  std::sort(cache.begin(), cache.end());
  return cache;
}

using TAktion = std::function<void(TRechenEngine&)>;

TEST(WiederholerBlock, BlockOperations) {
  const auto speichere = [](std::string APatient) -> TAktion {
    // The patient is captured by value, because the returned action runs long after the parameter
    // is gone.
    return [APatient](TRechenEngine& e) {
      e->SpeichereWiederholerBlockInDB("1", APatient, 2, e->GetKontext(60, 2));
    };
  };
  const struct {
    const char* Name;
    int Fueller;
    // SQL added to the seed: stored answers, or a trigger that makes the write or deletion of one
    // question fail in the middle of the block.
    std::string Gespeichert;
    // Contexts present before the action. A copy takes the variant one below the new one as its
    // source: variant 3 comes from 2, and as 61.2 is missing there is no 61.3, although 61.1
    // exists. Filling gaps completes the variants found, here 1 and 3, without inventing 2, and
    // leaves out question 63 of the inactive catalogue.
    std::vector<std::pair<int, int>> Kontexte;
    TAktion Aktion;
    // The action must throw. The state is compared afterwards all the same, which is how the cases
    // show that a failed action leaves neither half a block in the database nor a changed cache.
    bool Fehler;
    std::vector<std::string> Keys;
    // Database rows and cache entries are listed separately but expect the same content in each
    // case, so a change that updates one without the other is noticed.
    std::vector<std::string> Zeilen;
    std::vector<std::string> Cache;
    int Marker;  // -1: not looked at
  } cases[] = {
      {"copy variant 2 from variant 1",
       0,
       "",
       {{60, 1}, {61, 1}, {62, 1}},
       [](TRechenEngine& e) { e->DupliziereWiederholerBlock(2, 2); },
       false,
       {"60.1", "60.2", "61.1", "61.2", "62.1", "62.2"},
       {},
       {},
       -1},
      {"copy variant 3 from a variant 2 without 61",
       0,
       "",
       {{60, 1}, {61, 1}, {62, 1}, {60, 2}, {62, 2}},
       [](TRechenEngine& e) { e->DupliziereWiederholerBlock(2, 3); },
       false,
       {"60.1", "60.2", "60.3", "61.1", "62.1", "62.2", "62.3"},
       {},
       {},
       -1},
      {"a variant that exists is refused before anything is copied",
       0,
       "",
       {{60, 1}, {61, 1}, {61, 2}},
       [](TRechenEngine& e) { e->DupliziereWiederholerBlock(2, 2); },
       true,
       {"60.1", "61.1", "61.2"},
       {},
       {},
       -1},
      {"delete variant 2 from memory: the marker is its first position",
       40,
       "",
       {{60, 2}, {61, 2}, {62, 2}},
       [](TRechenEngine& e) { e->LoescheWiederholerBlockAusListOfFrageKontexte(2, 2); },
       false,
       {},
       {},
       {},
       40},
      {"delete a variant that is not there: the marker is 5000",
       0,
       "",
       {{60, 1}},
       [](TRechenEngine& e) { e->LoescheWiederholerBlockAusListOfFrageKontexte(2, 2); },
       false,
       {"60.1"},
       {},
       {},
       5000},
      {"fill variant 1 and variant 3 after the gap",
       0,
       "",
       {{60, 1}, {60, 3}, {61, 3}},
       [](TRechenEngine& e) { e->FuelleLueckenInWiederholern(); },
       false,
       {"60.1", "60.3", "61.1", "61.3", "62.1", "62.3", "64.1", "64.3"},
       {},
       {},
       -1},
      {"fill the variants of a block without variant 1",
       0,
       "",
       {{61, 4}, {60, 2}},
       [](TRechenEngine& e) { e->FuelleLueckenInWiederholern(); },
       false,
       {"60.2", "60.4", "61.2", "61.4", "62.2", "62.4", "64.2", "64.4"},
       {},
       {},
       -1},
      {"a variant held only in an inactive catalogue does not exist",
       0,
       "",
       {{63, 1}},
       [](TRechenEngine& e) { e->FuelleLueckenInWiederholern(); },
       false,
       {"63.1"},
       {},
       {},
       -1},
      {"first answer of the master: empty answers for the others with a context",
       0,
       "",
       {{60, 2}, {61, 2}, {62, 1}},
       speichere("7"),
       false,
       {"60.2", "61.2", "62.1"},
       {"60.2=1", "61.2="},
       {"60.2=1", "61.2="},
       -1},
      {"an answer stored already is not overwritten",
       0,
       Gespeichert(61, 2, "alt"),
       {{60, 2}, {61, 2}, {62, 2}},
       speichere("7"),
       false,
       {"60.2", "61.2", "62.2"},
       {"60.2=1", "61.2=alt", "62.2="},
       {"60.2=1", "61.2=alt", "62.2="},
       -1},
      {"a patient ID that is no number stores nothing",
       0,
       "",
       {{60, 2}, {61, 2}},
       speichere("7x"),
       true,
       {"60.2", "61.2"},
       {},
       {},
       -1},
      {"another patient stores nothing and leaves the cache",
       0,
       Gespeichert(61, 2, "alt"),
       {{60, 2}, {61, 2}, {62, 2}},
       speichere("8"),
       true,
       {"60.2", "61.2", "62.2"},
       {"61.2=alt"},
       {"61.2=alt"},
       -1},
      {"a write that fails takes the block's other writes back",
       0,
       "CREATE TRIGGER Nein BEFORE INSERT ON KatalogPatientenAntworten WHEN NEW.FrageID = 62 "
       "BEGIN SELECT RAISE(ABORT, 'nein'); END;",
       {{60, 2}, {61, 2}, {62, 2}},
       speichere("7"),
       true,
       {"60.2", "61.2", "62.2"},
       {},
       {},
       -1},
      {"a delete that fails takes the block's other deletes back",
       0,
       Gespeichert(60, 2, "1") + Gespeichert(61, 2, "x") +
           "CREATE TRIGGER Nein BEFORE DELETE ON KatalogPatientenAntworten WHEN OLD.FrageID = 61 "
           "BEGIN SELECT RAISE(ABORT, 'nein'); END;",
       {{60, 2}, {61, 2}},
       [](TRechenEngine& e) { e->LoescheWiederholerBlockAusDB("7", 2, e->GetKontext(60, 2)); },
       true,
       {"60.2", "61.2"},
       {"60.2=1", "61.2=x"},
       {"60.2=1", "61.2=x"},
       -1},
      {"delete variant 2 from the database: rows without a context stay",
       0,
       Gespeichert(60, 1, "0") + Gespeichert(60, 2, "1") + Gespeichert(61, 2, "x") +
           Gespeichert(62, 2, "y"),
       {{60, 1}, {60, 2}, {61, 2}},
       [](TRechenEngine& e) { e->LoescheWiederholerBlockAusDB("7", 2, e->GetKontext(60, 2)); },
       false,
       {"60.1", "60.2", "61.2"},
       {"60.1=0", "62.2=y"},
       {"60.1=0", "62.2=y"},
       -1},
  };
  for (const auto& c : cases) {
    TRechenEngine e(BlockSeed(c.Fueller) + c.Gespeichert);
    for (int i = 1; i <= c.Fueller; ++i) e.Kontext(1000 + i);
    for (const auto& [frage, variante] : c.Kontexte) {
      const std::string key = N(frage) + "." + N(variante);
      const auto& cache = e->PatientenKDS()->Antworten();
      // A context starts with the answer stored for its key, or with an empty one, so that memory,
      // cache and database agree before the action.
      e.Kontext(frage, variante, cache.contains(key) ? cache.at(key).Antwort : "");
    }
    if (c.Fehler) {
      // The exception type is left open, as the failing cases range from a refused variant to an
      // aborting trigger.
      EXPECT_ANY_THROW(c.Aktion(e)) << c.Name;
    } else {
      c.Aktion(e);
    }
    EXPECT_EQ(BlockKeys(e), c.Keys) << c.Name;
    EXPECT_EQ(e.Zeilen(), c.Zeilen) << c.Name;
    EXPECT_EQ(BlockCache(e), c.Cache) << c.Name;
    // The marker is the lowest position removed: deleting 60.2, 61.2 and 62.2 behind 40 fillers
    // gives 40. It reads 5000 when the variant was not there and nothing was removed.
    if (c.Marker >= 0) {
      EXPECT_EQ(e->IndexDesGeloeschtenKontext(), c.Marker) << c.Name;
    }
  }
}

TEST(WiederholerBlock, StoringKeepsTheEnginesAnswerOfAnotherQuestion) {
  TRechenEngine e(BlockSeed() + Gespeichert(61, 2, "alt"));
  e.Kontext(60, 2);
  TFrageKontext& andere = e.Kontext(61, 2, "alt");
  // Storing the block writes empty answers for questions that have a context but no stored answer.
  // 61.2 has one, so "alt" must survive in the context as well as in the patient's answers.
  e->SpeichereWiederholerBlockInDB("1", "7", 2, e->GetKontext(60, 2));
  EXPECT_EQ(andere.GetAntwort(), "alt");
  EXPECT_EQ(e->PatientenKDS()->GetAntwort(kPatient, "", 61, 2), "alt");
}

TEST(WiederholerBlock, CopyLinksWithinTheBlockToTheNewVariantAndKeepsOutsideMasters) {
  TRechenEngine e(BlockSeed());
  TFrageKontext& aussen = e.Kontext(10);
  TFrageKontext& master = e.Kontext(60);
  TFrageKontext& abhaengig = e.Kontext(61);
  // The first argument depends on the second. The link is entered on both sides: the master
  // appears in the dependent's AbhaengendeFrageRecords, the dependent in the master's
  // AbhaengigeFrageRecords.
  TRechenEngine::Verbinde(abhaengig, master);
  TRechenEngine::Verbinde(abhaengig, aussen);
  e->DupliziereWiederholerBlock(2, 2);
  TFrageKontext& master2 = e->GetKontext(60, 2);
  TFrageKontext& abhaengig2 = e->GetKontext(61, 2);
  // The link to 60.1 is turned to 60.2, because the master was copied along with the block.
  // Question 10 has no copy and stays the master of both variants. The order of the masters is
  // that of the source, 60 before 10.
  EXPECT_EQ(abhaengig2.AbhaengendeFrageRecords, (std::vector<TFrageKontext*>{&master2, &aussen}));
  EXPECT_EQ(master2.AbhaengigeFrageRecords, (std::vector<TFrageKontext*>{&abhaengig2}));
  // The outside master informs the copy as it informs the variant it was copied from.
  EXPECT_EQ(aussen.AbhaengigeFrageRecords, (std::vector<TFrageKontext*>{&abhaengig, &abhaengig2}));
  // The original master must not gain the copy as a dependent, or an answer in variant 1 would
  // reach into variant 2.
  EXPECT_EQ(master.AbhaengigeFrageRecords, (std::vector<TFrageKontext*>{&abhaengig}));
  EXPECT_EQ(abhaengig2.GetAntwort(), "");
}

// 10 stands outside the block and depends on 61 and 62; the copy lists each new variant behind
// the variants of the same master, as a build would.
TEST(WiederholerBlock, ADependentOutsideTheBlockGetsTheCopyAsAMaster) {
  TRechenEngine e(BlockSeed());
  TFrageKontext& aussen = e.Kontext(10);
  e.Kontext(60);
  TFrageKontext& m61 = e.Kontext(61);
  TFrageKontext& m62 = e.Kontext(62);
  TRechenEngine::Verbinde(aussen, m61);
  TRechenEngine::Verbinde(aussen, m62);
  e->DupliziereWiederholerBlock(2, 2);
  TFrageKontext& k61 = e->GetKontext(61, 2);
  TFrageKontext& k62 = e->GetKontext(62, 2);
  // Each copy stands directly behind its source, giving 61.1, 61.2, 62.1, 62.2. Appending the
  // copies at the end would give 61.1, 62.1, 61.2, 62.2 and fail here.
  EXPECT_EQ(aussen.AbhaengendeFrageRecords, (std::vector<TFrageKontext*>{&m61, &k61, &m62, &k62}));
  EXPECT_EQ(k61.AbhaengigeFrageRecords, std::vector<TFrageKontext*>{&aussen});
  // Deleting the copy takes it out again.
  e->LoescheWiederholerBlockAusListOfFrageKontexte(2, 2);
  // The outside question lives on after the deletion, so pointers to the deleted copies left in
  // its list would dangle.
  EXPECT_EQ(aussen.AbhaengendeFrageRecords, (std::vector<TFrageKontext*>{&m61, &m62}));
}

TEST(WiederholerBlock, UnknownTopicFails) {
  TRechenEngine e(BlockSeed());
  // Topic 1 exists but is not repeatable; topic 99 does not exist. Both are errors, in contrast to
  // a missing variant of a repeatable topic, whose deletion passes quietly.
  EXPECT_THROW(e->DupliziereWiederholerBlock(1, 2), EListError);
  EXPECT_THROW(e->LoescheWiederholerBlockAusListOfFrageKontexte(99, 2), EListError);
}

TEST(FuelleLueckenInWiederholern, ContactCountsFollowTheClientAndThePatient) {
  const struct {
    const char* Name;
    std::string Seed;
    bool Kontakte;
    bool Einzelwert;
  } cases[] = {
      {"client counts, patient without info row", "", true, true},
      {"client counts, patient enters by hand",
       Insert("PatientenInfo", {{"PatientID", "7"}, {"WirdKontaktZahlManuellErfasst", "1"}}), true,
       false},
      {"client does not count", "UPDATE MxVarLog SET Zaehlkont = 0;", false, false},
  };
  for (const auto& c : cases) {
    // The case's SQL runs after the block seed, so the UPDATE finds the client row that the seed
    // inserted with Zaehlkont 1.
    TRechenEngine e(BlockSeed() + c.Seed);
    // One context of variant 1 is enough for the variant to exist; filling the gaps then creates
    // 61.1 and 64.1, which are examined below.
    e.Kontext(60);
    e->FuelleLueckenInWiederholern();
    const TFrageKontext& zaehlung = e->GetKontext(64, 1);
    // Two separate flags: the first follows the client's setting alone, the second also needs a
    // patient who does not enter the count by hand. With manual entry they come out as true and
    // false.
    EXPECT_EQ(zaehlung.WerdenKontakteAutomatischGezaehlt, c.Kontakte) << c.Name;
    EXPECT_EQ(zaehlung.GetWirdEinzelwertAutomatischGezaehlt(), c.Einzelwert) << c.Name;
    // Question 61 is no contact count, so the flag stays off even where the client counts.
    EXPECT_FALSE(e->GetKontext(61, 1).WerdenKontakteAutomatischGezaehlt) << c.Name;
    EXPECT_TRUE(e->GetKontext(61, 1).GetSichtbar()) << c.Name;
  }
}

TEST(ErmittleAnzahlDerVarianten, EveryVariantWhereverItStands) {
  const struct {
    const char* Name;
    std::vector<std::pair<int, int>> Ankunft;
    std::vector<int> Geloescht;  // variants removed afterwards
    int Erwartet;
    // The default lets a case leave the order out; an empty list means that it is not compared.
    std::vector<std::string> Reihenfolge = {};  // the list's order, where it matters
  } cases[] = {
      {"variants 2 and 3 after variant 1", {{60, 1}, {61, 1}, {60, 2}, {60, 3}, {10, 1}}, {}, 3},
      {"variant 2 placed before variant 1", {{60, 1}, {60, 2}}, {}, 2, {"60.2", "60.1"}},
      {"a deleted variant is not counted", {{60, 1}, {60, 2}, {60, 3}}, {2}, 2},
      {"variant 1 deleted, the others still count", {{60, 1}, {60, 2}, {60, 3}}, {1}, 2},
      {"a single variant", {{60, 1}}, {}, 1},
  };
  for (const auto& c : cases) {
    TRechenEngine e(BlockSeed());
    for (const auto& [frage, variante] : c.Ankunft) e.Kontext(frage, variante);
    // Deletes through the block, so the marker and the dictionary change as they do in use. With
    // variant 1 or 2 of three removed the result is 2: existing variants are counted, and the
    // highest number, 3, is not the answer.
    for (int v : c.Geloescht) e->LoescheWiederholerBlockAusListOfFrageKontexte(2, v);
    EXPECT_EQ(e->ErmittleAnzahlDerVarianten(60), c.Erwartet) << c.Name;
    if (!c.Reihenfolge.empty()) {
      // A second variant ties with the single element in its sort values and is put in front, so
      // 60.2 precedes 60.1. Counting must not rely on variant 1 coming first.
      EXPECT_EQ(e.Reihenfolge(), c.Reihenfolge) << c.Name;
    }
  }
  TRechenEngine e(BlockSeed());
  // Variant 2 alone counts as one: neither its number nor the missing variant 1 matters.
  e.Kontext(60, 2);
  EXPECT_EQ(e.Reihenfolge(), (std::vector<std::string>{"60.2"}));
  EXPECT_EQ(e->ErmittleAnzahlDerVarianten(60), 1);
  // Question 61 has no context in this engine, which is reported as an error and not as a count of
  // 0.
  EXPECT_THROW(e->ErmittleAnzahlDerVarianten(61), EListError);
}

}  // namespace
}  // namespace Qvz::Testing::Engine
