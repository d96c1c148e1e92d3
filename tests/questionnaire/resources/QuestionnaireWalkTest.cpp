// The demo questionnaire walked through as the app does it: chapter list, questions by
// indicator, answers, repeated blocks and hidden dependents.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "questionnaire/resources/AntwortInfo.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using nlohmann::json;

// Each TEST_F gets a new fixture, and with it its own server and database, so answers stored by
// one test never reach another. A test that reads or answers questions first calls Kapitelliste
// for the patient, because that request builds the engine the other requests work on. The test
// without an engine leaves the call out on purpose.
class QuestionnaireWalk : public ::testing::Test {
 protected:
  // The literal question numbers, answers and counts in the tests rest on the rows of demo.sql, so
  // a change to that script can break them without any change to the server.
  QuestionnaireWalk() : Server(ReadFile(std::filesystem::path(SourceDir()) / "db" / "demo.sql")) {}

  // AFlags is Beginn/Verlauf/Ende/AlleFragen. Each call rebuilds the patient's engine from the
  // stored answers, so it also serves to refresh the counts.
  json Kapitelliste(int APatientID, const std::string& AFlags = "1/1/1/1") {
    const auto r = Server.Get(
        "/rest/default/Kapitelliste/1/0/" + std::to_string(APatientID) + "/" + AFlags, AdminAuth());
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a wrong status
    // the body is still parsed, and one that is not JSON then throws and ends the test.
    EXPECT_EQ(r.Status, 200) << r.Body;
    return json::parse(r.Body);
  }
  // The path carries chapter, question, topic, patient, variant and indicator, in that order. The
  // starting point travels with the request, so a test can start from any question without walking
  // there first. The reply is an array, of which the first object is the chapter.
  json Kapitel(int AKapitelID, int AFrageID, int AThemenID, int APatientID, int AVariante,
               const std::string& AIndikator) {
    const auto r = Server.Get("/rest/default/Kapitel/" + std::to_string(AKapitelID) + "/" +
                                  std::to_string(AFrageID) + "/" + std::to_string(AThemenID) + "/" +
                                  std::to_string(APatientID) + "/" + std::to_string(AVariante) +
                                  "/" + AIndikator,
                              AdminAuth());
    EXPECT_EQ(r.Status, 200) << r.Body;
    return json::parse(r.Body).at(0);
  }
  // Topic 0 is enough here, as question and variant name the target. If the reply has no "Frage",
  // at() throws and the test fails.
  json Frage(int AKapitelID, int AFrageID, int APatientID, int AVariante = 1) {
    return Kapitel(AKapitelID, AFrageID, 0, APatientID, AVariante, "AktualisiereFrageObjekt")
        .at("Frage");
  }
  // Hands back the raw result so that a test can judge status and body itself; Umschlag is the
  // usual next step. ANeu "1" adds a block behind AVariante while the answer still belongs to
  // AVariante. ALoeschen "1" deletes the variant AVariante.
  THttpResult Antwort(int APatientID, int AFrageID, int AVariante, const std::string& AAntwort,
                      const std::string& ANeu = "0", const std::string& ALoeschen = "0") {
    return Server.PutForm(
        "/rest/default/Antwort",
        {{"AAntwortInfo", AntwortInfo(APatientID, AFrageID, AVariante, AAntwort, ANeu, ALoeschen)}},
        AdminAuth());
  }
  json Umschlag(const THttpResult& r) {
    EXPECT_EQ(r.Status, 200) << r.Body;
    return json::parse(r.Body).at(0);
  }
  // The stored answer, "<none>" without a row.
  std::string Gespeichert(int APatientID, int AFrageID, int AVariante) {
    // Reads the table directly and not through the engine, so a test can tell what was written
    // from what the engine merely holds.
    const auto rows = Server.Home().Rows(
        "select Antwort from KatalogPatientenAntworten where PatientID = " +
        std::to_string(APatientID) + " and FrageID = " + std::to_string(AFrageID) +
        " and Variante = " + std::to_string(AVariante));
    return rows.empty() ? "<none>" : rows.front().front();
  }
  json Zaehler(const json& AListe, const std::string& AKapitelID) {
    for (const auto& k : AListe)
      if (k.at("ID") == AKapitelID) return k;
    // FAIL cannot be used in a function that returns a value. The null object returned below makes
    // the caller's at() throw, so a missing chapter does not pass unnoticed.
    ADD_FAILURE() << "no chapter " << AKapitelID;
    return {};
  }

  TTestServer Server;
};

TEST_F(QuestionnaireWalk, ChapterListBuildsTheEngineAndCountsPerChapter) {
  const json liste = Kapitelliste(1);
  ASSERT_EQ(liste.size(), 3u);
  // The two counts are taken from the reply itself, so they match by construction. What this pins
  // down is the other three values and that the object has exactly these five keys.
  EXPECT_EQ(liste[0], json({{"ID", "1"},
                            {"Name", "Angaben zur Person"},
                            {"Nummer", "1"},
                            {"AnzahlFragenGesamt", liste[0].at("AnzahlFragenGesamt")},
                            {"AnzahlFragenBeantwortet", liste[0].at("AnzahlFragenBeantwortet")}}));
  EXPECT_EQ(liste[1].at("Name"), "Konsum");
  EXPECT_EQ(liste[2].at("Name"), "Betreuung");
  // Without "AlleFragen" only the open questions count.
  for (const auto& k : Kapitelliste(1, "1/1/1/0")) EXPECT_EQ(k.at("AnzahlFragenBeantwortet"), "0");
}

TEST_F(QuestionnaireWalk, AnswersChangeTheCountsAndAreStoredByType) {
  Kapitelliste(1);
  // Taken before the first answer, as the value the last comparison of this test subtracts from.
  const json vorher = Zaehler(Kapitelliste(1), "1");
  // Free texts keep their " - ", choices store their value.
  EXPECT_EQ(Umschlag(Antwort(1, 104, 1, "kam - ging")).at("FehlermeldungServer"), "");
  EXPECT_EQ(Gespeichert(1, 104, 1), "kam - ging");
  Umschlag(Antwort(1, 124, 1, "Anna - Tochter"));
  EXPECT_EQ(Gespeichert(1, 124, 1), "Anna - Tochter");
  Umschlag(Antwort(1, 113, 1, "3 - schwer"));
  EXPECT_EQ(Gespeichert(1, 113, 1), "3");
  // A check box answer is stored whole.
  Umschlag(Antwort(1, 120, 1, "1 - ja"));
  EXPECT_EQ(Gespeichert(1, 120, 1), "1 - ja");
  // The table holds just "3"; the question object puts the label of the matching option back,
  // giving "3 - schwer".
  EXPECT_EQ(Frage(2, 113, 1).at("GespeicherteAntwort"), "3 - schwer");

  // Question 103 held an answer, so emptying it takes one from the answered count of chapter 1.
  // Question 104 was answered before too, and replacing its text changes nothing in the count,
  // which leaves a difference of exactly one.
  Umschlag(Antwort(1, 103, 1, ""));
  const json nachher = Zaehler(Kapitelliste(1), "1");
  // Counts arrive as text and have to be converted before calculating.
  EXPECT_EQ(std::stoi(nachher.at("AnzahlFragenBeantwortet").get<std::string>()),
            std::stoi(vorher.at("AnzahlFragenBeantwortet").get<std::string>()) - 1);
}

TEST_F(QuestionnaireWalk, NextQuestionWalksTheChapter) {
  Kapitelliste(1);
  // Question 0 and topic 0 stand for no current question.
  const json erste = Kapitel(1, 0, 0, 1, 1, "ErsteFrage");
  EXPECT_EQ(erste.at("ID"), "1");
  EXPECT_EQ(erste.at("Name"), "Angaben zur Person");
  EXPECT_EQ(erste.at("Frage").at("ID"), "101");
  const json zweite = Kapitel(1, 101, 1, 1, 1, "FrageVor").at("Frage");
  EXPECT_EQ(zweite.at("ID"), "102");
  EXPECT_EQ(zweite.at("Thema"),
            json({{"ID", "1"}, {"Name", "Person"}, {"Nummer", "1.1"}, {"Wiederholbar", "0"}}));
  EXPECT_EQ(Kapitel(1, 102, 1, 1, 1, "FrageZurueck").at("Frage").at("ID"), "101");
}

TEST_F(QuestionnaireWalk, ABlockIsAddedAndDeleted) {
  Kapitelliste(1);
  const json master = Frage(2, 110, 1, 2);
  EXPECT_EQ(master.at("IstMasterFrage"), "-1");
  EXPECT_EQ(master.at("AnzahlVarianten"), "2");
  EXPECT_EQ(master.at("ListeDerZugehoerigenWiederholer"), "110,111");

  // A new block behind variant 2, then the answer of variant 2 is stored.
  EXPECT_EQ(Umschlag(Antwort(1, 110, 2, "2 - Opioide", "1")).at("FehlermeldungServer"), "");
  // One request did two things: it stored 2 for variant 2 and added variant 3 behind it.
  EXPECT_EQ(Gespeichert(1, 110, 2), "2");
  // The new variant can be fetched before it has an answer. The number of variants belongs to the
  // whole block, so variant 1 reports 3 as well.
  EXPECT_EQ(Frage(2, 110, 1, 3).at("Variante"), "3");
  EXPECT_EQ(Frage(2, 110, 1).at("AnzahlVarianten"), "3");
  // Its first answer stores the block.
  Umschlag(Antwort(1, 110, 3, "1 - Alkohol"));
  EXPECT_EQ(Gespeichert(1, 110, 3), "1");

  // Deleting variant 3 removes its contexts and rows and answers the plain envelope.
  const json geloescht = Umschlag(Antwort(1, 110, 3, "", "0", "1"));
  // Compares the whole object, so an extra key such as a question would fail.
  EXPECT_EQ(geloescht, json({{"FehlermeldungServer", ""}, {"GesperrtDurchServer", "0"}}));
  EXPECT_EQ(Gespeichert(1, 110, 3), "<none>");
  EXPECT_EQ(Frage(2, 110, 1).at("AnzahlVarianten"), "2");
  // Sent without the Frage helper, which expects status 200; a variant that is gone answers 500.
  EXPECT_EQ(
      Server.Get("/rest/default/Kapitel/2/110/0/1/3/AktualisiereFrageObjekt", AdminAuth()).Status,
      500);
}

TEST_F(QuestionnaireWalk, AHiddenDependentIsEmptied) {
  Kapitelliste(1);
  // The starting answer must not be empty, or the emptying below would prove nothing.
  EXPECT_EQ(Gespeichert(1, 121, 1), "2");
  EXPECT_EQ(Frage(3, 121, 1).at("GespeicherteAntwort"), "2 - stationär");
  // No treatment planned: the kind of treatment is hidden and its answer goes.
  Umschlag(Antwort(1, 120, 1, "0 - nein"));
  EXPECT_EQ(Gespeichert(1, 121, 1), "");
  EXPECT_EQ(Frage(3, 121, 1).at("GespeicherteAntwort"), "");
}

TEST_F(QuestionnaireWalk, ASumAndAConditionAreComputed) {
  Kapitelliste(1);
  // 113 = 2, 114 = 0.
  const json summe = Frage(2, 115, 1);
  EXPECT_EQ(summe.at("AntwortTyp"), "Summe");
  EXPECT_EQ(summe.at("GespeicherteAntwort"), "2");
  EXPECT_EQ(summe.at("ListeDerUnterFragen"), "113,114");
  // The sum follows its parts: 2 from 113 and now 3 from 114 give 5.
  Umschlag(Antwort(1, 114, 1, "3 - schwer"));
  EXPECT_EQ(Frage(2, 115, 1).at("GespeicherteAntwort"), "5");
  // Text sent for a sum is not taken over; the computed 5 is what gets stored.
  Umschlag(Antwort(1, 115, 1, "ignored"));
  EXPECT_EQ(Gespeichert(1, 115, 1), "5");

  const json bedingung = Frage(3, 122, 1);
  EXPECT_EQ(bedingung.at("AntwortTyp"), "Bedingung");
  EXPECT_EQ(bedingung.at("ListeDerUnterFragen"), "121");
}

TEST_F(QuestionnaireWalk, WithoutAnEngineNothingIsStoredAndTheReplySaysWhy) {
  // No chapter list was requested for patient 2. The request still answers 200, and the reason
  // stands in FehlermeldungServer, which must name the missing step.
  const json kapitel = Kapitel(1, 0, 0, 2, 1, "ErsteFrage");
  EXPECT_FALSE(kapitel.contains("Frage"));
  EXPECT_NE(kapitel.at("FehlermeldungServer").get<std::string>().find("Kapitelliste"),
            std::string::npos);
  const json antwort = Umschlag(Antwort(2, 103, 1, "40"));
  EXPECT_NE(antwort.at("FehlermeldungServer").get<std::string>().find("nicht gespeichert"),
            std::string::npos);
  EXPECT_EQ(antwort.at("GesperrtDurchServer"), "0");
  // The earlier answer 21 survives the refused 40.
  EXPECT_EQ(Gespeichert(2, 103, 1), "21");
}

TEST_F(QuestionnaireWalk, AnAnswerWithoutContextIsReportedAndNotStored) {
  Kapitelliste(1);
  // This time the engine exists, but question 103 has no variant 7.
  const json antwort = Umschlag(Antwort(1, 103, 7, "40"));
  EXPECT_NE(antwort.at("FehlermeldungServer").get<std::string>().find("nicht gespeichert"),
            std::string::npos);
  EXPECT_EQ(antwort.at("GesperrtDurchServer"), "0");
  EXPECT_EQ(Gespeichert(1, 103, 7), "<none>");
}

TEST_F(QuestionnaireWalk, BadAnswerInfoFailsAndStoresNothing) {
  Kapitelliste(1);
  // In order: no JSON at all, an array in place of an object, AWiederholerLoeschen missing, a
  // variant that is not a number, and a flag that is neither yes nor no.
  const std::vector<std::string> boese = {
      "kein json",
      "[1,2]",
      R"({"AAntwort":"40","AFrageID":"103","APatientID":"1","AVariante":"1","ANeuerWiederholer":"0"})",
      R"({"AAntwort":"40","AFrageID":"103","APatientID":"1","AVariante":"x","ANeuerWiederholer":"0","AWiederholerLoeschen":"0"})",
      R"({"AAntwort":"40","AFrageID":"103","APatientID":"1","AVariante":"1","ANeuerWiederholer":"vielleicht","AWiederholerLoeschen":"0"})",
  };
  for (const auto& info : boese) {
    const auto r = Server.PutForm("/rest/default/Antwort", {{"AAntwortInfo", info}}, AdminAuth());
    EXPECT_EQ(r.Status, 500) << info;
    // Checked after each entry, so a partly accepted one shows up at once: the entries with an
    // answer carry 40, while the stored value is 17.
    EXPECT_EQ(Gespeichert(1, 103, 1), "17") << info;
  }
}

// A value nested 100,000 deep with a key after it: refused with a message, the server
// lives on.
TEST_F(QuestionnaireWalk, DeeplyNestedAnswerInfoIsRefusedAndStoresNothing) {
  Kapitelliste(1);
  // The brackets are balanced and the other five fields are present and valid, which leaves the
  // depth as the only reason to refuse the text.
  const std::string info = R"({"AAntwort":)" + std::string(100000, '[') + std::string(100000, ']') +
                           R"(,"AFrageID":"103","APatientID":"1","AVariante":"1",)"
                           R"("ANeuerWiederholer":"0","AWiederholerLoeschen":"0"})";
  const auto r = Server.PutForm("/rest/default/Antwort", {{"AAntwortInfo", info}}, AdminAuth());
  EXPECT_EQ(r.Status, 500);
  EXPECT_EQ(r.Body,
            "Internal server error: [Exception] Das JSON-Objekt ist zu tief verschachtelt (mehr "
            "als 64 Ebenen).");
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  EXPECT_EQ(Gespeichert(1, 103, 1), "17");
  // The same question is then answered normally, which shows that the refusal left both server and
  // engine usable.
  EXPECT_EQ(Umschlag(Antwort(1, 103, 1, "40")).at("FehlermeldungServer"), "");
  EXPECT_EQ(Gespeichert(1, 103, 1), "40");
}

TEST_F(QuestionnaireWalk, KatalogeInfoGivesTheCompletionDates) {
  // No chapter list is needed before this request.
  const auto r = Server.Get("/rest/default/KatalogeInfo/2", AdminAuth());
  ASSERT_EQ(r.Status, 200);
  EXPECT_EQ(json::parse(r.Body),
            json::parse(R"([{"BadoVollstaendigAm":"20.11.2026","FreieVollstaendigAm":"",)"
                        R"("MedizindokuVollstaendigAm":""}])"));
  EXPECT_EQ(Server.Get("/rest/default/KatalogeInfo/99", AdminAuth()).Body, "[]");
}

TEST_F(QuestionnaireWalk, EveryIndicatorLeadsToItsQuestion) {
  Kapitelliste(1);
  // One start position, the indicator sent from there and the expected target. Since the position
  // is in the row, the cases do not depend on each other's order.
  struct TFall {
    int KapitelID, FrageID, ThemenID, Variante;
    const char* Indikator;
    const char* Ziel;  // question "." variant, "none" without "Frage"
  };
  // Chapter 2 in display order: the block of 110 and 111 in variants 1 and 2, then topic 3.
  const TFall faelle[] = {
      {2, 0, 0, 1, "ErsteFrage", "110.1"},
      {2, 110, 2, 1, "FrageVor", "111.1"},
      {2, 111, 2, 1, "FrageVor", "110.2"},
      {2, 111, 2, 2, "FrageVor", "112.1"},
      {2, 111, 2, 1, "FrageZurueck", "110.1"},
      {2, 110, 2, 1, "ThemaVor", "112.1"},
      {2, 112, 3, 1, "ThemaZurueck", "111.2"},
      {2, 110, 2, 1, "BlockUeberspringen", "112.1"},
      {2, 111, 2, 2, "AktualisiereFrageObjekt", "111.2"},
      {2, 111, 2, 2, "OberFrage", "110.2"},
      {2, 110, 2, 1, "Wiederholer", "110.1"},
      {2, 111, 2, 2, "MasterFrage", "111.2"},
      {3, 124, 4, 1, "FrageVor", "0."},
      {2, 110, 2, 1, "frageVor", "none"},
      {2, 110, 2, 1, "Unbekannt", "none"},
  };
  // Display order is 110.1, 111.1, 110.2, 111.2, 112.1. FrageVor from 111.1 therefore enters the
  // next variant at 110.2, while ThemaVor and BlockUeberspringen from 110.1 pass all variants and
  // reach 112.1. ThemaZurueck from 112.1 lands on the last question of the topic before, 111.2.
  // Indicator names are case-sensitive: "frageVor" finds no question.
  for (const auto& f : faelle) {
    const json o = Kapitel(f.KapitelID, f.FrageID, f.ThemenID, 1, f.Variante, f.Indikator);
    EXPECT_EQ(o.at("ID"), std::to_string(f.KapitelID)) << f.Indikator;
    // Two kinds of nothing are kept apart. Past the last question, "Frage" is there with ID "0"
    // and no variant, which gives "0."; an unknown indicator leaves "Frage" out, which gives
    // "none".
    const std::string ziel = o.contains("Frage") ? o["Frage"].at("ID").get<std::string>() + "." +
                                                       o["Frage"].value("Variante", "")
                                                 : "none";
    EXPECT_EQ(ziel, f.Ziel) << f.Indikator << " from " << f.FrageID << "." << f.Variante;
  }
  // Nothing found is the bare object.
  EXPECT_EQ(Kapitel(3, 124, 4, 1, 1, "FrageVor").at("Frage"), json({{"ID", "0"}}));
  // An unknown chapter fails.
  EXPECT_EQ(Server.Get("/rest/default/Kapitel/77/0/0/1/1/ErsteFrage", AdminAuth()).Status, 500);
}

TEST_F(QuestionnaireWalk, QuestionObjectOfEveryBaseType) {
  Kapitelliste(1);
  // Keys every question object starts with, in the order they are sent.
  const std::vector<std::string> anfang = {"ID",
                                           "Nummer",
                                           "IstMasterFrage",
                                           "KapitelID",
                                           "KatalogID",
                                           "Hinweis",
                                           "FrageText",
                                           "IstPflichtfeld",
                                           "AntwortTyp",
                                           "AntwortVorgabe",
                                           "AntwortMoeglichkeiten"};
  const std::vector<std::string> ende = {
      "HatAbhaengigeFrage", "IstAbhaengigeFrage", "IstSummand", "IstBedinger",
      "DokuZeitpunkt",      "AntwortUntertyp",    "Thema"};
  // The key order is checked as a sequence, so each case lists only the keys its type adds and
  // where they go.
  struct TFall {
    int KapitelID, FrageID;
    const char* BasisTyp;
    std::vector<std::string> Mitte;    // between the options and the dependency flags
    std::vector<std::string> Schluss;  // between the topic and the variant
    const char* Moeglichkeiten;
    const char* Antwort;
  };
  const TFall faelle[] = {
      {1, 101, "Datenbank", {"GespeicherteAntwort"}, {}, "1 - männlich", "1"},
      {1, 103, "Zahl", {"Minimum", "Maximum", "GespeicherteAntwort"}, {}, "", "17"},
      {1,
       104,
       "Mehrzeiliger Freitext",
       {"GespeicherteAntwort"},
       {},
       "",
       "erste Kontaktaufnahme über die Hausärztin"},
      {3, 124, "Text", {"GespeicherteAntwort"}, {}, "", "Maria Beispiel"},
      {2,
       113,
       "Auswahl definierter Antworten",
       {"GespeicherteAntwort"},
       {},
       "0 - keine\r\n1 - leicht\r\n2 - mittel\r\n3 - schwer",
       "2 - mittel"},
      {2,
       110,
       "Auswahl definierter Antworten",
       {"GespeicherteAntwort"},
       {"AnzahlVarianten", "ListeDerZugehoerigenWiederholer"},
       "1 - Alkohol\r\n2 - Opioide\r\n3 - Cannabinoide",
       "1 - Alkohol"},
      {2,
       112,
       "Individuell über Abhängigkeiten",
       {"GespeicherteAntwort"},
       {},
       "1 - Alkohol\r\n3 - Cannabinoide\r\n98 - sonstige Substanz\r\n99 - keine Angabe\r\n",
       ""},
      {2, 115, "Summe", {"GespeicherteAntwort", "ListeDerUnterFragen"}, {}, "", "2"},
      {2, 116, "Summe", {"GespeicherteAntwort", "ListeDerUnterFragen"}, {}, "", "1,0"},
      {2, 118, "Summe der Individualwerte", {"GespeicherteAntwort"}, {}, "", ""},
      {3, 122, "Bedingung", {"GespeicherteAntwort", "ListeDerUnterFragen"}, {}, "", "1 - ja"},
  };
  for (const auto& f : faelle) {
    // ordered_json keeps the keys as they were sent. Plain json would sort them by name, and the
    // order could not be checked.
    const auto o = nlohmann::ordered_json::parse(
                       Server
                           .Get("/rest/default/Kapitel/" + std::to_string(f.KapitelID) + "/" +
                                    std::to_string(f.FrageID) + "/0/1/1/AktualisiereFrageObjekt",
                                AdminAuth())
                           .Body)
                       .at(0)
                       .at("Frage");
    std::vector<std::string> schluessel;
    for (const auto& [k, v] : o.items()) schluessel.push_back(k);
    // Put together as start, Mitte, end, Schluss and "Variante". Question 115 gets 11 + 2 + 7 + 0
    // + 1 = 21 keys, the repeated question 110 gets 11 + 1 + 7 + 2 + 1 = 22.
    std::vector<std::string> erwartet = anfang;
    erwartet.insert(erwartet.end(), f.Mitte.begin(), f.Mitte.end());
    erwartet.insert(erwartet.end(), ende.begin(), ende.end());
    erwartet.insert(erwartet.end(), f.Schluss.begin(), f.Schluss.end());
    erwartet.push_back("Variante");
    EXPECT_EQ(schluessel, erwartet) << f.FrageID;
    EXPECT_EQ(o.at("AntwortTyp"), f.BasisTyp) << f.FrageID;
    // Options are separated by CR LF. The list of 112 also ends with one, those of 110 and 113 do
    // not, and the comparison is exact to that last break.
    EXPECT_EQ(o.at("AntwortMoeglichkeiten"), f.Moeglichkeiten) << f.FrageID;
    EXPECT_EQ(o.at("GespeicherteAntwort"), f.Antwort) << f.FrageID;
    // Numbers and flags are sent as text too; only the topic is an object of its own.
    for (const auto& [k, v] : o.items())
      if (k != "Thema") {
        EXPECT_TRUE(v.is_string()) << f.FrageID << " " << k;
      }
  }
}

}  // namespace
}  // namespace Qvz::Testing
