/*
 * Builds test catalogues as SQL text and loads the master data from them. The row helpers return
 * INSERT statements that end in a semicolon and a line break, so a test can join them with + to
 * one script, usually on top of Grundkatalog, whose IDs the other rows refer to. TKatalogDB makes
 * a fresh database from that script, and Lade reads it through a connection opened for that call.
 * Changes made through Home() must come before Lade if the loaded data is to show them, and
 * OhneSchluessel must run before rows with a repeated ID are inserted.
 */
#pragma once
// Small catalogues in a fresh database built from the schema, and the master data over them.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "support/TestServer.h"

namespace Qvz::Testing::Katalog {

using Models::KDSStammDaten::TKDSStammdaten;

// A text as an SQL literal.
inline std::string Q(const std::string& AText) {
  // Quotes inside the text are doubled, as SQL requires: a'b becomes 'a''b'. An empty text gives
  // '', which is an empty string and not NULL. Other bytes, including those of UTF-8 characters,
  // pass unchanged.
  std::string out = "'";
  for (char c : AText) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// One INSERT statement; values are SQL literals.
inline std::string Insert(const std::string& ATable,
                          std::initializer_list<std::pair<const char*, std::string>> AValues) {
  // Both lists grow in the same step, which keeps each value at the place of its column. Values go
  // in as they are, so texts have to pass through Q first. At least one pair is needed for a valid
  // statement.
  std::string cols, vals;
  for (const auto& [c, v] : AValues) {
    cols += (cols.empty() ? "" : ", ") + std::string(c);
    vals += (vals.empty() ? "" : ", ") + v;
  }
  return "INSERT INTO " + ATable + " (" + cols + ") VALUES (" + vals + ");\n";
}

// Arguments left out are stored as empty strings and not as NULL. The name is made from the ID, so
// type 7 is called "Typ 7".
inline std::string Typ(int AID, const std::string& ABasisTyp, const std::string& ASQLFeldName = "",
                       const std::string& AOptionalerWert = "",
                       const std::string& AOptionaleBezeichnung = "") {
  return Insert("KatalogAntwortTypen", {{"ID", std::to_string(AID)},
                                        {"Bezeichnung", Q("Typ " + std::to_string(AID))},
                                        {"BasisTyp", Q(ABasisTyp)},
                                        {"SQLFeldName", Q(ASQLFeldName)},
                                        {"OptionalerWert", Q(AOptionalerWert)},
                                        {"OptionaleBezeichnung", Q(AOptionaleBezeichnung)}});
}

// The default KatalogID is the patient catalogue of Grundkatalog. No answer type there has the ID
// 0, so a question that needs a type has to set AntwortTypID.
struct TFrageRow {
  int ID = 0;
  int KatalogID = 1;
  int AntwortTypID = 0;
  int ThemaID = 0;
  std::string AntwortVorgabe = "";
  std::string ExportBezeichnung = "";
  bool IstMasterFrage = false;
  int ReferenzInfoID = 0;
  std::string Nummer = "";
  std::string FrageText = "";
};

// Each question is put into chapter 1. An empty Nummer or FrageText is replaced from the ID: a row
// with ID 12 gets "12" and "Frage 12". A question with an empty text can therefore not be made
// this way.
inline std::string Frage(const TFrageRow& F) {
  return Insert(
      "KatalogFragen",
      {{"ID", std::to_string(F.ID)},
       {"KatalogID", std::to_string(F.KatalogID)},
       {"KapitelID", "1"},
       {"ThemaID", std::to_string(F.ThemaID)},
       {"AntwortTypID", std::to_string(F.AntwortTypID)},
       {"Nummer", Q(F.Nummer.empty() ? std::to_string(F.ID) : F.Nummer)},
       {"FrageText", Q(F.FrageText.empty() ? "Frage " + std::to_string(F.ID) : F.FrageText)},
       {"AntwortVorgabe", Q(F.AntwortVorgabe)},
       {"ExportBezeichnung", Q(F.ExportBezeichnung)},
       {"IstMasterFrage", F.IstMasterFrage ? "1" : "0"},
       {"ReferenzInfoID", std::to_string(F.ReferenzInfoID)}});
}

// The reporting text is the label with a "B" in front, "Ja" giving "BJa", so that a test can tell
// which of the two columns a value was read from.
inline std::string Antwort(int AID, const std::string& AWert, const std::string& ABezeichnung,
                           const std::string& AIndividuellerWert = "",
                           const std::string& AIndividuelleBezeichnung = "") {
  return Insert("KatalogAntworten", {{"ID", std::to_string(AID)},
                                     {"Wert", Q(AWert)},
                                     {"Bezeichnung", Q(ABezeichnung)},
                                     {"BerichtswesenAntwort", Q("B" + ABezeichnung)},
                                     {"IndividuellerWert", Q(AIndividuellerWert)},
                                     {"IndividuelleBezeichnung", Q(AIndividuelleBezeichnung)}});
}

// The link is entered for catalogue 1 whatever catalogue the question belongs to. std::to_string
// writes the sort value with six decimals, 1.5 as 1.500000.
inline std::string Link(int AID, int AFrageID, int AAntwortID, double ASortierung = 0) {
  return Insert("KatalogFragenAntworten", {{"ID", std::to_string(AID)},
                                           {"FrageID", std::to_string(AFrageID)},
                                           {"AntwortID", std::to_string(AAntwortID)},
                                           {"KatalogID", "1"},
                                           {"Sortierung", std::to_string(ASortierung)}});
}

// A patient catalogue 1, a facility catalogue 2, chapter 1 and the answer types 1 to 9, one
// per base type: 1 selection, 2 individual, 3 database (sex), 4 condition, 5 sum, 6 sum of
// individual values, 7 number, 8 text, 9 multi-line text.
inline std::string Grundkatalog() {
  std::string s;
  s += Insert("Kataloge",
              {{"ID", "1"}, {"Bezeichnung", Q("Patienten")}, {"FuerEinrichtungen", "0"}});
  s += Insert("Kataloge",
              {{"ID", "2"}, {"Bezeichnung", Q("Einrichtung")}, {"FuerEinrichtungen", "1"}});
  s += Insert("KatalogKapitel", {{"ID", "1"}, {"Bezeichnung", Q("Kapitel")}, {"Sortierung", "1"}});
  s += Typ(1, "Auswahl definierter Antworten");
  s += Typ(2, "Individuell über Abhängigkeiten");
  // This is the only type here with an SQLFeldName.
  s += Typ(3, "Datenbank", "Geschlecht");
  s += Typ(4, "Bedingung");
  s += Typ(5, "Summe");
  s += Typ(6, "Summe der Individualwerte");
  s += Typ(7, "Zahl");
  s += Typ(8, "Text");
  s += Typ(9, "Mehrzeiliger Freitext");
  return s;
}

// A database with the schema and the seed; the master data over it, not yet loaded.
class TKatalogDB {
 public:
  explicit TKatalogDB(const std::string& ASeed) : FHome(ASeed) {}
  TTestHome& Home() { return FHome; }
  // Each call opens the database file of the home by its path, and the fixture keeps no connection
  // itself.
  std::shared_ptr<Data::TADOConnection> Connection() {
    return Data::OpenConnection(
        {"SQLite", FHome.DatabasePath().string(), Data::TDialectKind::SQLite});
  }
  // Creates and loads; errors pass out.
  std::unique_ptr<TKDSStammdaten> Lade(Models::KDSStammDaten::TImportQuellen AImportQuellen = {}) {
    // A fixed TDateTime is passed instead of the current time, so that results do not depend on
    // the day of the run.
    auto s = std::make_unique<TKDSStammdaten>(Connection(), "", TDateTime(45000),
                                              std::move(AImportQuellen));
    // If loading throws, the unique_ptr frees the half-loaded object and the caller gets the
    // exception.
    s->LadeKataloge();
    return s;
  }

 private:
  TTestHome FHome;
};

// Recreates a table with the same columns and types but without key, so that rows may share
// an ID; rows already there are kept.
inline void OhneSchluessel(TTestHome& AHome, const std::string& ATable) {
  // The CREATE statement is read before the renaming, so it still carries the original name and
  // can be run again below. The table has to exist, or there is no row to index.
  std::string sql = AHome.Rows("SELECT sql FROM sqlite_master WHERE name = " + Q(ATable))[0][0];
  const std::string key = " PRIMARY KEY";
  // Only the first occurrence is removed, so "ID INTEGER PRIMARY KEY" becomes "ID INTEGER". A
  // table without this text makes erase throw std::out_of_range.
  sql.erase(sql.find(key), key.size());
  // The old table has to be renamed first to free its name for the new one. SELECT * copies by
  // position, which fits because both tables come from the same column list.
  AHome.Exec("ALTER TABLE " + ATable + " RENAME TO " + ATable + "_alt;\n" + sql + ";\n" +
             "INSERT INTO " + ATable + " SELECT * FROM " + ATable + "_alt;\n" + "DROP TABLE " +
             ATable + "_alt;\n");
}

}  // namespace Qvz::Testing::Katalog
