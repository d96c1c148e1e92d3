// Conditional answers, sums and means computed from the patient's other answers.
#include <gtest/gtest.h>

#include <tuple>

#include "base/Exceptions.h"
#include "questionnaire/engine/RechenFixture.h"

namespace Qvz::Testing::Engine {
namespace {

using Katalog::Antwort;
using Katalog::Link;

// AUntertyp picks the arithmetic: a sum, a mean over the summand rows or a mean over the answered
// ones; an unknown text leaves the plain sum. ANachKomma sets the decimals of the answer text, of
// which at most 18 are written.
std::string SummenTyp(int AID, const std::string& AUntertyp, int ANachKomma) {
  return Insert("KatalogAntwortTypen", {{"ID", N(AID)},
                                        {"Bezeichnung", Q("Summe " + N(AID))},
                                        {"BasisTyp", Q("Summe")},
                                        {"UnterTyp", Q(AUntertyp)},
                                        {"AnzahlNachKommaStellen", N(ANachKomma)}});
}

// AFrageID is the sum and AVorgabeFrageID the question it adds. AFaktor goes into the row
// unquoted, so it has to be a number literal such as "2".
std::string Summand(int AID, int AFrageID, int AVorgabeFrageID, const std::string& AFaktor) {
  return Insert("KatalogAntwortenAbhaengigkeiten", {{"ID", N(AID)},
                                                    {"FrageID", N(AFrageID)},
                                                    {"VorgabeFrageID", N(AVorgabeFrageID)},
                                                    {"Faktor", AFaktor}});
}

// Topic 1 is also the topic of the sum, and there BildeSumme reads the summand in the sum's own
// variant, which is why such cases keep variant 1. A summand in topic 2 is read in whichever
// variants have a context.
struct TSummand {
  int Typ = 7;  // 7 "Zahl", 1 "Auswahl definierter Antworten"
  std::string Antwort;
  bool Sichtbar = true;
  std::string Faktor = "1";
  int ThemaID = 1;                // 2: another topic, present in the variants given
  std::vector<int> Varianten{1};  // the variants that hold the answer
};

// Sum question 200 in topic 1 over the summands 101, 102, ...; the choice options of every
// summand: 1 with the individual value 3, 2 without one.
struct TSummenFall {
  const char* Name;
  std::string Untertyp;
  int NachKomma;
  std::vector<TSummand> Summanden;
  // The complete answer text with its decimal comma. "leer" is the AntwortVorgabe of question 200,
  // so it tells a default apart from a computed zero such as "0,00".
  std::string Erwartet;
};

// Visibility and answer count separately. An invisible summand adds nothing, yet its answer still
// raises the divisor of the answered mean: 2 and an invisible 3 give 2 / 2 = "1,00". An answer of
// 99 behaves alike: with 4 it gives (0 + 4) / 2 = "2,00". The default appears when no summand
// takes part, whereas a visible empty number takes part as 0.
TEST(BildeSumme, SumsAndMeansByUntertyp) {
  // The mean over rows divides by the summand rows and not by the variants: 4 plus three times 2
  // is 10, over 2 rows "5,00". Rounding works on the value at 15 significant digits: 2,675 is
  // stored as a double slightly below that, but reads 2.675 at 15 digits and becomes "2,68". A tie
  // such as 0,25 / 2 = 0,125 goes away from zero to "0,13". The separator is the comma, so "1.5"
  // is no number and adds nothing.
  const TSummenFall cases[] = {
      {"sum of 2 x 1 and 3 x 2",
       "Summe aller Werte",
       2,
       {{.Antwort = "2"}, {.Antwort = "3", .Faktor = "2"}},
       "8,00"},
      {"mean over the rows",
       "Mittelwert aller Werte",
       2,
       {{.Antwort = "2"}, {.Antwort = "3", .Faktor = "2"}},
       "4,00"},
      {"an invisible answered summand counts as answered only",
       "Mittelwert aller beantworteten Werte",
       2,
       {{.Antwort = "2"}, {.Antwort = "3", .Sichtbar = false, .Faktor = "2"}},
       "1,00"},
      {"99 adds nothing; alone it gives the default",
       "Summe aller Werte",
       2,
       {{.Antwort = "99"}},
       "leer"},
      {"99 counts as answered",
       "Mittelwert aller beantworteten Werte",
       2,
       {{.Antwort = "99"}, {.Antwort = "4"}},
       "2,00"},
      {"a visible empty number adds 0", "Summe aller Werte", 2, {{.Antwort = ""}}, "0,00"},
      {"every summand invisible: the default",
       "Summe aller Werte",
       2,
       {{.Antwort = "2", .Sichtbar = false}, {.Antwort = "3", .Sichtbar = false}},
       "leer"},
      {"choice summand adds its individual value",
       "Summe aller Werte",
       2,
       {{.Typ = 1, .Antwort = "1 - wenig", .Faktor = "2"}},
       "6,00"},
      {"choice without individual value adds 0",
       "Summe aller Werte",
       2,
       {{.Typ = 1, .Antwort = "2 - viel"}},
       "0,00"},
      {"another topic adds every variant; the mean divides by rows",
       "Mittelwert aller Werte",
       2,
       {{.Antwort = "4"}, {.Antwort = "2", .ThemaID = 2, .Varianten = {1, 2, 3}}},
       "5,00"},
      {"another topic adds the variants after a gap",
       "Summe aller Werte",
       2,
       {{.Antwort = "2", .ThemaID = 2, .Varianten = {1, 3}}},
       "4,00"},
      {"another topic without variant 1 adds the others",
       "Summe aller Werte",
       2,
       {{.Antwort = "2", .ThemaID = 2, .Varianten = {2, 3}}},
       "4,00"},
      {"a tie rounds away from zero",
       "Mittelwert aller Werte",
       2,
       {{.Antwort = "0,25"}, {.Antwort = "0"}},
       "0,13"},
      {"negative tie too",
       "Mittelwert aller Werte",
       2,
       {{.Antwort = "-0,25"}, {.Antwort = "0"}},
       "-0,13"},
      {"the value at 15 digits decides", "Summe aller Werte", 2, {{.Antwort = "2,675"}}, "2,68"},
      {"15 significant digits, then zeros",
       "Mittelwert aller Werte",
       18,
       {{.Antwort = "1"}, {.Antwort = "0"}, {.Antwort = "0"}},
       "0,333333333333333000"},
      {"no decimals", "Summe aller Werte", 0, {{.Antwort = "2,5"}}, "3"},
      {"more than 15 digits before the separator",
       "Summe aller Werte",
       2,
       {{.Antwort = "1E16"}},
       "1E16"},
      {"a text that is no number contributes nothing",
       "Summe aller Werte",
       2,
       {{.Antwort = "zwei"}, {.Antwort = "1.5"}, {.Antwort = "3"}},
       "3,00"},
      {"answered mean without an answer does not divide",
       "Mittelwert aller beantworteten Werte",
       2,
       {{.Antwort = ""}},
       "0,00"},
      {"an overflowing sum does not fail",
       "Summe aller Werte",
       2,
       {{.Antwort = "1E308", .Faktor = "10"}},
       "INF"},
      {"at most 18 decimals",
       "Summe aller Werte",
       1000,
       {{.Antwort = "1"}},
       "1,000000000000000000"},
      {"an unknown subtype keeps the sum",
       "Quersumme",
       1,
       {{.Antwort = "2"}, {.Antwort = "3"}},
       "5,0"},
  };
  for (const auto& c : cases) {
    // The two options are shared by the summands through the links below. Option 1 carries the
    // individual value 3, so "1 - wenig" with factor 2 adds 6; option 2 has none and adds 0.
    std::string seed =
        Grundkatalog() + Thema(1, 1) + Thema(2, 2) + SummenTyp(30, c.Untertyp, c.NachKomma) +
        Frage({.ID = 200, .ThemaID = 1, .AntwortTypID = 30, .AntwortVorgabe = "leer"}) +
        Antwort(1, "1", "wenig", "3", "Alkohol") + Antwort(2, "2", "viel");
    for (std::size_t i = 0; i < c.Summanden.size(); ++i) {
      const auto& s = c.Summanden[i];
      // The contexts further down are made with the same 101 + i, so both loops have to keep this
      // numbering.
      const int id = 101 + static_cast<int>(i);
      // Two link IDs per summand stay distinct by doubling: 101 takes 202 and 203, 102 takes 204
      // and 205.
      seed += Frage({.ID = id, .ThemaID = s.ThemaID, .AntwortTypID = s.Typ}) +
              Summand(id, 200, id, s.Faktor) + Link(2 * id, id, 1, 1) + Link(2 * id + 1, id, 2, 2);
    }
    TRechenEngine e(seed);
    TFrageKontext& summe = e.Kontext(200);
    // No case expects "alt", so a run that leaves the answer untouched fails.
    summe.SetAntwort("alt");
    for (std::size_t i = 0; i < c.Summanden.size(); ++i) {
      const auto& s = c.Summanden[i];
      // The same answer goes into each listed variant and the others get no context: {1, 3} with
      // "2" leaves a gap at 2 and sums to 4.
      for (int v : s.Varianten) e.Kontext(101 + static_cast<int>(i), v, s.Antwort, s.Sichtbar);
    }
    // No Verknuepfe call comes before this, as the summands are found through their catalogue rows
    // and not through linked contexts.
    e->BildeSumme(summe);
    EXPECT_EQ(summe.GetAntwort(), c.Erwartet) << c.Name;
  }
}

// Question 300 depends on the sum 200 being "4,0" and on the summand 101 being "7". The differing
// answers let a test tell which of the two rules made 300 visible. The sum type has one decimal,
// so a sum of 4 reads "4,0".
std::string SummenSeed() {
  return Grundkatalog() + Thema(1, 1) + SummenTyp(30, "Summe aller Werte", 1) +
         Frage({.ID = 200, .ThemaID = 1, .AntwortTypID = 30, .AntwortVorgabe = "leer"}) +
         Frage({.ID = 101, .ThemaID = 1, .AntwortTypID = 7}) + Frage({.ID = 300, .ThemaID = 1}) +
         Summand(1, 200, 101, "1") +
         Regel({.ID = 1, .FrageID = 300, .VorgabeFrageID = 200, .Antwort = "4,0"}) +
         Regel({.ID = 2, .FrageID = 300, .VorgabeFrageID = 101, .Antwort = "7"});
}

// BildeSumme also writes back into its summand: the empty 101 becomes "0". It then asks the
// dependents of the sum, so 300 follows without a further call.
TEST(BildeSumme, EmptyNumberBecomesZeroAndDependentsFollow) {
  TRechenEngine e(SummenSeed());
  TFrageKontext& summe = e.Kontext(200);
  TFrageKontext& summand = e.Kontext(101, 1, "");
  TFrageKontext& abhaengig = e.Kontext(300);
  // Has to come after the three contexts are made, since it links those registered by then.
  e.Verknuepfe();
  abhaengig.SetSichtbar(false);
  e->BildeSumme(summe);
  EXPECT_EQ(summand.GetAntwort(), "0");
  EXPECT_EQ(summe.GetAntwort(), "0,0");
  EXPECT_FALSE(abhaengig.GetSichtbar());
  // 4 does not meet the rule on 101, which wants 7, so 300 can become visible only through the new
  // sum "4,0".
  summand.SetAntwort("4");
  e->BildeSumme(summe);
  EXPECT_EQ(summe.GetAntwort(), "4,0");
  EXPECT_TRUE(abhaengig.GetSichtbar());
}

// Question 101 is a summand but has no summand rows of its own, so BildeSumme neither changes its
// answer nor asks its dependents.
TEST(BildeSumme, QuestionWithoutRowsIsLeftAlone) {
  TRechenEngine e(SummenSeed());
  TFrageKontext& keineSumme = e.Kontext(101, 1, "7");
  TFrageKontext& abhaengig = e.Kontext(300);
  e.Verknuepfe();  // its rule on 101 would make it visible if it were asked
  abhaengig.SetSichtbar(false);
  // Set by hand so that an unset flag cannot be the reason why 300 stays hidden.
  keineSumme.HatAbhaengigeFragen = true;
  e->BildeSumme(keineSumme);
  EXPECT_EQ(keineSumme.GetAntwort(), "7");
  EXPECT_FALSE(abhaengig.GetSichtbar());
}

// Within one topic the summand must exist in the variant of the sum, unlike in another topic,
// where gaps are skipped. The answer may be set only after the summands have been read, otherwise
// "alt" would be lost when the lookup throws.
TEST(BildeSumme, MissingSummandOfTheSameTopicFailsAndKeepsTheAnswer) {
  TRechenEngine e(SummenSeed());
  TFrageKontext& summe = e.Kontext(200, 2, "alt");
  e.Kontext(101, 1, "3");  // variant 1 only: variant 2 is missing
  EXPECT_THROW(e->BildeSumme(summe), EListError);
  EXPECT_EQ(summe.GetAntwort(), "alt");
}

// Works from the other end: given the summand, it finds the sums that use it and recomputes them,
// here 2,5 x 1 = "2,5".
TEST(InformiereSummenRecords, RecomputesTheSumsThatUseTheSummand) {
  TRechenEngine e(SummenSeed());
  TFrageKontext& summe = e.Kontext(200);
  TFrageKontext& summand = e.Kontext(101, 1, "2,5");
  e->InformiereSummenRecords(summand);
  EXPECT_EQ(summe.GetAntwort(), "2,5");
}

// The sum 200 shares the summand's topic and gets 2,5 x 1. The sum 201 lies in topic 2 with factor
// 2, so each of its variants gets 2,5 x 2 = "5,0".
TEST(InformiereSummenRecords, ASumOfAnotherTopicIsRecomputedInEveryVariant) {
  TRechenEngine e(SummenSeed() + Thema(2, 2, true) +
                  Frage({.ID = 201, .ThemaID = 2, .AntwortTypID = 30}) + Summand(2, 201, 101, "2"));
  TFrageKontext& summand = e.Kontext(101, 1, "2,5");
  TFrageKontext& gleich = e.Kontext(200);
  // Variant 1 of 201 is left out on purpose: the recomputation must reach variants 2 and 3 without
  // it.
  TFrageKontext* summen[] = {&e.Kontext(201, 2, "alt"), &e.Kontext(201, 3, "alt")};
  e->InformiereSummenRecords(summand);
  EXPECT_EQ(gleich.GetAntwort(), "2,5");
  for (TFrageKontext* s : summen) EXPECT_EQ(s->GetAntwort(), "5,0") << s->Variante;
}

// AWert and ABezeichnung together form the answer given when a condition holds: "1" and "ja" give
// "1 - ja", while an empty label gives the value alone, without a separator.
std::string BedingungsTyp(int AID, const std::string& AWert, const std::string& ABezeichnung) {
  return Insert("KatalogAntwortTypen", {{"ID", N(AID)},
                                        {"Bezeichnung", Q("Bedingung " + N(AID))},
                                        {"BasisTyp", Q("Bedingung")},
                                        {"BedingterWert", Q(AWert)},
                                        {"BedingteBezeichnung", Q(ABezeichnung)}});
}

// AFrageID is the question whose answer is computed, AVorgabeFrageID its source. The source stands
// on the left of the operator: with ">" and "1", a source answer of 2 holds because 2 > 1.
std::string Bedingung(int AID, int AFrageID, int AVorgabeFrageID, const std::string& AOperator,
                      const std::string& AAntwort) {
  return Insert("KatalogFragenBedingungen", {{"ID", N(AID)},
                                             {"FrageID", N(AFrageID)},
                                             {"VorgabeFrageID", N(AVorgabeFrageID)},
                                             {"VergleichsOperator", Q(AOperator)},
                                             {"Antwort", Q(AAntwort)}});
}

// Conditional question 400 (topic 1, default "0 - nein"); sources 101 in topic 1 and 102 in
// topic 2.
TEST(BildeBedingteAntwort, FulfilledConditionsGiveTheConditionalValue) {
  // A labelled source is compared by the part before " - ", so "2 - zwei" equals "2". One
  // fulfilled row is enough: 2 = 9 fails, 2 > 1 holds, and the result is "1 - ja". Unlike in a
  // sum, an invisible source still counts. A source without a context fulfils nothing, not even a
  // comparison with the empty text, so the default stays.
  const struct {
    const char* Name;
    std::string Typ;                       // the conditional answer type
    std::vector<std::string> Bedingungen;  // condition rows on question 400
    std::vector<std::tuple<int, int, std::string, bool>>
        Quellen;  // question, variant, answer, visible
    std::string Erwartet;
  } cases[] = {
      {"no condition rows", BedingungsTyp(31, "1", "ja"), {}, {{101, 1, "2", true}}, "0 - nein"},
      {"one condition holds",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 101, "=", "2")},
       {{101, 1, "2 - zwei", true}},
       "1 - ja"},
      {"an empty label gives the bare value",
       BedingungsTyp(31, "5", ""),
       {Bedingung(1, 400, 101, "=", "2")},
       {{101, 1, "2", true}},
       "5"},
      {"no condition holds",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 101, "=", "2")},
       {{101, 1, "3", true}},
       "0 - nein"},
      {"an unanswered source",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 101, "=", "2")},
       {{101, 1, "", true}},
       "0 - nein"},
      {"conditions are ORed",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 101, "=", "9"), Bedingung(2, 400, 101, ">", "1")},
       {{101, 1, "2", true}},
       "1 - ja"},
      {"the comparison ignores the visibility",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 101, "=", "2")},
       {{101, 1, "2", false}},
       "1 - ja"},
      {"another topic: any variant holds",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 102, "=", "2")},
       {{102, 1, "1", true}, {102, 2, "2", true}},
       "1 - ja"},
      {"another topic reads the variants after a gap",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 102, "=", "2")},
       {{102, 1, "1", true}, {102, 3, "2", true}},
       "1 - ja"},
      {"another topic without variant 1 reads the others",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 102, "=", "2")},
       {{102, 2, "1", true}, {102, 4, "2", true}},
       "1 - ja"},
      {"the source without a context",
       BedingungsTyp(31, "1", "ja"),
       {Bedingung(1, 400, 102, "=", "")},
       {},
       "0 - nein"},
  };
  for (const auto& c : cases) {
    // Both sources exist as questions in each case, so the last case differs by its missing
    // context and not by a missing question.
    std::string seed =
        Grundkatalog() + Thema(1, 1) + Thema(2, 2) + c.Typ +
        Frage({.ID = 400, .ThemaID = 1, .AntwortTypID = 31, .AntwortVorgabe = "0 - nein"}) +
        Frage({.ID = 101, .ThemaID = 1, .AntwortTypID = 7}) +
        Frage({.ID = 102, .ThemaID = 2, .AntwortTypID = 7});
    for (const auto& b : c.Bedingungen) seed += b;
    TRechenEngine e(seed);
    // Starts from "alt" so that the default, too, has to be written when no condition holds.
    TFrageKontext& bedingt = e.Kontext(400, 1, "alt");
    // The conditional question is in variant 1, so 101 of the same topic is given in variant 1,
    // while 102 of the other topic may appear in several or with gaps.
    for (const auto& [frage, variante, antwort, sichtbar] : c.Quellen)
      e.Kontext(frage, variante, antwort, sichtbar);
    e->BildeBedingteAntwort(bedingt);
    EXPECT_EQ(bedingt.GetAntwort(), c.Erwartet) << c.Name;
  }
}

// Both 20 and 21 refer to 10, and the variant alone decides: the source is in variant 2, so 20 in
// variant 2 receives "neu" and 21 in variant 1 stays empty. The text arrives as the reference
// answer, which is read through its own getter and not through GetAntwort.
TEST(InformiereReferenzFragen, ReferringQuestionsOfTheSameVariantGetTheAnswer) {
  TRechenEngine e(Grundkatalog() + Frage({.ID = 10}) +
                  Katalog::Frage({.ID = 20, .AntwortTypID = 8, .ReferenzInfoID = 10}) +
                  Katalog::Frage({.ID = 21, .AntwortTypID = 8, .ReferenzInfoID = 10}));
  TFrageKontext& quelle = e.Kontext(10, 2, "neu");
  TFrageKontext& gleich = e.Kontext(20, 2);
  TFrageKontext& andere = e.Kontext(21, 1);
  e->InformiereReferenzFragen(quelle);
  EXPECT_EQ(gleich.GetReferenzAntwort(), "neu");
  EXPECT_EQ(andere.GetReferenzAntwort(), "");
}

}  // namespace
}  // namespace Qvz::Testing::Engine
