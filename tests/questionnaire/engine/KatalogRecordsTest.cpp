// Question contexts: key, value part, the rule comparison, the visibility evaluation with its
// merge passes, the propagation to dependents and the copy into a new variant.
#include <gtest/gtest.h>

#include "base/Settings.h"
#include "questionnaire/engine/EngineFixture.h"

namespace Qvz::Testing::Engine {
namespace {

using Statics::KatalogRecords::TAdvancedKapitel;

// The 0 is replaced in Variante itself, not just in the key text. The key is built from the
// current Variante at each call, so changing the variant afterwards moves 55.1 to 55.2.
TEST(FrageKontext, KeyTurnsVariantZeroIntoOne) {
  TEngine e(Grundkatalog() + Frage({.ID = 55}));
  auto k = e->ErstelleFrageKontext(e.Stammdaten().Fragen().Items().Get(55), 0);
  EXPECT_EQ(k->GetKey(), "55.1");
  EXPECT_EQ(k->Variante, 1);
  k->Variante = 2;
  EXPECT_EQ(k->GetKey(), "55.2");
}

// The value part is what stands before the first " - ", trimmed: "  3  - ja - nein" gives "3".
// Without that separator the answer comes back untouched, blanks included, and a lone dash is
// kept. Type 117 is exempt and returns its whole text.
TEST(FrageKontext, ValuePartOfAnswersAndDefaults) {
  struct Case {
    int Typ;
    std::string Antwort, Wert;
  };
  const Case cases[] = {
      {1, "3 - ja", "3"},
      {1, "  3  - ja - nein", "3"},
      {1, " frei ", " frei "},
      {117, "3 - ja", "3 - ja"},
      {8, "", ""},
      {1, "-", "-"},
  };
  TEngine e(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) +
            Frage({.ID = 2, .AntwortTypID = 117}) + Frage({.ID = 3, .AntwortTypID = 8}));
  for (const auto& c : cases) {
    // Maps the answer type of the case to the seeded question that has it: 1 to question 1, 117 to
    // question 2, 8 to question 3.
    const int frage = c.Typ == 1 ? 1 : (c.Typ == 117 ? 2 : 3);
    auto k = e->ErstelleFrageKontext(e.Stammdaten().Fragen().Items().Get(frage), 1);
    k->SetAntwort(c.Antwort);
    EXPECT_EQ(k->GetWertFromAntwort(), c.Wert) << c.Antwort;
  }
  // The static form gets only a text and knows no answer type, but it cuts and trims by the same
  // rule: blanks go only when there is a separator.
  EXPECT_EQ(TFrageKontext::GetWertFromAntwortVorgabe(" 0 - nein"), "0");
  EXPECT_EQ(TFrageKontext::GetWertFromAntwortVorgabe(" 0 "), " 0 ");
}

// A master question 1 (choice), a dependent 2, a "CheckBox" master 3 defaulting to 0 - nein
// and a type-117 master 4.
std::string VergleichsKatalog() {
  return Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) + Frage({.ID = 2}) +
         Frage({.ID = 3, .AntwortTypID = 10, .AntwortVorgabe = "0 - nein"}) +
         Frage({.ID = 4, .AntwortTypID = 117});
}

// The master's value part is the left operand, the rule's value the right one. Both are compared
// as numbers when both can be read as numbers, otherwise as texts by code unit. So "9" is below
// "10", though as text it would sort after it, while "x" against "10" falls back to text. An
// operator that is not known, such as "==" or the empty one, gives false even for equal values.
TEST(FrageKontext, ComparisonByOperator) {
  struct Case {
    std::string Antwort, Operator, Wert;
    bool Erwartet;
  };
  const Case cases[] = {
      {"1 - ja", "=", "1", true},   {"1 - ja", "=", "2", false}, {"1 - ja", "<>", "2", true},
      {"1 - ja", "<>", "1", false}, {"Ja", "=", "ja", false},  // texts compare exactly
      {"9", "<", "10", true},                                  // as numbers
      {"b", "<", "a", false},       {"2,5", "<", "10", true},  // regional decimal separator
      {"x", "<", "10", false},                                 // texts: "x" sorts after "1"
      {"10", "<=", "10", true},     {"10", ">", "9", true},      {"10", ">=", "9,5", true},
      {"a", ">=", "b", false},      {"", "<", "1", true},  // empty is no number: ordinal
      {"B", "<", "a", true},                               // code units: upper case first
      {"1", "==", "1", false},      {"1", "", "1", false},
  };
  TEngine e(VergleichsKatalog());
  TFrageKontext& m = e.Kontext(1);
  TFrageKontext& c = e.Kontext(2);
  for (const auto& t : cases) {
    m.SetAntwort(t.Antwort);
    EXPECT_EQ(c.GetAntwortenVergleich(m, t.Wert, t.Operator), t.Erwartet)
        << t.Antwort << " " << t.Operator << " " << t.Wert;
  }
}

// The default stands in only while there is no answer: "0 - nein" is cut to "0" and equals the
// rule's value. Once "1 - ja" is set, the answer decides.
TEST(FrageKontext, CheckBoxWithoutAnswerComparesItsDefaultAndType117ComparesWhole) {
  TEngine e(VergleichsKatalog());
  TFrageKontext& box = e.Kontext(3);
  TFrageKontext& ganz = e.Kontext(4, 1, "3 - ja");
  TFrageKontext& c = e.Kontext(2);
  EXPECT_TRUE(c.GetAntwortenVergleich(box, "0", "="));
  box.SetAntwort("1 - ja");
  EXPECT_TRUE(c.GetAntwortenVergleich(box, "1", "="));
  EXPECT_TRUE(c.GetAntwortenVergleich(ganz, "3 - ja", "="));
  EXPECT_FALSE(c.GetAntwortenVergleich(ganz, "3", "="));
}

TEST(FrageKontext, CountingOperatorsWalkEveryVariant) {
  struct Case {
    std::vector<std::pair<int, std::string>> Varianten;
    std::string Operator, Wert;
    bool Erwartet;
  };
  const Case cases[] = {
      {{{1, "2"}, {2, "5"}, {3, "2 - zwei"}}, ">1", "2", true},
      {{{1, "2"}, {2, "5"}}, ">1", "2", false},
      {{{1, "2"}, {2, "5"}, {4, "2"}}, ">1", "2", true},  // past the missing variant 3
      {{{4, "2"}, {1, "5"}, {6, "2"}}, ">1", "2", true},
      {{{1, "2"}, {3, "5"}}, ">1", "2", false},
      {{{1, "5"}, {2, "2"}}, ">0", "2", true},
      {{{1, "5"}, {3, "2"}}, ">0", "2", true},
      {{{2, "2"}}, ">0", "2", true},  // no variant 1
      {{{2, "5"}, {3, "1"}}, ">0", "2", false},
      {{{1, "x"}}, "°2", "egal", true},
      {{{1, ""}, {2, "x"}}, "°2", "", false},
  };
  for (const auto& t : cases) {
    TEngine e(VergleichsKatalog());
    TFrageKontext* m = nullptr;
    for (const auto& [v, a] : t.Varianten) m = &e.Kontext(1, v, a);
    TFrageKontext& c = e.Kontext(2);
    EXPECT_EQ(c.GetAntwortenVergleich(*m, t.Wert, t.Operator), t.Erwartet)
        << t.Operator << " " << t.Wert << " over " << t.Varianten.size();
  }
}

// Counts in AFragen the contexts AKontext asks the engine for from now on.
void ZaehleNachfragen(TFrageKontext& AKontext, int& AFragen) {
  AKontext.SetOnGetFrageKontext([&AFragen, frage = AKontext.OnGetFrageKontext()](
                                    int AFrageID, int AVariante, TFrageKontext*& AGefunden) {
    ++AFragen;
    frage(AFrageID, AVariante, AGefunden);
  });
}

TEST(FrageKontext, CountingRulesAskForEachVariantOncePerEvaluationOverManyVariants) {
  // Master 1 in 300 variants; the dependent 10 outside the block has a ">1" and a ">0" rule.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 10}) +
            Regel({.ID = 1,
                   .FrageID = 10,
                   .VorgabeFrageID = 1,
                   .Reihenfolge = 1,
                   .VergleichsOperator = ">1",
                   .Antwort = "2"}) +
            Regel({.ID = 2,
                   .FrageID = 10,
                   .VorgabeFrageID = 1,
                   .Reihenfolge = 2,
                   .VergleichsOperator = ">0",
                   .Antwort = "2"}));
  constexpr int kVarianten = 300;
  std::vector<TFrageKontext*> m;
  for (int v = 1; v <= kVarianten; ++v) m.push_back(&e.Kontext(1, v, "1"));
  TFrageKontext& c = e.Kontext(10);
  e.Verknuepfe();
  int fragen = 0;
  ZaehleNachfragen(c, fragen);
  // Each rule asks for each variant and the one after the last at most once.
  const auto pruefe = [&](bool AErwartet, const char* AFall) {
    fragen = 0;
    EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(AErwartet)) << AFall;
    EXPECT_LE(fragen, 2 * (kVarianten + 1)) << AFall;
  };
  pruefe(false, "no variant has the value");
  m[149]->SetAntwort("2 - zwei");
  pruefe(true, "one variant has it: >0");
  m[299]->SetAntwort("2");
  pruefe(true, "two have it: >1");
  // Hidden masters fail their terms; the count itself looks at the values only.
  for (TFrageKontext* k : m) k->SetSichtbar(false);
  m[0]->SetSichtbar(true);
  pruefe(true, "one visible master");
  m[0]->SetSichtbar(false);
  pruefe(false, "no visible master");
}

TEST(FrageKontext, ABuildInformingFromEveryMasterVariantCountsTheVariantsAFewTimesOnly) {
  // Master 1 in 300 variants; the dependent 10 outside the block has a ">1" rule. A build
  // informs the dependents from each master variant in turn.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 10}) +
            Regel({.ID = 1,
                   .FrageID = 10,
                   .VorgabeFrageID = 1,
                   .VergleichsOperator = ">1",
                   .Antwort = "2"}));
  constexpr int kVarianten = 300;
  std::vector<TFrageKontext*> m;
  for (int v = 1; v <= kVarianten; ++v) m.push_back(&e.Kontext(1, v, "1"));
  TFrageKontext& c = e.Kontext(10);
  e.Verknuepfe();
  int fragen = 0;
  ZaehleNachfragen(c, fragen);
  std::uint64_t zaehler = 0;
  Statics::KatalogRecords::TAufbauWeitergabe weitergabe(zaehler);
  for (TFrageKontext* k : m) k->InformiereAbhaengigeFragen(weitergabe);
  EXPECT_FALSE(c.GetSichtbar());
  // The first evaluation counts the variants; the others see nothing new.
  EXPECT_LE(fragen, 2 * (kVarianten + 1));
  // Answers that change during the build count again.
  m[10]->SetAntwort("2");
  m[20]->SetAntwort("2");
  weitergabe.AntwortGeaendert(1);
  m[0]->InformiereAbhaengigeFragen(weitergabe);
  EXPECT_TRUE(c.GetSichtbar());
}

TEST(FrageKontext, ABuildWhoseMasterVariantsChangeOneByOneCountsTheVariantsAFewTimesOnly) {
  // As above, but every variant of master 1 shows only while question 5 is "1": a build that
  // informs from 5 hides the variants one after another, and each change re-evaluates the
  // dependent 10. Its terms are kept through the build, so that the variants are counted
  // once per change of the answers, not once per change of a variant.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 5}) + Frage({.ID = 10}) +
            Regel({.ID = 1,
                   .FrageID = 10,
                   .VorgabeFrageID = 1,
                   .VergleichsOperator = ">1",
                   .Antwort = "2"}) +
            Regel({.ID = 2, .FrageID = 1, .VorgabeFrageID = 5, .Antwort = "1"}));
  constexpr int kVarianten = 300;
  std::vector<TFrageKontext*> m;
  // The last two variants hold "2": every count walks all variants.
  for (int v = 1; v <= kVarianten; ++v)
    m.push_back(&e.Kontext(1, v, v < kVarianten - 1 ? "1" : "2"));
  TFrageKontext& schalter = e.Kontext(5, 1, "0");
  TFrageKontext& c = e.Kontext(10);
  e.Verknuepfe();
  int fragen = 0;
  ZaehleNachfragen(c, fragen);
  std::uint64_t zaehler = 0;
  Statics::KatalogRecords::TAufbauWeitergabe weitergabe(zaehler);
  const auto baue = [&] {
    schalter.InformiereAbhaengigeFragen(weitergabe);
    for (TFrageKontext* k : m) k->InformiereAbhaengigeFragen(weitergabe);
  };
  baue();
  EXPECT_FALSE(m[0]->GetSichtbar());
  // Two variants hold "2", but none is visible.
  EXPECT_FALSE(c.GetSichtbar());
  EXPECT_LE(fragen, 2 * (kVarianten + 1));
  // 5 turns "1": the variants show again one by one, and the first of them shows 10.
  fragen = 0;
  schalter.SetAntwort("1");
  weitergabe.AntwortGeaendert(5);
  baue();
  EXPECT_TRUE(m[kVarianten - 1]->GetSichtbar());
  EXPECT_TRUE(c.GetSichtbar());
  EXPECT_LE(fragen, 2 * (kVarianten + 1));
  // Every variant "1" but one: the count fails again, also when kept.
  fragen = 0;
  for (TFrageKontext* k : m) k->SetAntwort(k == m[7] ? "2" : "1");
  weitergabe.AntwortGeaendert(1);
  baue();
  EXPECT_FALSE(c.GetSichtbar());
  EXPECT_LE(fragen, 2 * (kVarianten + 1));
}

TEST(FrageKontext, AMasterVariantListedTwiceCountsOnceAlsoAmongManyVariants) {
  // Rule A on master 1 (20 variants) linked "und" to rule B on master 2: the terms are
  // A1 oder ... oder A19 oder (A20 und B). Only A20 holds, B does not.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 10}) +
            Regel({.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Verknuepfung = "und"}) +
            Regel({.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .Reihenfolge = 2}));
  std::vector<TFrageKontext*> a;
  for (int v = 1; v <= 20; ++v) a.push_back(&e.Kontext(1, v, v == 20 ? "1" : "0"));
  e.Kontext(2, 1, "0");
  TFrageKontext& c = e.Kontext(10);
  e.Verknuepfe();
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  // Variant 3 once more at the end would become the term linked to B, and A20 would stand alone.
  c.AbhaengendeFrageRecords.push_back(a[2]);
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  a[2]->SetAntwort("1");
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
}

TEST(FrageKontext, TheNeighbouringRulesLinksBindOnlyTheFirstAndLastVariantOfAMaster) {
  // Rule P on master 2 "und" rule A on master 1 in six variants "und" rule B on master 3: the
  // terms are (P und A1) oder A2 oder ... oder A5 oder (A6 und B).
  TEngine e(
      Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 3}) + Frage({.ID = 10}) +
      Regel({.ID = 1, .FrageID = 10, .VorgabeFrageID = 2, .Verknuepfung = "und"}) +
      Regel(
          {.ID = 2, .FrageID = 10, .VorgabeFrageID = 1, .Reihenfolge = 2, .Verknuepfung = "und"}) +
      Regel({.ID = 3, .FrageID = 10, .VorgabeFrageID = 3, .Reihenfolge = 3}));
  constexpr int kVarianten = 6;
  std::vector<TFrageKontext*> a;
  for (int v = 1; v <= kVarianten; ++v) a.push_back(&e.Kontext(1, v));
  TFrageKontext& p = e.Kontext(2);
  TFrageKontext& b = e.Kontext(3);
  TFrageKontext& c = e.Kontext(10);
  e.Verknuepfe();
  for (unsigned bits = 0; bits < (1u << (kVarianten + 2)); ++bits) {
    const auto gilt = [&](unsigned i) { return ((bits >> i) & 1u) != 0; };
    for (unsigned i = 0; i < kVarianten; ++i) a[i]->SetAntwort(gilt(i) ? "1" : "0");
    p.SetAntwort(gilt(kVarianten) ? "1" : "0");
    b.SetAntwort(gilt(kVarianten + 1) ? "1" : "0");
    bool erwartet = (gilt(kVarianten) && gilt(0)) || (gilt(kVarianten - 1) && gilt(kVarianten + 1));
    for (unsigned i = 1; i + 1 < kVarianten; ++i) erwartet = erwartet || gilt(i);
    EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(erwartet)) << bits;
  }
}

// Masters 1, 2, 3 (choice) and the dependent 10 with the rules of the case.
struct TMergeCase {
  const char* Name;
  std::vector<TRegelZeile> Regeln;
  // Gives the expected visibility from whether masters 1, 2 and 3 hold, in that order. Cases with
  // two rules leave the third argument unused.
  std::function<bool(bool, bool, bool)> Erwartet;
};

// A rule's link joins it to the rule that follows in term and order sequence. Inside a term "und"
// is merged before "oder", then the finished terms are joined the same way. With only A true, "A
// oder B und C" in one term gives true, since B und C merges first. If C sits in a second term, A
// oder B is finished first and then joined by "und" to C, which gives false. Any link other than
// exactly "und" acts as "oder", the empty one included.
TEST(FrageKontext, MergePassesJoinWithinTermsFirstThenAcrossTerms) {
  const TMergeCase cases[] = {
      {"A oder B und C in one term",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Reihenfolge = 1, .Verknuepfung = "oder"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .Reihenfolge = 2, .Verknuepfung = "und"},
        {.ID = 3, .FrageID = 10, .VorgabeFrageID = 3, .Reihenfolge = 3}},
       [](bool a, bool b, bool c) { return a || (b && c); }},
      {"A und B over two terms",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Verknuepfung = "und"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .TermNummer = 2}},
       [](bool a, bool b, bool) { return a && b; }},
      {"A oder, B und, C over three terms",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Verknuepfung = "oder"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .TermNummer = 2, .Verknuepfung = "und"},
        {.ID = 3, .FrageID = 10, .VorgabeFrageID = 3, .TermNummer = 3}},
       [](bool a, bool b, bool c) { return a || (b && c); }},
      {"inside a term oder merges before the und across terms",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Reihenfolge = 1, .Verknuepfung = "oder"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .Reihenfolge = 2, .Verknuepfung = "und"},
        {.ID = 3, .FrageID = 10, .VorgabeFrageID = 3, .TermNummer = 2}},
       [](bool a, bool b, bool c) { return (a || b) && c; }},
      {"und to a term that is ORed inside",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Verknuepfung = "und"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .TermNummer = 2, .Reihenfolge = 1},
        {.ID = 3, .FrageID = 10, .VorgabeFrageID = 3, .TermNummer = 2, .Reihenfolge = 2}},
       [](bool a, bool b, bool c) { return a && (b || c); }},
      {"the rules run by term number, not by ID",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .TermNummer = 2, .Verknuepfung = "oder"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .TermNummer = 1, .Verknuepfung = "und"},
        {.ID = 3, .FrageID = 10, .VorgabeFrageID = 3, .TermNummer = 3}},
       [](bool a, bool b, bool c) { return (b && a) || c; }},
      {"only lower-case und is AND",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Reihenfolge = 1, .Verknuepfung = "UND"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .Reihenfolge = 2}},
       [](bool a, bool b, bool) { return a || b; }},
      {"the last rule's link joins nothing",
       {{.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Reihenfolge = 1, .Verknuepfung = "und"},
        {.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .Reihenfolge = 2, .Verknuepfung = "und"}},
       [](bool a, bool b, bool) { return a && b; }},
  };
  for (const auto& t : cases) {
    std::string seed =
        Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 3}) + Frage({.ID = 10});
    for (const auto& r : t.Regeln) seed += Regel(r);
    TEngine e(seed);
    TFrageKontext* m[3] = {&e.Kontext(1), &e.Kontext(2), &e.Kontext(3)};
    TFrageKontext& c = e.Kontext(10);
    // Linking comes after the contexts are created, because it connects the ones that exist at
    // this point. The answers may change later, since each evaluation reads them anew.
    e.Verknuepfe();
    // Runs through all eight truth combinations, bit 0 for A, bit 1 for B and bit 2 for C, so a
    // wrong merge order cannot hide behind one lucky set of answers.
    for (int bits = 0; bits < 8; ++bits) {
      const bool a = bits & 1, b = bits & 2, cc = bits & 4;
      m[0]->SetAntwort(a ? "1" : "0");
      m[1]->SetAntwort(b ? "1" : "0");
      m[2]->SetAntwort(cc ? "1" : "0");
      // Compared as an optional, so that an evaluation without any result does not pass for an
      // expected false.
      EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(t.Erwartet(a, b, cc)))
          << t.Name << " with " << a << b << cc;
    }
  }
}

TEST(FrageKontext, VariantsOfOneMasterAreOredTermsThatTheNextRulesLinkBindsTo) {
  // Master 1 in variants 1 and 2, rule A on it linked "und" to rule B on master 2: the terms
  // are A1 oder A2 und B, so A1 alone suffices.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 10}) +
            Regel({.ID = 1, .FrageID = 10, .VorgabeFrageID = 1, .Verknuepfung = "und"}) +
            Regel({.ID = 2, .FrageID = 10, .VorgabeFrageID = 2, .Reihenfolge = 2}));
  TFrageKontext& a1 = e.Kontext(1, 1, "1");
  TFrageKontext& a2 = e.Kontext(1, 2, "0");
  TFrageKontext& b = e.Kontext(2, 1, "0");
  TFrageKontext& c = e.Kontext(10);
  e.Verknuepfe();
  // A1 = 1, A2 = 0, B = 0: "A2 und B" merges first to 0, then A1 oder 0 gives true.
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
  a1.SetAntwort("0");
  a2.SetAntwort("1");
  // With A1 = 0 and A2 = 1 the "und" to B decides, and B = 0 makes it false. Setting B to 1 below
  // turns it true.
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  b.SetAntwort("1");
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
}

// The master keeps its matching answer when it is hidden, so only its visibility can change the
// result. For question 1 the term then fails; 1269, 2970 and 3124 go on counting as if they were
// shown.
TEST(FrageKontext, HiddenMastersFailTheirTermExceptTheThreeAlwaysCountingQuestions) {
  for (int master : {1, 1269, 2970, 3124}) {
    TEngine e(Grundkatalog() + Frage({.ID = master}) + Frage({.ID = 10}) +
              Regel({.ID = 1, .FrageID = 10, .VorgabeFrageID = master}));
    TFrageKontext& m = e.Kontext(master, 1, "1 - ja");
    TFrageKontext& c = e.Kontext(10);
    e.Verknuepfe();
    EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true)) << master;
    m.SetSichtbar(false);
    EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(master != 1)) << master;
  }
}

// Each variant of a master is counted once, and the first context in the list wins. A rule whose
// master has no context yields no result at all, which is different from false: the visibility
// then stays as it was.
TEST(FrageKontext, MasterVariantsCountOnceAndNoMasterGivesNoResult) {
  // Master 12 of question 11 has no context.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 10}) + Frage({.ID = 11}) +
            Frage({.ID = 12}) + Regel({.ID = 1, .FrageID = 10, .VorgabeFrageID = 1}) +
            Regel({.ID = 2, .FrageID = 11, .VorgabeFrageID = 12}));
  TFrageKontext& m1 = e.Kontext(1, 1, "0");
  TFrageKontext& c = e.Kontext(10);
  TFrageKontext& ohne = e.Kontext(11);
  e.Verknuepfe();
  // A second master context in variant 1 is passed over.
  auto zweite = m1.DupliziereFrageKontext();
  zweite->SetAntwort("1");
  // The list holds plain pointers. The duplicate still belongs to zweite, which has to live as
  // long as c is evaluated.
  c.AbhaengendeFrageRecords.push_back(zweite.get());
  // The duplicate is also variant 1 and comes after m1, so its 1 is skipped and the 0 of m1
  // decides.
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  TFrageKontext& m2 = e.Kontext(1, 2, "1");
  c.AbhaengendeFrageRecords.push_back(&m2);
  // Variant 2 is a term of its own, joined by "oder": 0 oder 1 is true until m2 is hidden.
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
  m2.SetSichtbar(false);
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  EXPECT_EQ(ohne.WerteEinzelneAbhaengigkeitAus(), std::nullopt);
  ohne.SetSichtbar(true);
  ohne.WerteAlleAbhaengigkeitenAus();
  EXPECT_TRUE(ohne.GetSichtbar());
}

// For "°2" the evaluation asks for more than the comparison does. A single answered master
// satisfies GetAntwortenVergleich, but here two answered masters are needed, so question 11 with
// its one rule stays hidden whatever the answer.
TEST(FrageKontext, SpecialOperatorNeedsTwoAnsweredMastersAndAloneNeverShows) {
  const std::string seed =
      Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 10}) + Frage({.ID = 11}) +
      Regel({.ID = 1,
             .FrageID = 10,
             .VorgabeFrageID = 1,
             .Verknuepfung = "und",
             .VergleichsOperator = "°2"}) +
      Regel({.ID = 2,
             .FrageID = 10,
             .VorgabeFrageID = 2,
             .Reihenfolge = 2,
             .VergleichsOperator = "°2"}) +
      Regel({.ID = 3, .FrageID = 11, .VorgabeFrageID = 1, .VergleichsOperator = "°2"});
  TEngine e(seed);
  TFrageKontext& a = e.Kontext(1, 1, "x");
  TFrageKontext& b = e.Kontext(2, 1, "");
  TFrageKontext& c = e.Kontext(10);
  TFrageKontext& allein = e.Kontext(11);
  e.Verknuepfe();
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  b.SetAntwort("y");
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
  // Hidden masters count for this operator.
  a.SetSichtbar(false);
  EXPECT_EQ(c.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
  // Master 1 is answered, and being hidden does not matter for this operator, so the false comes
  // from there being only one master.
  EXPECT_EQ(allein.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
}

// With a comparison question set, its value part replaces the fixed answer of the rule;
// "unbenutzt" would never match the 7. The dependent takes the comparison context of its own
// variant, or that of variant 1 if its own is missing.
TEST(FrageKontext, ComparisonQuestionInOwnVariantFallingBackToVariantOne) {
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 5}) + Frage({.ID = 10}) +
            Regel({.ID = 1,
                   .FrageID = 10,
                   .VorgabeFrageID = 1,
                   .Antwort = "unbenutzt",
                   .VergleichsFrageID = 5}));
  e.Kontext(1, 1, "7");
  e.Kontext(1, 2, "7");
  TFrageKontext& w1 = e.Kontext(5, 1, "7 - sieben");
  TFrageKontext& c1 = e.Kontext(10, 1);
  TFrageKontext& c2 = e.Kontext(10, 2);
  e.Verknuepfe();
  EXPECT_EQ(c2.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));  // variant 1's 7
  // This context is created after the linking and takes effect at once, so the comparison question
  // is looked up during the evaluation. Variant 2 now compares 7 with 8 and fails, while variant 1
  // still compares 7 with 7.
  TFrageKontext& w2 = e.Kontext(5, 2, "8");
  EXPECT_EQ(c2.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
  EXPECT_EQ(c1.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(true));
  e->DeleteFrageKontext(&w1);
  e->DeleteFrageKontext(&w2);
  // No comparison question at all: compared with the empty text.
  EXPECT_EQ(c1.WerteEinzelneAbhaengigkeitAus(), std::optional<bool>(false));
}

// Chain 1 -> 2 -> 3: each visible when its master is visible and answered 1.
std::string Kette() {
  return Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 3}) +
         Regel({.ID = 1, .FrageID = 2, .VorgabeFrageID = 1}) +
         Regel({.ID = 2, .FrageID = 3, .VorgabeFrageID = 2});
}

// InformiereAbhaengigeFragen re-evaluates the direct dependents, and one whose visibility changes
// passes that on to its own. All answers stay 1 throughout, so C hides only because its master B
// is hidden. Where a dependent keeps its visibility, the walk ends, and contexts further down are
// not corrected.
TEST(FrageKontext, ChangedVisibilityTravelsDownTheChainAndStopsWhereNothingChanges) {
  TEngine e(Kette());
  TFrageKontext& a = e.Kontext(1, 1, "1");
  TFrageKontext& b = e.Kontext(2, 1, "1");
  TFrageKontext& c = e.Kontext(3, 1, "1");
  e.Verknuepfe();
  a.SetSichtbar(false);
  a.InformiereAbhaengigeFragen();
  EXPECT_FALSE(b.GetSichtbar());
  EXPECT_FALSE(c.GetSichtbar());
  a.SetSichtbar(true);
  a.InformiereAbhaengigeFragen();
  EXPECT_TRUE(b.GetSichtbar());
  EXPECT_TRUE(c.GetSichtbar());
  // B's re-evaluation keeps B visible, so C (set wrong on purpose) is not asked.
  c.SetSichtbar(false);
  a.InformiereAbhaengigeFragen();
  EXPECT_TRUE(b.GetSichtbar());
  EXPECT_FALSE(c.GetSichtbar());
}

TEST(FrageKontext, CycleOfRulesEndsAndIsLoggedOnce) {
  TTestHome home;
  auto context = std::make_shared<TServerContext>();
  context->Home = home.Path();
  const auto vorher = ServerContext();
  SetServerContext(context);
  // 1 shows when 2 or 3 is shown and answered 1; 2 shows when 1 is shown and not answered 1;
  // 3 shows when 2 is shown and answered 1. Both 2 and 3 lead back to 1.
  TEngine e(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 3}) +
            Regel({.ID = 1, .FrageID = 1, .VorgabeFrageID = 2}) +
            Regel({.ID = 2, .FrageID = 2, .VorgabeFrageID = 1, .VergleichsOperator = "<>"}) +
            Regel({.ID = 3, .FrageID = 3, .VorgabeFrageID = 2}) +
            Regel({.ID = 4, .FrageID = 1, .VorgabeFrageID = 3}));
  TFrageKontext& a = e.Kontext(1, 1, "1");
  TFrageKontext& b = e.Kontext(2, 1, "1");
  TFrageKontext& c = e.Kontext(3, 1, "1");
  e.Verknuepfe();
  a.SetSichtbar(false);
  // 1 shows, so 2 hides and then 3; 3 enters 1 again while 1 is still passing its change on,
  // and 1 hides, after which nothing changes any more: the walk ends by itself.
  a.WerteAlleAbhaengigkeitenAus();
  SetServerContext(vorher);
  EXPECT_FALSE(a.GetSichtbar());
  EXPECT_FALSE(b.GetSichtbar());
  EXPECT_FALSE(c.GetSichtbar());
  // A cycle whose contexts would not change again passes quietly: 1 and 2 hide each other.
  SetServerContext(context);
  TEngine ruhig(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) +
                Regel({.ID = 1, .FrageID = 1, .VorgabeFrageID = 2}) +
                Regel({.ID = 2, .FrageID = 2, .VorgabeFrageID = 1}));
  TFrageKontext& x = ruhig.Kontext(1, 1, "0");
  TFrageKontext& y = ruhig.Kontext(2, 1, "0");
  ruhig.Verknuepfe();
  x.WerteAlleAbhaengigkeitenAus();
  EXPECT_FALSE(x.GetSichtbar());
  EXPECT_FALSE(y.GetSichtbar());
  // 1 shows as 2 does, 2 as 3, 3 as 1; each also names a master whose rule never holds, so that
  // it is asked again before its own master has changed. Informed in this order, the three
  // pass one hidden question round without end.
  const auto nie = [](int AID, int AFrage, int AMaster) {
    return Regel({.ID = AID, .FrageID = AFrage, .VorgabeFrageID = AMaster, .Antwort = "2"});
  };
  TEngine kreis(Grundkatalog() + Frage({.ID = 1}) + Frage({.ID = 2}) + Frage({.ID = 3}) +
                Regel({.ID = 1, .FrageID = 1, .VorgabeFrageID = 2}) + nie(2, 1, 3) +
                Regel({.ID = 3, .FrageID = 2, .VorgabeFrageID = 3}) + nie(4, 2, 1) +
                Regel({.ID = 5, .FrageID = 3, .VorgabeFrageID = 1}) + nie(6, 3, 2));
  TFrageKontext& k1 = kreis.Kontext(1, 1, "1");
  TFrageKontext& k2 = kreis.Kontext(2, 1, "1");
  TFrageKontext& k3 = kreis.Kontext(3, 1, "1");
  kreis.Verknuepfe();
  k1.AbhaengigeFrageRecords = {&k2, &k3};
  k2.AbhaengigeFrageRecords = {&k3, &k1};
  k3.AbhaengigeFrageRecords = {&k1, &k2};
  k1.SetSichtbar(false);
  k3.WerteAlleAbhaengigkeitenAus();
  SetServerContext(vorher);
  const auto lines = home.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Frage 3.1"), std::string::npos) << lines[0];
}

TEST(FrageKontext, DuplicateCopiesLinksAndRecordsButNoAnswers) {
  TEngine e(Kette());
  TFrageKontext& a = e.Kontext(1, 1, "1");
  TFrageKontext& b = e.Kontext(2, 1, "1 - ja");
  e.Kontext(3, 1, "1");
  e.Verknuepfe();
  // Everything is set to a value that differs from the default, so the checks can tell what is
  // copied from what starts afresh in the duplicate.
  b.SetAlteAntwort("0");
  b.SetReferenzAntwort("r");
  b.SetWirdEinzelwertAutomatischGezaehlt(true);
  b.WerdenKontakteAutomatischGezaehlt = true;
  b.AdvancedThema().FrageID = 2;
  b.AdvancedKapitel().KatalogID = 1;
  b.Modified = true;
  auto d = b.DupliziereFrageKontext();
  EXPECT_EQ(d->Frage, b.Frage);
  EXPECT_EQ(d->AntwortTyp, b.AntwortTyp);
  // The duplicate keeps the variant of its source and therefore the same key. Whoever uses it as a
  // new variant has to set Variante first.
  EXPECT_EQ(d->Variante, 1);
  EXPECT_TRUE(d->Modified);
  EXPECT_EQ(d->BasisTyp, "Text");
  // The lists compare equal as pointers: the duplicate refers to the same neighbouring contexts
  // and rules, not to copies of them.
  EXPECT_EQ(d->AbhaengendeFrageRecords, b.AbhaengendeFrageRecords);
  EXPECT_EQ(d->AbhaengigeFrageRecords, b.AbhaengigeFrageRecords);
  EXPECT_EQ(d->Abhaengigkeiten, b.Abhaengigkeiten);
  EXPECT_EQ(d->AdvancedThema().FrageID, 2);
  EXPECT_EQ(d->AdvancedKapitel().KatalogID, 1);
  EXPECT_EQ(d->AdvancedKapitel().Bezeichnung(), "Kapitel");
  EXPECT_EQ(d->GetAntwort(), "");
  EXPECT_EQ(d->GetAlteAntwort(), "");
  EXPECT_EQ(d->GetReferenzAntwort(), "");
  EXPECT_FALSE(d->GetWirdEinzelwertAutomatischGezaehlt());
  EXPECT_FALSE(d->WerdenKontakteAutomatischGezaehlt);
  EXPECT_FALSE(d->IstPlatzhalter());
  TFrageKontext* gefunden = nullptr;
  // The lookup callback is carried over, so the duplicate can find other contexts by question and
  // variant as its source does.
  d->OnGetFrageKontext()(1, 1, gefunden);
  EXPECT_EQ(gefunden, &a);
  EXPECT_EQ(d->GetSortierung(), 10000);
  // The copied master list holds only question 1 in variant 1, which makes one.
  EXPECT_EQ(d->GetAnzahlAbhaengigkeitenMitVarianteEins(), 1);
}

// Adding returns the position of the key, and for a key already present the old position: "5.1"
// gives 0 both times and the list does not grow. Assign takes over the keys, ID and catalogue.
TEST(AdvancedKapitel, KeysAreKeptOnceAndCopiedWithTheChapter) {
  TAdvancedKapitel k;
  EXPECT_EQ(k.AddPatientAntwortKey("5.1"), 0);
  EXPECT_EQ(k.AddPatientAntwortKey("6.1"), 1);
  EXPECT_EQ(k.AddPatientAntwortKey("5.1"), 0);
  k.SetID(3);
  k.KatalogID = 9;
  TAdvancedKapitel kopie;
  kopie.Assign(k);
  EXPECT_EQ(kopie.Antworten(), (std::vector<std::string>{"5.1", "6.1"}));
  EXPECT_EQ(kopie.ID(), 3);
  EXPECT_EQ(kopie.KatalogID, 9);
  kopie.DeletePatientAntwortKey("5.1");
  // Deleting a key that is not in the list changes nothing and raises no error.
  kopie.DeletePatientAntwortKey("7.1");
  EXPECT_EQ(kopie.Antworten(), (std::vector<std::string>{"6.1"}));
}

}  // namespace
}  // namespace Qvz::Testing::Engine
