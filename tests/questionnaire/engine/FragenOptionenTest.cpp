// Answer options built from the patient's answers to master questions, and the database
// answers that reach the engine through its patient data source.
#include <gtest/gtest.h>

#include <tuple>

#include "base/Exceptions.h"
#include "questionnaire/engine/RechenFixture.h"

namespace Qvz::Testing::Engine {
namespace {

using Katalog::Antwort;
using Katalog::Link;
using Moduls::Fragen::TAntwortOption;
using Moduls::Fragen::TAntwortOptionen;

// One row makes AVorgabeFrageID a master of AFrageID; a question may have several such rows.
std::string Quelle(int AID, int AFrageID, int AVorgabeFrageID) {
  return Insert("KatalogAntwortenAbhaengigkeiten", {{"ID", N(AID)},
                                                    {"FrageID", N(AFrageID)},
                                                    {"VorgabeFrageID", N(AVorgabeFrageID)},
                                                    {"Faktor", "0"}});
}

// Question 500 ("Individuell über Abhängigkeiten", optional values 97 "unbekannt" and 98
// without a label) in topic 1 over the masters, in this row order:
//   101 choice with individual values (1 Bier -> 3 Alkohol, 2 Wasser without, 3 Wein -> 3
//       Alkohol), topic 1;
//   104 choice whose options carry no individual value (5 Saft), topic 2;
//   102 number, topic 2; 103 text, topic 2.
// Question 501 of the same base type without optional values, over 101 only.
std::string OptionenSeed() {
  return Grundkatalog() + Thema(1, 1) + Thema(2, 2) +
         Katalog::Typ(31, "Individuell über Abhängigkeiten", "", "97|98", "unbekannt") +
         Frage({.ID = 500, .ThemaID = 1, .AntwortTypID = 31}) +
         Frage({.ID = 501, .ThemaID = 1, .AntwortTypID = 2}) +
         Frage({.ID = 101, .ThemaID = 1, .AntwortTypID = 1}) +
         Frage({.ID = 104, .ThemaID = 2, .AntwortTypID = 1}) +
         Frage({.ID = 102, .ThemaID = 2, .AntwortTypID = 7}) +
         Frage({.ID = 103, .ThemaID = 2, .AntwortTypID = 8}) +
         Antwort(1, "1", "Bier", "3", "Alkohol") + Antwort(2, "2", "Wasser") +
         Antwort(3, "3", "Wein", "3", "Alkohol") + Antwort(4, "5", "Saft") + Link(1, 101, 1, 1) +
         Link(2, 101, 2, 2) + Link(3, 101, 3, 3) + Link(4, 104, 4, 1) + Quelle(1, 500, 101) +
         Quelle(2, 500, 104) + Quelle(3, 500, 102) + Quelle(4, 500, 103) + Quelle(5, 501, 101);
}

using TAnswers = std::vector<std::tuple<int, int, std::string>>;  // question, variant, answer

TEST(ErmittleAntworten, OptionsFromEachKindOfMaster) {
  // First case traced: "1 - Bier" is replaced by its individual value "3 - Alkohol"; "5 - Saft"
  // has none among its question's options and is taken whole, as are the number and the text. The
  // optional values of the type close the list as value, " - " and label, which leaves "98 - "
  // where the label is missing.
  const struct {
    const char* Name;
    int FrageID;
    int Variante;
    TAnswers Antworten;
    std::string Text;
  } cases[] = {
      {"individual value, whole answer of a choice without them, number, text, optional values",
       500,
       1,
       {{101, 1, "1 - Bier"}, {104, 1, "5 - Saft"}, {102, 1, "7"}, {103, 1, "frei"}},
       "3 - Alkohol\r\n5 - Saft\r\n7\r\nfrei\r\n97 - unbekannt\r\n98 - \r\n"},
      {"a chosen option without individual value gives nothing",
       501,
       1,
       {{101, 1, "2 - Wasser"}},
       ""},
      {"an unanswered master with individual values gives nothing", 501, 1, {{101, 1, ""}}, ""},
      {"no master context at all gives nothing", 501, 1, {}, ""},
      {"an unanswered master without them gives an empty line",
       500,
       1,
       {{103, 1, ""}},
       "\r\n97 - unbekannt\r\n98 - \r\n"},
      {"another topic: every variant in order, past a gap",
       500,
       1,
       {{102, 1, "1"}, {102, 2, "2"}, {102, 3, "3"}, {102, 5, "5"}},
       "1\r\n2\r\n3\r\n5\r\n97 - unbekannt\r\n98 - \r\n"},
      {"another topic without variant 1, made from the highest down",
       500,
       1,
       {{102, 4, "4"}, {102, 2, "2"}},
       "2\r\n4\r\n97 - unbekannt\r\n98 - \r\n"},
      {"the same topic: only the variant passed",
       501,
       2,
       {{101, 1, "1 - Bier"}, {101, 2, "3 - Wein"}},
       "3 - Alkohol\r\n"},
      {"the same topic without that variant", 501, 3, {{101, 1, "1 - Bier"}}, ""},
  };
  for (const auto& c : cases) {
    TRechenEngine e(OptionenSeed());
    // Contexts are made for the masters alone. The question whose options are wanted is passed by
    // ID and has no context of its own here.
    for (const auto& [frage, variante, antwort] : c.Antworten) e.Kontext(frage, variante, antwort);
    // Filled beforehand, so a call that appended instead of replacing would leave "alt" in the
    // text compared below.
    TAntwortOptionen optionen{{1, "alt", "alt"}};
    EXPECT_EQ(e->ErmittleAntworten(c.FrageID, c.Variante, optionen), c.Text) << c.Name;
    // The returned text and the records must agree: the values joined, with a line end behind
    // each, give the same string. An empty answer is thus a record with an empty value, not a
    // missing record.
    std::string text;
    for (const auto& o : optionen) text += o.Wert + "\r\n";
    EXPECT_EQ(text, c.Text) << c.Name;
  }
}

TEST(ErmittleAntworten, RecordsCarryRowPositionAndLabel) {
  TRechenEngine e(OptionenSeed());
  e.Kontext(101, 1, "3 - Wein");
  e.Kontext(102, 1, "7");
  TAntwortOptionen optionen;
  e->ErmittleAntworten(500, 1, optionen);
  // The first field is the position of the master's row, counted from 0. Master 104 at position 1
  // has no context and gives no option, yet 102 keeps its 2. Optional values come from no row and
  // carry no position. An answer without a separate label, such as "7", serves as its own label.
  const TAntwortOptionen erwartet{{0, "3 - Alkohol", "Alkohol"},
                                  {2, "7", "7"},
                                  {std::nullopt, "97 - unbekannt", "unbekannt"},
                                  {std::nullopt, "98 - ", ""}};
  EXPECT_EQ(optionen, erwartet);
}

TEST(ErmittleAntworten, UnknownQuestionOrQuestionWithoutRowsFails) {
  TRechenEngine e(OptionenSeed());
  TAntwortOptionen optionen;
  // Question 999 does not exist; 101 does, but no row names a master for it. Both end in the same
  // exception type, unlike a question whose masters merely have no contexts, which gives an empty
  // result.
  EXPECT_THROW(e->ErmittleAntworten(999, 1, optionen), EListError);
  EXPECT_THROW(e->ErmittleAntworten(101, 1, optionen), EListError);
}

TEST(GetIndividuelleAntworten, OptionsWithIndividualValuesOrderedByMasterAndValue) {
  // The added option has the highest IDs but the lowest value, 0. It comes first in the result, so
  // the order follows the value and not the order of insertion. "2 - Wasser" and the options of
  // 104 have no individual value and do not appear.
  TRechenEngine e(OptionenSeed() + Antwort(5, "0", "Schnaps", "4", "Spirituosen") +
                  Link(5, 101, 5, 9));
  const auto& tabelle = e->GetIndividuelleAntworten(500);
  // The rows are copied out as text before the table is used again; the reference points to the
  // engine's own table, which the next call for another question fills anew.
  std::vector<std::string> zeilen;
  for (const auto& [key, a] : tabelle)
    zeilen.push_back(N(a.VorgabeFrageID) + "|" + a.Wert + "|" + a.IndividuellerWert + "|" +
                     a.IndividuelleBezeichnung);
  EXPECT_EQ(zeilen, (std::vector<std::string>{"101|0|4|Spirituosen", "101|1|3|Alkohol",
                                              "101|3|3|Alkohol"}));
  EXPECT_EQ(&tabelle, &e->IndividuelleAntworten());
  // Question 501 has the one master 101 with three such options. Appending to the rows of question
  // 500 would give 6.
  EXPECT_EQ(e->GetIndividuelleAntworten(501).RecordCount(), 3u);  // rebuilt, not appended
}

TEST(GetAntwortAusDB, AsksThePatientDataSourceForTheEnginesPatient) {
  TRechenEngine e(OptionenSeed());
  // Without a data source the request fails, whereas a source that does not know the field gives
  // an empty answer further down.
  EXPECT_THROW(e->GetAntwortAusDB("Geschlecht", ""), Exception);
  auto quelle = std::make_unique<TPatientDatenDouble>(
      std::map<std::string, std::string>{{"Geschlecht", "1 - männlich"}});
  // Taken before the move, because quelle is empty afterwards. The engine owns the double, so this
  // pointer is good only while the engine keeps it.
  auto* double_ = quelle.get();
  e->SetPatientDaten(std::move(quelle));
  EXPECT_EQ(e->GetAntwortAusDB("Geschlecht", "dd.mm.yyyy"), "1 - männlich");
  EXPECT_EQ(e->GetAntwortAusDB("Unbekannt", ""), "");
  // The engine adds its own patient to the field name and format that the caller passes. The
  // request made before the source was set is not among the calls.
  EXPECT_EQ(double_->Aufrufe,
            (std::vector<std::string>{"7|P7|Geschlecht|dd.mm.yyyy", "7|P7|Unbekannt|"}));
}

}  // namespace
}  // namespace Qvz::Testing::Engine
