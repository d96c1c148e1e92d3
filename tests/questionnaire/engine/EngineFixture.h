/*
 * Turns typed arguments into the text of INSERT rows, which a test joins with + into one seed and
 * hands to TEngine. The row structs carry defaults, so a test names just the fields its case
 * depends on. Numbers pass through N as bare digits, text through Q. TEngineBasis loads the master
 * data once, in its constructor, so catalogue rows have to be in the seed before the engine is
 * made.
 */
#pragma once
// Small engines over small catalogues: the rows of the catalogue tables a seed is made of,
// and the plain engine over such a seed.
#include <string>

#include "questionnaire/KatalogFixture.h"
#include "questionnaire/engine/EngineBasis.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Testing::Engine {

using Katalog::Insert;
using Katalog::Q;
using Moduls::Fragen::TFragenMod;

inline std::string N(int AValue) { return std::to_string(AValue); }

// An empty ABezeichnung counts as not given: Kapitel(3, 1) is named "Kapitel 3", and a chapter
// with an empty name cannot be made here.
inline std::string Kapitel(int AID, int ASortierung, const std::string& ABezeichnung = "") {
  return Insert("KatalogKapitel",
                {{"ID", N(AID)},
                 {"Bezeichnung", Q(ABezeichnung.empty() ? "Kapitel " + N(AID) : ABezeichnung)},
                 {"Sortierung", N(ASortierung)}});
}

inline std::string Thema(int AID, int ASortierung, bool AWiederholbar = false) {
  return Insert("KatalogThemen", {{"ID", N(AID)},
                                  {"Bezeichnung", Q("Thema " + N(AID))},
                                  {"Sortierung", N(ASortierung)},
                                  {"Wiederholbar", AWiederholbar ? "1" : "0"}});
}

// The defaults put a question into catalogue 1, which TEngineBasis makes active. Designated
// initializers must follow the declaration order, so moving a field breaks the calls that name it
// together with its neighbours.
struct TFrageZeile {
  int ID = 0;
  int KatalogID = 1;
  int KapitelID = 1;
  int ThemaID = 0;
  int AntwortTypID = 8;
  int Sortierung = 0;
  // Names the three documentation times that TEngineBasis switches on.
  std::string DokuZeitPunkt = "Beginn, Verlauf, Ende";
  bool IstMasterFrage = false;
  std::string AntwortVorgabe = "";
};

// Number and text come from the ID: question 10 gets Nummer '10' and FrageText 'Frage 10'. A
// column missing here, such as ReferenzInfoID, needs Katalog::Frage instead.
inline std::string Frage(const TFrageZeile& F) {
  return Insert("KatalogFragen", {{"ID", N(F.ID)},
                                  {"KatalogID", N(F.KatalogID)},
                                  {"KapitelID", N(F.KapitelID)},
                                  {"ThemaID", N(F.ThemaID)},
                                  {"AntwortTypID", N(F.AntwortTypID)},
                                  {"Nummer", Q(N(F.ID))},
                                  {"FrageText", Q("Frage " + N(F.ID))},
                                  {"Sortierung", N(F.Sortierung)},
                                  {"DokuZeitPunkt", Q(F.DokuZeitPunkt)},
                                  {"IstMasterFrage", F.IstMasterFrage ? "1" : "0"},
                                  {"AntwortVorgabe", Q(F.AntwortVorgabe)}});
}

// FrageID is the dependent, VorgabeFrageID the master whose answer is compared. With the defaults,
// {.ID = 1, .FrageID = 30, .VorgabeFrageID = 11} lets 30 depend on 11 being "1".
struct TRegelZeile {
  int ID = 0;
  int FrageID = 0;
  int VorgabeFrageID = 0;
  int TermNummer = 1;
  int Reihenfolge = 1;
  std::string Verknuepfung = "oder";
  std::string VergleichsOperator = "=";
  std::string Antwort = "1";
  int VergleichsFrageID = 0;
};

// The row alone links no contexts; that is done by Verknuepfe or by the engine's own build of the
// list.
inline std::string Regel(const TRegelZeile& R) {
  return Insert("KatalogFragenAbhaengigkeiten", {{"ID", N(R.ID)},
                                                 {"FrageID", N(R.FrageID)},
                                                 {"VorgabeFrageID", N(R.VorgabeFrageID)},
                                                 {"TermNummer", N(R.TermNummer)},
                                                 {"Reihenfolge", N(R.Reihenfolge)},
                                                 {"Verknuepfung", Q(R.Verknuepfung)},
                                                 {"VergleichsOperator", Q(R.VergleichsOperator)},
                                                 {"Antwort", Q(R.Antwort)},
                                                 {"VergleichsFrageID", N(R.VergleichsFrageID)}});
}

// The catalogues 1 (patients) and 2 (facility), chapter 1 and the answer types of the
// catalogue tests, plus a "CheckBox" type 10 and type 117 whose answers keep their " - ".
inline std::string Grundkatalog() {
  // The qualifier is needed: a plain Grundkatalog() would name this function itself and recurse
  // without end.
  return Katalog::Grundkatalog() +
         Insert("KatalogAntwortTypen", {{"ID", "10"},
                                        {"Bezeichnung", Q("Ja/Nein")},
                                        {"BasisTyp", Q("Auswahl definierter Antworten")},
                                        {"UnterTyp", Q("CheckBox")}}) +
         Insert("KatalogAntwortTypen",
                {{"ID", "117"}, {"Bezeichnung", Q("Ganz")}, {"BasisTyp", Q("Text")}});
}

// The plain engine of the questionnaires.
using TEngine = TEngineBasis<TFragenMod>;

}  // namespace Qvz::Testing::Engine
