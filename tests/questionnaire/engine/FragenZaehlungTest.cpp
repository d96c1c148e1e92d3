// Counts of a chapter, completeness of the core documentation, automatic contact counting and
// the answers of master questions that have no context.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "questionnaire/engine/RechenFixture.h"

namespace Qvz::Testing::Engine {
namespace {

// Chapter 1: 70, 71, 72 plain; 73 in the inactive catalogue 3; 74 documented at the end only;
// the repeatable topic 2 with 60.
std::string ZaehlSeed() {
  return Grundkatalog() +
         Insert("Kataloge",
                {{"ID", "3"}, {"Bezeichnung", Q("Inaktiv")}, {"FuerEinrichtungen", "0"}}) +
         Thema(1, 1) + Thema(2, 2, true) + Frage({.ID = 70, .ThemaID = 1, .Sortierung = 1}) +
         Frage({.ID = 71, .ThemaID = 1, .Sortierung = 2}) +
         Frage({.ID = 72, .ThemaID = 1, .Sortierung = 3}) +
         Frage({.ID = 73, .KatalogID = 3, .ThemaID = 1, .Sortierung = 4}) +
         Frage({.ID = 74, .ThemaID = 1, .Sortierung = 5, .DokuZeitPunkt = "Ende"}) +
         Frage({.ID = 60, .ThemaID = 2, .Sortierung = 1, .IstMasterFrage = true});
}

struct TZaehlung {
  int Offen;           // AAlleFragen false
  int Alle;            // AAlleFragen true
  int Beantwortet;     // answered, AAlleFragen true
  int BeantwortetNie;  // answered, AAlleFragen false
  // The defaulted comparison lets one EXPECT_EQ check all four counts of a state together.
  bool operator==(const TZaehlung&) const = default;
};

// Takes the four counts afresh on each call, so the test can repeat it after every change. The
// calls differ only in the method and the last flag: with false only unanswered contexts count,
// with true answered ones count as well. BeantwortetNie therefore stays 0, because it asks for
// answered contexts among the unanswered ones.
TZaehlung Zaehle(TRechenEngine& e) {
  const auto& kapitel = *e->ListOfAdvancedKapitel().at(1);
  return {e->GetAnzahlFragenZuKapitel(kapitel, true, true, false, false),
          e->GetAnzahlFragenZuKapitel(kapitel, true, true, false, true),
          e->GetAnzahlBeantworteteFragenZuKapitel(kapitel, true, true, false, true),
          e->GetAnzahlBeantworteteFragenZuKapitel(kapitel, true, true, false, false)};
}

TEST(GetAnzahlFragenZuKapitel, CountsBeforeAndAfterAnswers) {
  TRechenEngine e(ZaehlSeed());
  e->SetEnde(false);
  TFrageKontext& a = e.Kontext(70, 1, "1");
  TFrageKontext& b = e.Kontext(71);
  e.Kontext(72, 1, "", false);  // invisible
  e.Kontext(73, 1, "");         // inactive catalogue
  e.Kontext(74, 1, "");         // filtered out
  e.Kontext(60, 1, "");
  e.Kontext(60, 2, "2");
  // Four contexts count: 70.1, 71.1, 60.1 and 60.2. Of these 71.1 and 60.1 are open, 70.1 and 60.2
  // are answered, which gives 2, 4, 2, 0.
  EXPECT_EQ(Zaehle(e), (TZaehlung{2, 4, 2, 0}));
  b.SetAntwort("ja");
  e->GetKontext(60, 1).SetAntwort("1");
  EXPECT_EQ(Zaehle(e), (TZaehlung{0, 4, 4, 0})) << "all answered";
  a.SetAntwort("");
  e->LoescheWiederholerBlockAusListOfFrageKontexte(2, 2);  // its key stays in the chapter
  // 70.1 is open again and 60.2 is gone, so 70.1, 71.1 and 60.1 remain: one open, three in all,
  // two answered.
  EXPECT_EQ(Zaehle(e), (TZaehlung{1, 3, 2, 0})) << "a deleted variant is skipped";
  // Switching to the end lets 74.1 in, unanswered, while the questions without a documentation
  // time stay counted. Open and total each rise by one.
  e->SetEnde(true);
  EXPECT_EQ(Zaehle(e), (TZaehlung{2, 4, 2, 0})) << "the engine's filter decides";
}

// The row alone is not enough: a null date gives false just like a missing row, and a date stored
// for patient 8 must not count for patient 7.
TEST(IstBadoVollstaendig, CompleteOnlyWithACompletionDate) {
  const struct {
    const char* Name;
    std::string Seed;
    bool Erwartet;
  } cases[] = {
      {"no info row", "", false},
      {"completion date null", Insert("PatientenInfo", {{"PatientID", "7"}}), false},
      {"completion date set",
       Insert("PatientenInfo",
              {{"PatientID", "7"}, {"BadoVollstaendigAm", Q("2026-11-20 00:00:00")}}),
       true},
      {"another patient's row",
       Insert("PatientenInfo",
              {{"PatientID", "8"}, {"BadoVollstaendigAm", Q("2026-11-20 00:00:00")}}),
       false},
  };
  for (const auto& c : cases) {
    TRechenEngine e(ZaehlSeed() + c.Seed);
    EXPECT_EQ(e->IstBadoVollstaendig(kPatient), c.Erwartet) << c.Name;
  }
}

// The number comes from the code, in either letter case: M1 and m1 give 1, N3 gives 13, so the
// letter carries the tens. A null flag and a missing row both mean false.
TEST(WerdenKontakteAutomatischGezaehlt, ClientIdReadBackFromItsCode) {
  const std::string zeilen = "UPDATE MxVarLog SET Zaehlkont = 1 WHERE MandantID = 1;" +
                             Insert("MxVarLog", {{"MandantID", "13"}, {"Zaehlkont", "1"}}) +
                             Insert("MxVarLog", {{"MandantID", "2"}, {"Zaehlkont", "0"}}) +
                             Insert("MxVarLog", {{"MandantID", "4"}});
  const struct {
    std::string Code;
    int SQLID;
    bool Erwartet;
  } cases[] = {
      {"M1", 1, true},
      {"m1", 1, true},
      {"N3", 13, true},
      {"M2", 2, false},
      {"M4", 4, false} /* null */,
      {"M9", 9, false} /* no row */,
  };
  for (const auto& c : cases) {
    // The row of client 1 has to come before zeilen, whose first statement is an UPDATE of that
    // row and would otherwise change nothing.
    TRechenEngine e(ZaehlSeed() + Insert("MxVarLog", {{"MandantID", "1"}}) + zeilen, c.Code,
                    c.SQLID);
    EXPECT_EQ(e->WerdenKontakteAutomatischGezaehlt(), c.Erwartet) << c.Code;
  }
}

// An unreadable code raises the conversion error instead of passing as false, the result a
// readable code without a row gets (M9 above).
TEST(WerdenKontakteAutomatischGezaehlt, CodeThatGivesNoNumberFails) {
  TRechenEngine e(ZaehlSeed(), "MAB", 1);
  EXPECT_THROW(e->WerdenKontakteAutomatischGezaehlt(), EConvertError);
}

// The stored flag means the opposite of the result: 1 turns automatic counting off, 0 leaves it
// on, and without a row it is on.
TEST(WirdEinzelwertAutomatischGezaehlt, UnlessThePatientEntersContactsByHand) {
  const struct {
    const char* Name;
    std::string Seed;
    bool Erwartet;
  } cases[] = {
      {"no info row", "", true},
      {"entered by hand",
       Insert("PatientenInfo", {{"PatientID", "7"}, {"WirdKontaktZahlManuellErfasst", "1"}}),
       false},
      {"counted",
       Insert("PatientenInfo", {{"PatientID", "7"}, {"WirdKontaktZahlManuellErfasst", "0"}}), true},
  };
  for (const auto& c : cases) {
    TRechenEngine e(ZaehlSeed() + c.Seed);
    EXPECT_EQ(e->WirdEinzelwertAutomatischGezaehlt(kPatient, kPatNr, "M1", 1), c.Erwartet)
        << c.Name;
  }
}

TEST(GetAntwort, FacilityAnswerIsReadOnceAndPatientAnswerComesFromTheStore) {
  TRechenEngine e(ZaehlSeed() + Frage({.ID = 80, .KatalogID = 2}) + Gespeichert(80, 1, "F", -1) +
                  Gespeichert(70, 1, "P"));
  EXPECT_EQ(e->GetAntwort(80, 1, 2, 0, kPatNr), "F");
  // The stored row changes underneath the engine, so the next two reads show which one comes from
  // the cache: the same patient number still gets F, a different one reads G.
  e.DB().Home().Exec("UPDATE KatalogPatientenAntworten SET Antwort = 'G' WHERE PatientID = -1");
  EXPECT_EQ(e->GetAntwort(80, 1, 2, 0, kPatNr), "F") << "cached";
  EXPECT_EQ(e->GetAntwort(80, 1, 2, 0, "anders"), "G") << "another key";
  EXPECT_EQ(e->GetAntwort(70, 1, 1, 0, kPatNr), "P");
  // A variant without a stored answer gives the empty text, whereas the unknown third argument 99
  // below is an error.
  EXPECT_EQ(e->GetAntwort(70, 2, 1, 0, kPatNr), "");
  EXPECT_THROW(e->GetAntwort(70, 1, 99, 0, kPatNr), EListError);
}

}  // namespace
}  // namespace Qvz::Testing::Engine
