// The patient data source over a master row per case, on the embedded SQLite session and
// on an ODBC session to the same database file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "data/Connection.h"
#include "questionnaire/patient/PatientDaten.h"
#include "support/ConnectorTest.h"
#include "support/TestServer.h"

namespace Qvz::Moduls::Fragen {
namespace {

// Checks the answers a patient data source gives for named keys, mostly from one table of cases.
// Each case becomes a patient in the seed, with its position in the table deciding the ID, and one
// test asks for each key and compares the text. Seed, discharge reports and that test must
// therefore walk the same unchanged table. The remaining database tests insert patients with IDs
// from 9001 up or open the demo database, and cover row caching, unknown patients, conversion
// errors, dropped columns and contact counts. The database tests run on each connector; the street
// letter test needs no database.
struct TAntwort {
  int FrageID;
  int Variante;
  // Goes between single quotes into the INSERT unchanged, so a text with an apostrophe would end
  // the SQL literal early. Blank text such as " " is a case of its own: with 236 stored as " ",
  // the work question falls back to 257.
  const char* Antwort;
};

// One case is one patient: the row at index i is stored under ID i + 1, so the first case is
// patient 1. No two cases share a master row, and a case sees only the answers it lists itself.
struct TFall {
  const char* Schluessel;
  // The date pattern handed to the source. Empty gives the column's text, including a time if one
  // is stored: "15.05.2024 09:30:00". With "mm/yyyy" the slash comes out as a dot, so 2024-05-15
  // reads "05.2024".
  const char* Formatierung;
  // Columns and values of the patient's master row.
  const char* Spalten;
  // Raw SQL, pasted into VALUES as it stands: texts bring their own quotes, and NULL or an
  // expression works too. The number and order of the values must match the column list. One
  // street is built by an expression: the hex of 2500 zero bytes is 5000 characters "0", each
  // replaced by "X", to try a very long name.
  const char* Werte;
  // Compared as exact text. For "Entlassungsform" it also chooses which discharge report is
  // seeded, so changing it there changes the data as well as the check.
  const char* Erwartet;
  // Stored answers of this patient. The default lets most rows leave the member out; a row that
  // sets the year must write {} here first, because the values are matched by position.
  std::vector<TAntwort> Antworten = {};
  // Matters only to the keys that measure a stay within a year. The same dates moved back by one
  // year, 2022-11-01 to 2023-08-10, give 222 days in 2023 where 2024 with its leap day gives 223.
  int Jahr = 2024;  // the evaluation year
};

// Demo values that several cases share.
const char* const kAlter40 = "'1984-01-01', '2024-06-01'";  // GEBOREN, AUFNAHME

// Built on first use and then kept, so the references the callers take stay valid. Inserting a row
// in the middle shifts the IDs of the later cases, which does no harm as long as IDs are derived
// from the index. The table must stay shorter than 9001 rows, where the IDs of the separate tests
// begin.
const std::vector<TFall>& Faelle() {
  // Ages divide days by 365.25: 1980-03-01 to 2015-03-01 is 12783 days, or 34.998 years, hence 34.
  // For days of treatment both end days count and the stay is cut to the year: 2023-11-01 to
  // 2024-08-10 leaves 31+29+31+30+31+30+31+10 = 223. Without a discharge the days have no answer,
  // while the quarters run to the end of the year, so an admission on 2024-05-15 gives 3.
  static const std::vector<TFall> faelle = {
      // Columns as they stand, trimmed; keys compare exactly.
      {"AktenZ1", "", "AktenZ1", "'  A-17 '", "A-17"},
      {"aktenz1", "", "AktenZ1", "'A-17'", ""},
      {"Bundesland", "", "PLZ", "'49074'", ""},
      {"SachB", "", "SachB", "' Weber '", "Weber"},
      {"VSNR", "", "VSNR", "'12 345678 A 901 '", "12 345678 A 901"},
      {"PLZ", "", "PLZ", "' 49074 '", "49074"},
      {"Arbeitgeber", "", "ArbeitGeb", "' Stadtwerke '", "Stadtwerke"},
      {"Arbeitsort", "", "ArbeitOrt", "'Bremen '", "Bremen"},
      {"LTRSuchname", "", "LTR1", "5", "DRV Bund"},
      {"LTRSuchname", "", "LTR1", "77", ""},
      {"Entlassungsdatum", "", "ENTLASSUNG", "'2024-02-01'", ""},
      {"Katamnese verweigert", "", "Datei", "'ehe'", ""},
      {"Ländercode", "", "PLZ", "''", "DEU"},
      // Ages: whole years of 365.25 days, so the 35th birthday is still 34.
      {"Alter bei Aufnahme", "", "GEBOREN, AUFNAHME", "'1980-03-01', '2015-03-01'", "34"},
      {"Alter PBH", "", "GEBOREN, AUFNAHME", "'1980-03-01', '2015-03-01'", "2"},
      {"Alter PBH", "", "GEBOREN, AUFNAHME", "'2000-01-01', '2017-06-01'", "0"},
      {"Alter PBH", "", "GEBOREN, AUFNAHME", "'1993-01-01', '2017-06-01'", "1"},
      {"Alter PBH", "", "GEBOREN, AUFNAHME", "'1953-01-01', '2017-06-01'", "3"},
      {"Alter PBH", "", "GEBOREN, AUFNAHME", "'1952-01-01', '2017-06-01'", "4"},
      {"Alter bei Aufnahme", "", "AUFNAHME", "'2015-03-01'", ""},
      {"Alter PBH", "", "AUFNAHME", "'2015-03-01'", "9"},
      {"Alter bei Aufnahme", "", "GEBOREN", "'1980-03-01'", ""},
      {"Alter PBH", "", "GEBOREN", "'1980-03-01'", "9"},
      // Dates: the column's text, or the pattern; no date gives no text.
      {"Aufnahmedatum", "", "AUFNAHME", "'2024-05-15'", "15.05.2024"},
      {"Aufnahmedatum", "", "AUFNAHME", "'2024-05-15 09:30:00'", "15.05.2024 09:30:00"},
      {"Aufnahmedatum", "mm/yyyy", "AUFNAHME", "'2024-05-15'", "05.2024"},
      {"Aufnahmedatum", "dd.mm.yyyy", "AUFNAHME", "NULL", ""},
      {"Aufnahmedatum", "", "AUFNAHME", "NULL", ""},
      {"Geburtsdatum", "dd.mm.yyyy", "GEBOREN", "'1980-03-01'", "01.03.1980"},
      {"Geburtsdatum", "", "GEBOREN", "'1980-03-01'", "01.03.1980"},
      {"Geburtsdatum", "yyyy", "GEBOREN", "NULL", ""},
      {"Arbeitslos seit", "", "AloSeit", "'2023-05-02'", "02.05.2023"},
      {"Arbeitslos seit", "", "AloSeit", "NULL", ""},
      // Length of stay, days and quarters in the evaluation year.
      {"Dauer der Betreuung", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-03-01', '2024-03-10', 'ehe'", "10"},
      {"Dauer der Betreuung", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-03-01', '2024-03-10', 'aktuell'", ""},
      {"Dauer der Betreuung", "", "AUFNAHME, Datei", "'2024-03-01', 'ehe'", ""},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2023-11-01', '2024-08-10', 'ehe'", "223"},
      {"Behandlungstage im Auswertungsjahr",
       "",
       "AUFNAHME, ENTLASSUNG, Datei",
       "'2022-11-01', '2023-08-10', 'ehe'",
       "222",
       {},
       2023},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2023-11-01', '2025-02-01', 'ehe'", "366"},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-05-15', '2024-05-15 16:00:00', 'ehe'", "1"},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME", "'2024-05-15'", ""},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2023-01-10', '2023-12-31', 'ehe'", "0"},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2025-01-05', '2025-02-01', 'ehe'", "0"},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, Datei", "'2023-11-01', 'ehe'", ""},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME", "'2024-05-15'", "3"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME", "'2024-12-01'", "1"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2023-11-01', '2024-08-10', 'ehe'", "3"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2023-11-01', '2025-02-01', 'ehe'", "4"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-02-01', '2024-03-15', 'ehe'", "1"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-04-01', '2024-05-20', 'ehe'", "1"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-05-01', '2024-11-30', 'ehe'", "3"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2023-01-10', '2023-12-31', 'ehe'", "0"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME", "'2025-03-01'", "0"},
      // A discharge before the admission: no overlap, as for the days.
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2025-01-05', '2024-05-20', 'ehe'", "0"},
      {"Behandlungsquartale im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-05-20', '2024-05-10', 'ehe'", "0"},
      {"Behandlungstage im Auswertungsjahr", "", "AUFNAHME, ENTLASSUNG, Datei",
       "'2024-05-20', '2024-05-10', 'ehe'", "0"},
      {"Behandlungsquartale im Auswertungsjahr", "", "Datei", "'aktuell'", ""},
      // Sex on three scales.
      {"Geschlecht", "", "GESCHLECHT", "'m'", "1 - männlich"},
      {"Geschlecht", "", "GESCHLECHT", "'W'", "2 - weiblich"},
      {"Geschlecht", "", "GESCHLECHT", "'D'", "3 - ohne Angabe"},
      {"Geschlecht", "", "GESCHLECHT", "NULL", "3 - ohne Angabe"},
      {"Geschlecht BADO HH", "", "GESCHLECHT", "'0'", "3 - anderes"},
      {"Geschlecht BADO HH", "", "GESCHLECHT", "'x'", "-88 - nicht erhoben"},
      {"Geschlecht BADO HH", "", "GESCHLECHT", "'w'", "2 - weiblich"},
      {"Geschlecht Stado", "", "GESCHLECHT", "'M'", "01 - männlich"},
      {"Geschlecht Stado", "", "GESCHLECHT", "'w'", "99 - keine Angaben / keine Zuordnung"},
      {"Geschlecht Stado", "", "GESCHLECHT", "'D'", "99 - keine Angaben / keine Zuordnung"},
      // Work, livelihood and living: the discharge answer of a discharged patient, else
      // the admission answer.
      {"Arbeitssituation", "", "Datei", "'aktuell'", "3", {{257, 1, "5"}}},
      {"Lebensunterhalt", "", "Datei", "'aktuell'", "3", {{257, 1, "5"}}},
      {"Arbeitssituation", "", "Datei", "'aktuell'", "4", {{257, 1, "6"}}},
      {"Lebensunterhalt", "", "Datei", "'aktuell'", "2", {{257, 1, "6"}}},
      {"Arbeitssituation", "", "Datei", "'aktuell'", "4", {{257, 1, "13"}}},
      {"Lebensunterhalt", "", "Datei", "'aktuell'", "1", {{257, 1, "13"}}},
      {"Arbeitssituation", "", "Datei", "'aktuell'", "1", {{236, 1, "5"}, {257, 1, "9"}}},
      {"Arbeitssituation", "", "Datei", "'ehe'", "3", {{236, 1, "5"}, {257, 1, "9"}}},
      {"Arbeitssituation", "", "Datei", "'ehe'", "1", {{236, 1, " "}, {257, 1, "9"}}},
      {"Arbeitssituation", "", "Datei", "'ehe'", "9", {{257, 1, "keine"}}},
      {"Arbeitssituation", "", "Datei", "'ehe'", "9"},
      {"Lebensunterhalt", "", "Datei", "'ehe'", "0", {{2417, 1, " 0 "}, {236, 1, "13"}}},
      {"Lebensunterhalt", "", "GEBOREN, AUFNAHME", "'2000-01-01', '2017-06-01'", "0"},
      {"Lebensunterhalt", "", "GEBOREN, AUFNAHME", kAlter40, "9"},
      {"Lebensunterhalt", "", "AUFNAHME", "'2017-06-01'", "0"},
      {"Wohnsituation", "", "Datei", "'aktuell'", "2", {{364, 1, "1"}}},
      {"Wohnsituation", "", "Datei", "'ehe'", "4", {{240, 1, "7"}, {364, 1, "1"}}},
      {"Wohnsituation", "", "Datei", "'aktuell'", "3", {{240, 1, "7"}, {364, 1, "6"}}},
      {"Wohnsituation", "", "Datei", "'aktuell'", "9"},
      // First diagnosis and the ages of onset; the lowest variant is the first answer.
      {"Erstdiagnose", "", "Datei", "'aktuell'", "9"},
      {"Erstdiagnose", "", "Datei", "'aktuell'", "2", {{380, 1, "551"}}},
      {"Alter bei Erstkonsum",
       "",
       "Datei",
       "'aktuell'",
       "4",
       {{380, 2, "10"}, {380, 1, "551"}, {312, 1, "50"}, {420, 1, "24"}}},
      {"Alter bei Erstkonsum", "", "Datei", "'aktuell'", "3", {{380, 1, "10"}, {312, 1, "25"}}},
      {"Alter bei Erstkonsum", "", "Datei", "'aktuell'", "3", {{380, 1, "638"}, {376, 1, "44"}}},
      {"Alter bei Erstkonsum", "", "Datei", "'aktuell'", "2", {{380, 1, "639"}, {609, 1, "45"}}},
      {"Alter bei Erstkonsum", "", "Datei", "'aktuell'", "1", {{380, 1, "50"}, {379, 1, "65"}}},
      {"Alter bei Erstkonsum", "", "Datei", "'aktuell'", "9", {{380, 1, "551"}}},
      // "554" has no age question: the youngest first use of a substance beginning "55".
      {"Alter bei Erstkonsum",
       "",
       "Datei",
       "'aktuell'",
       "3",
       {{380, 1, "554"},
        {495, 1, "551"},
        {500, 1, "30"},
        {495, 2, "10"},
        {500, 2, "16"},
        {495, 3, "553"},
        {500, 3, " "},
        {495, 4, "552"},
        {500, 4, "41"}}},
      {"Dauer seit Erkrankung",
       "",
       "GEBOREN, AUFNAHME",
       kAlter40,
       "2",
       {{380, 1, "10"}, {312, 1, "35"}}},
      {"Dauer seit Erkrankung",
       "",
       "GEBOREN, AUFNAHME",
       kAlter40,
       "1",
       {{380, 1, "10"}, {312, 1, "40"}}},
      {"Dauer seit Erkrankung",
       "",
       "GEBOREN, AUFNAHME",
       kAlter40,
       "3",
       {{380, 1, "10"}, {312, 1, "30"}}},
      {"Dauer seit Erkrankung",
       "",
       "GEBOREN, AUFNAHME",
       kAlter40,
       "4",
       {{380, 1, "10"}, {312, 1, "29"}}},
      {"Dauer seit Erkrankung",
       "",
       "GEBOREN, AUFNAHME",
       kAlter40,
       "4",
       {{380, 1, "554"}, {495, 1, "55"}, {500, 1, "18"}}},
      {"Dauer seit Erkrankung", "", "GEBOREN, AUFNAHME", kAlter40, "9"},
      {"Dauer seit Erkrankung",
       "",
       "AUFNAHME",
       "'2024-06-01'",
       "9",
       {{380, 1, "10"}, {312, 1, "35"}}},
      // Discharge form from the discharge report.
      {"Entlassungsform", "", "Datei", "'ehe'", "1 - regulär"},
      {"Entlassungsform", "", "Datei", "'ehe'", "9 - verstorben"},
      {"Entlassungsform", "", "Datei", "'ehe'", ""},
      {"Entlassungsform", "", "Datei", "'ehe'", ""},
      {"Entlassungsform", "", "Datei", "'aktuell'", ""},
      // Catchment area.
      {"Einzugsgebiet", "", "PLZ, ORT", "' ', ''", "99"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'49074', 'osnabrück'", "3"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'99999', 'Celle'", "7"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'49074', 'Unbekanntdorf'", "3"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'30160', 'Nirgendwo'", "92"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'80331', 'Nirgendwo'", "93"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'abc', 'Nirgendwo'", "93"},
      {"Einzugsgebiet", "", "PLZ, ORT", "'30159', 'Nirgendwo'", "91"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30999', 'Hannover', 'Lister Meile 12'", "2"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30999', 'Hannover', 'Georgstr.5'", "1"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30999', 'Hannover', 'Zooweg 3'", "90"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30999', 'Hannover', 'Mühlenweg'", "90"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30999', 'Hannover', 'Am'", "90"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30159', 'Hannover', 'Am Markt 1'", "5"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE", "'30159', 'Hannover', 'Lister Meile'", "90"},
      {"Einzugsgebiet", "", "PLZ, ORT, STRASSE",
       "'30999', 'Hannover', 'Georgstraße ' || replace(hex(zeroblob(2500)), '0', 'X')", "1"},
  };
  // Two groups worked through. At age 40, an onset at 40, 35, 30 and 29 lies 0, 5, 10 and 11 years
  // back and gives "1", "2", "3" and "4", which fixes the upper edges of the middle classes. For
  // diagnosis "554" the candidates are 30 for "551" and 41 for "552"; 16 is passed over because
  // its substance is "10", and the blank age of "553" does not count. The youngest is 30, class
  // "3".
  return faelle;
}

// Discharge reports of the "Entlassungsform" cases, by their position in the table.
std::string Entlassungsberichte() {
  // Maps an expected text to the report code that should produce it. The codes carry their SQL
  // quotes already, because they are pasted into the statement.
  const std::vector<std::pair<std::string, const char*>> berichte = {{"1 - regulär", "'1'"},
                                                                     {"9 - verstorben", "'9'"}};
  std::string sql;
  // Tells the two discharged cases with an empty expectation apart by their order: the first gets
  // code '8', the next one 'unbekannt'. The empty case with 'aktuell' is not counted and gets no
  // report at all.
  int codeAcht = 0;
  for (std::size_t i = 0; i < Faelle().size(); ++i) {
    const auto& f = Faelle()[i];
    // Compared through std::string because both sides are character pointers; a plain == would
    // compare addresses.
    if (std::string(f.Schluessel) != "Entlassungsform") continue;
    // The same index plus one as in the seed, so that the report belongs to the patient of this
    // very case.
    const std::string id = std::to_string(i + 1);
    // An empty expectation equals neither text, so this loop adds nothing for it and the condition
    // after it decides.
    for (const auto& [text, code] : berichte)
      if (text == f.Erwartet)
        sql += "INSERT INTO Entlassungsberichte (PatID, A13) VALUES (" + id + ", " + code + ");\n";
    // The two empty cases: code 8 and a code that is not a number.
    if (std::string(f.Erwartet).empty() && std::string(f.Werte) == "'ehe'")
      sql += "INSERT INTO Entlassungsberichte (PatID, A13) VALUES (" + id + ", " +
             (codeAcht++ == 0 ? "'8'" : "'unbekannt'") + ");\n";
  }
  return sql;
}

// Builds one SQL script: the shared lookup tables, then for each case its master row and its
// answers, then the discharge reports.
std::string Seed() {
  // The name of payer 5 is stored with blanks around it, and the case expects it trimmed; number
  // 77 is left out so that a lookup fails. In the street list, 30999 occurs nowhere, yet "Lister
  // Meile 12" still gives 2, whereas 30159 is listed without that street and gives 90. Changing a
  // postal code here can therefore change cases that name another one.
  std::string sql = R"(
INSERT INTO Leistungstraeger (Nummer, Suchname) VALUES (5, ' DRV Bund ');
INSERT INTO OrtsverzeichnisRorarizo (plz, ort, strasse, code) VALUES
  ('49074', 'Osnabrück', 'Domhof', 3),
  ('29221', 'Celle', 'Stechbahn', 7),
  ('30159', 'Hannover', 'Georgstraße', 1),
  ('30159', 'Hannover', 'Am Markt', 5),
  ('30161', 'Hannover', 'Lister Meile', 2),
  ('30161', 'Hannover', 'Mühlenweg', 4);
)";
  for (std::size_t i = 0; i < Faelle().size(); ++i) {
    const auto& f = Faelle()[i];
    const std::string id = std::to_string(i + 1);
    // Only the columns a case names are set, so the others keep the table's defaults. That is how
    // cases such as an age without a birth date come about.
    sql += std::string("INSERT INTO MSPPP (ID, ") + f.Spalten + ") VALUES (" + id + ", " + f.Werte +
           ");\n";
    // Rows go in as the case lists them, not sorted by variant. One case stores variant 2 of
    // question 380 before variant 1 and still expects the class for age 24 of variant 1, not for
    // the 50 that goes with variant 2.
    for (const auto& a : f.Antworten)
      sql +=
          "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) "
          "VALUES (" +
          id + ", " + std::to_string(a.FrageID) + ", " + std::to_string(a.Variante) + ", '" +
          a.Antwort + "');\n";
  }
  return sql + Entlassungsberichte();
}

// The source takes the evaluation year as the date of its first day, not as a number.
TDateTime Auswertungsbeginn(int AJahr) { return EncodeDate(AJahr, 1, 1); }

// Runs each test with the connector given as parameter. GoogleTest makes a new fixture object for
// every test, so the seed is handed over anew each time.
class PatientDatenTest : public Testing::TConnectorHomeTest {
 protected:
  PatientDatenTest() : TConnectorHomeTest(Seed()) {}
  // Makes a new source on each call. Since a source remembers the patient it read last, tests
  // about that memory must hold on to one object instead of calling this again.
  std::unique_ptr<TPatientDaten> Quelle(int AJahr = 2024) {
    return std::make_unique<TPatientDaten>("C:\\Daten\\", "M1", 1, Auswertungsbeginn(AJahr),
                                           connection);
  }
};

// Takes a new source per case, both to pass the case's own year and to keep a row read earlier out
// of the result. The case number in the failure text is the patient ID, that is the index plus
// one.
TEST_P(PatientDatenTest, KeysOfTheMasterRow) {
  for (std::size_t i = 0; i < Faelle().size(); ++i) {
    const auto& f = Faelle()[i];
    const int id = static_cast<int>(i + 1);
    EXPECT_EQ(Quelle(f.Jahr)->GetAntwortAusDB(id, "", f.Schluessel, f.Formatierung), f.Erwartet)
        << "case " << id << ": " << f.Schluessel << " over " << f.Spalten << " = " << f.Werte;
  }
}

// Shows that exactly the last patient's row is kept. After the update 9300 still reads 49074;
// asking for 9301 displaces it, and the next question for 9300 reads the table again and finds
// 28195.
TEST_P(PatientDatenTest, TheMasterRowIsReadOncePerPatient) {
  home->Exec("INSERT INTO MSPPP (ID, PLZ) VALUES (9300, '49074'), (9301, '29221');");
  auto quelle = Quelle();
  EXPECT_EQ(quelle->GetAntwortAusDB(9300, "", "PLZ", ""), "49074");
  home->Exec("UPDATE MSPPP SET PLZ = '28195' WHERE ID = 9300;");
  EXPECT_EQ(quelle->GetAntwortAusDB(9300, "", "PLZ", ""), "49074");
  EXPECT_EQ(quelle->GetAntwortAusDB(9301, "", "PLZ", ""), "29221");
  EXPECT_EQ(quelle->GetAntwortAusDB(9300, "", "PLZ", ""), "28195");
}

TEST_P(PatientDatenTest, UnknownAndPseudoPatients) {
  home->Exec("INSERT INTO MSPPP (ID, PLZ) VALUES (9300, '49074');");
  auto quelle = Quelle();
  // Caught by hand rather than with EXPECT_THROW, because the message and the class name are
  // checked too.
  try {
    quelle->GetAntwortAusDB(9999, "12-34", "PLZ", "");
    // Ends the test when nothing was thrown, so a missing exception cannot pass unnoticed.
    FAIL() << "no error";
  } catch (const EQvzError& e) {
    // The message names the patient number passed as text, "12-34", and not the ID 9999.
    EXPECT_EQ(e.Message(),
              "PatientDaten: Ein Aufenthalt mit der Nummer 12-34 wurde nicht gefunden.");
    // The handler would also take a derived exception; the name makes sure it is this class
    // itself.
    EXPECT_EQ(e.ClassName(), "EQvzError");
  }
  // Asked again, the patient is still unknown; a known one is found after it.
  EXPECT_THROW(quelle->GetAntwortAusDB(9999, "", "PLZ", ""), EQvzError);
  EXPECT_EQ(quelle->GetAntwortAusDB(9300, "", "PLZ", ""), "49074");
  // Patient 0 has no row and no error: every column reads as empty or day 0.
  EXPECT_EQ(quelle->GetAntwortAusDB(0, "", "Geschlecht", ""), "3 - ohne Angabe");
  // A birth date and an admission both at day 0 count as missing, so the age is empty rather than
  // 0.
  EXPECT_EQ(quelle->GetAntwortAusDB(0, "", "Alter bei Aufnahme", ""), "");
  EXPECT_EQ(quelle->GetAntwortAusDB(0, "", "Aufnahmedatum", "dd.mm.yyyy"), "");
  // Empty, not "0": without an admission there is no stay to measure, while "0" stands for a stay
  // outside the year.
  EXPECT_EQ(quelle->GetAntwortAusDB(0, "", "Behandlungsquartale im Auswertungsjahr", ""), "");
}

TEST_P(PatientDatenTest, ANegativePatientReadsNothing) {
  // With the table gone, any read of the master row would fail, so an empty answer shows that none
  // was attempted.
  home->Exec("DROP TABLE MSPPP;");
  auto quelle = Quelle();
  // "Geschlecht" is the telling key: an empty row would give "3 - ohne Angabe", as for patient 0,
  // so the empty text means the key was not evaluated on a row at all.
  for (const char* key : {"PLZ", "Kontaktzahl", "Einzugsgebiet", "Geschlecht"})
    EXPECT_EQ(quelle->GetAntwortAusDB(-3, "", key, ""), "") << key;
  // A statement on the dropped table fails: on the embedded session only, as the SQLite ODBC
  // driver corrupts the heap on failing statements (see ZARNIP_SKIP_REFUSED_STATEMENTS_ON).
  if (GetParam() == "SQLite") {
    // The counter-check: a positive ID does reach the dropped table. Without it the loop above
    // would prove little.
    EXPECT_THROW(quelle->GetAntwortAusDB(1, "", "PLZ", ""), EDatabaseError);
  }
}

TEST_P(PatientDatenTest, TextsThatDoNotConvertAreErrors) {
  // Each patient has one bad date: 9001 the birth date, 9002 the admission. 9001 also has an age
  // of onset written as a word.
  home->Exec(R"(
INSERT INTO MSPPP (ID, GEBOREN, AUFNAHME, Datei) VALUES
  (9001, 'unbekannt', '2024-01-01', 'aktuell'), (9002, '1980-01-01', 'abc', 'aktuell');
INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) VALUES
  (9001, 380, 1, '551'), (9001, 420, 1, 'zwanzig');
)");
  auto quelle = Quelle();
  // The two sessions differ only for date columns, so the expectations split here and join again
  // for the stored answers.
  if (GetParam() == "SQLite") {
    EXPECT_THROW(quelle->GetAntwortAusDB(9001, "", "Alter bei Aufnahme", ""), EConvertError);
    EXPECT_THROW(quelle->GetAntwortAusDB(9001, "", "Geburtsdatum", "dd.mm.yyyy"), EConvertError);
    EXPECT_THROW(quelle->GetAntwortAusDB(9001, "", "Geburtsdatum", ""), EConvertError);
    // Also without a pattern the admission is read as a date.
    EXPECT_THROW(quelle->GetAntwortAusDB(9002, "", "Aufnahmedatum", ""), EConvertError);
    EXPECT_THROW(quelle->GetAntwortAusDB(9002, "", "Aufnahmedatum", "dd.mm.yyyy"), EConvertError);
  } else {
    // The ODBC driver hands a date column's text that is no date over as NULL.
    EXPECT_EQ(quelle->GetAntwortAusDB(9001, "", "Alter bei Aufnahme", ""), "");
    EXPECT_EQ(quelle->GetAntwortAusDB(9001, "", "Geburtsdatum", "dd.mm.yyyy"), "");
    EXPECT_EQ(quelle->GetAntwortAusDB(9002, "", "Aufnahmedatum", ""), "");
  }
  // Outside the branch because answers are plain text on both sessions. Diagnosis "551" itself
  // converts, as a case in the table shows; it is the age "zwanzig" under question 420 that does
  // not, and it fails this key as well as the next one.
  EXPECT_THROW(quelle->GetAntwortAusDB(9001, "", "Erstdiagnose", ""), EConvertError);
  EXPECT_THROW(quelle->GetAntwortAusDB(9001, "", "Alter bei Erstkonsum", ""), EConvertError);
  // The bad birth date of the same patient does not disturb a key that needs only the admission.
  EXPECT_EQ(quelle->GetAntwortAusDB(9001, "", "Aufnahmedatum", "dd.mm.yyyy"), "01.01.2024");
}

TEST_P(PatientDatenTest, ColumnsThatTheDatabaseLacks) {
  // The values are written before the columns are dropped, so the row exists and only the columns
  // are missing. That must read as empty and not raise an error.
  home->Exec(R"(
INSERT INTO MSPPP (ID, AktenZ1, SachB) VALUES (9400, 'A-1', 'Weber');
ALTER TABLE MSPPP DROP COLUMN AktenZ1;
ALTER TABLE MSPPP DROP COLUMN SachB;
)");
  auto quelle = Quelle();
  EXPECT_EQ(quelle->GetAntwortAusDB(9400, "", "AktenZ1", ""), "");
  EXPECT_EQ(quelle->GetAntwortAusDB(9400, "", "SachB", ""), "");
}

// For 9100 appointments 9001 and 9002 count. 9003 is an hour after the discharge at 12:00, so the
// time of day matters; 9004 lies before the admission, 9005 and 9006 have other types, 9007
// another attendance status and 9008 another kind of participant. Patient 9101 has no discharge,
// so 9003 counts there together with 9009, and 9004 is again too early.
TEST_P(PatientDatenTest, ContactsAttendedDuringTheStay) {
  // Types 1 and 2 count (abwart 1 or 2, core data set); 3 has another kind, 4 no flag.
  home->Exec(R"(
INSERT INTO MSPPP (ID, AUFNAHME, ENTLASSUNG, EntlassungMitUhrzeit, Datei) VALUES
  (9100, '2024-03-01', '2024-03-31', '2024-03-31 12:00:00', 'ehe'),
  (9101, '2024-03-01', NULL, NULL, 'aktuell');
INSERT INTO m0TerminArten (ID, Art, AbwArt, T0Flag) VALUES
  (901, 'E', 1, 1), (902, 'G', 2, 1), (903, 'B', 3, 1), (904, 'T', 2, 0);
INSERT INTO Termine (ID, DatVon, TerminArtID) VALUES
  (9001, '2024-03-01 08:00:00', 901), (9002, '2024-03-31 11:00:00', 902),
  (9003, '2024-03-31 13:00:00', 901), (9004, '2024-02-28 08:00:00', 901),
  (9005, '2024-03-05 08:00:00', 903), (9006, '2024-03-05 09:00:00', 904),
  (9007, '2024-03-06 08:00:00', 901), (9008, '2024-03-07 08:00:00', 901),
  (9009, '2024-03-08 08:00:00', 901);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID) VALUES
  (9001, 9100, 1, 1), (9002, 9100, 1, 1), (9003, 9100, 1, 1), (9004, 9100, 1, 1),
  (9005, 9100, 1, 1), (9006, 9100, 1, 1), (9007, 9100, 1, 2), (9008, 9100, 2, 1),
  (9009, 9101, 1, 1), (9003, 9101, 1, 1), (9004, 9101, 1, 1);
)");
  auto quelle = Quelle();
  EXPECT_EQ(quelle->GetAntwortAusDB(9100, "", "Kontaktzahl", ""), "2");
  EXPECT_EQ(quelle->GetAntwortAusDB(9101, "", "Kontaktzahl", ""), "2");
  // Patient 1 is the first case of the table and has no appointments: the answer is "0", not
  // empty.
  EXPECT_EQ(quelle->GetAntwortAusDB(1, "", "Kontaktzahl", ""), "0");
}

// Opens the protected diagnosis of the discharge report, which no key reaches.
class TDiagnoseQuelle : public TPatientDaten {
 public:
  using TPatientDaten::TPatientDaten;
  // The patient must be selected first, as that fills the dataset which the diagnosis is then read
  // for.
  std::string Diagnose(int APatientID) {
    SelectPatient(APatientID, "");
    return GetDiagnose(*fDataset);
  }
};

// The diagnosis comes back trimmed, and a patient without a discharge report gives an empty text
// instead of an error.
TEST_P(PatientDatenTest, DiagnosisOfTheDischargeReport) {
  home->Exec(
      "INSERT INTO MSPPP (ID, Datei) VALUES (9200, 'ehe'), (9201, 'aktuell');\n"
      "INSERT INTO Entlassungsberichte (PatID, A13, A16) VALUES (9200, '1', ' F10.2 ');\n");
  TDiagnoseQuelle quelle("", "M1", 1, Auswertungsbeginn(2024), connection);
  EXPECT_EQ(quelle.Diagnose(9200), "F10.2");
  EXPECT_EQ(quelle.Diagnose(9201), "");
}

// The demo database's patients, with the previous calendar year as the evaluation year, as
// the engine passes it.
TEST_P(PatientDatenTest, DemoPatients) {
  // A database of its own beside the fixture's, because the demo patients 1 to 3 would collide
  // with the IDs of the first cases.
  Testing::TTestHome demo(
      Testing::ReadFile(std::filesystem::path(Testing::SourceDir()) / "db" / "demo.sql"));
  // Built directly, since the fixture's helper is tied to the seeded connection. The year before
  // today's is used, so the 122 days and 2 quarters expected for patient 2 refer to a year that
  // moves with the calendar.
  TPatientDaten quelle("", "M1", 1, EncodeDate(DecodeDateTime(Today()).Year - 1, 1, 1),
                       demo.Connect(GetParam()));
  const std::vector<std::tuple<int, const char*, std::string>> faelle = {
      {1, "Geschlecht", "1 - männlich"},
      {1, "Einzugsgebiet", "3"},
      {1, "Kontaktzahl", "2"},
      {1, "LTRSuchname", "DRV Bund"},
      {1, "Arbeitslos seit", "02.05.2023"},
      {1, "Behandlungstage im Auswertungsjahr", ""},
      {2, "Entlassungsform", "1 - regulär"},
      {2, "Einzugsgebiet", "2"},
      {2, "Behandlungstage im Auswertungsjahr", "122"},
      {2, "Behandlungsquartale im Auswertungsjahr", "2"},
      {2, "Geschlecht Stado", "02 - weiblich"},
      {3, "Einzugsgebiet", "92"},
      {3, "Alter PBH", "9"},
      {3, "Lebensunterhalt", "0"},
      {3, "Geschlecht BADO HH", "3 - anderes"},
  };
  // One source answers all rows, so it also changes from patient to patient on the way, as it does
  // in use over several patients.
  for (const auto& [id, schluessel, erwartet] : faelle)
    EXPECT_EQ(quelle.GetAntwortAusDB(id, "", schluessel, ""), erwartet) << id << " " << schluessel;
}

// Supplies the connector names the parameterised tests above run with; GetParam() returns one of
// them.
ZARNIP_INSTANTIATE_ON_CONNECTORS(PatientDatenTest);

// Digits, the slash and small letters fall away, umlauts included; capitals, "ß", dot, hyphen and
// blanks stay. So "Müller-Str. 5a" leaves just "M-S. " with its blank at the end, and a caller
// that wants the whole name has to pass it in capitals. The function is static, hence no fixture.
TEST(PatientDaten, LettersOfAStreetName) {
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"MÜHLENSTR. 5A", "MÜHLENSTR. A"},
      {"Müller-Str. 5a", "M-S. "},
      {"ÄÖÜß äöü é €", "ÄÖÜß   "},
      {"", ""},
      {"12/3", ""},
  };
  for (const auto& [text, erwartet] : faelle)
    EXPECT_EQ(TCustomPatientDaten::GetNurZeichenAus(text), erwartet) << text;
}

}  // namespace
}  // namespace Qvz::Moduls::Fragen
