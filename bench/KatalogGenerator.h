/*
 * Builds an SQLite database from db/schema.sql and fills it with computed and pseudo-random rows.
 * Generate comes first and creates the tables; ErgaenzePatienten reopens the same file and derives
 * its rows from the questions, links and answers already there. Whole statements go through Exec,
 * the mass inserts through TInserter, which keeps one prepared statement per table. References
 * resolve because IDs are computed or drawn within the ranges the constants set, so constants and
 * formulas have to change together.
 */
#pragma once
// A generated catalogue of the size of a large installation, consistent (every reference
// resolves), for the benchmarks that load it.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qvz::Bench {

namespace fs = std::filesystem;

// Generate builds in two ratios: ten questions per topic (20000 / 2000) and ten links per question
// (200000 / 20000). Fewer topics or more links alone would produce numbers without a topic or
// question row.
inline constexpr int kKataloge = 10, kKapitel = 200, kThemen = 2000, kFragen = 20000;
inline constexpr int kAntworten = 100000, kLinks = 200000, kRegeln = 30000, kAbhaengigkeiten = 5000;
inline constexpr int kBedingungen = 2000, kAlternativen = 2000, kFelder = 500;

inline fs::path SourceDir() { return ZARNIP_SOURCE_DIR; }

// Binary mode leaves line ends and UTF-8 bytes unchanged. A file that cannot be opened gives an
// empty string, not an exception.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

// Runs the statements of the string in turn, which lets the whole schema go through one call; the
// first failure ends the run and is thrown.
inline void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // SQLite allocated the message, so it is copied before sqlite3_free releases it.
    std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error(msg);
  }
}

// Fills a prepared INSERT row by row inside one transaction.
class TInserter {
 public:
  // SQL that does not compile leaves FStmt null; the error then surfaces at the first Row, where
  // the step does not return SQLITE_DONE.
  TInserter(sqlite3* db, const std::string& sql) : FDb(db) {
    sqlite3_prepare_v2(db, sql.c_str(), -1, &FStmt, nullptr);
  }
  ~TInserter() { sqlite3_finalize(FStmt); }
  // Positions count from 1, as SQLite numbers its placeholders. Returning *this lets a row be one
  // chain that ends in Row.
  TInserter& Int(int i, long long v) {
    sqlite3_bind_int64(FStmt, i, v);
    return *this;
  }
  TInserter& Real(int i, double v) {
    sqlite3_bind_double(FStmt, i, v);
    return *this;
  }
  TInserter& Text(int i, const std::string& v) {
    // The length is in bytes, so an umlaut counts as two. SQLITE_TRANSIENT makes SQLite take its
    // own copy, because v is often a temporary.
    sqlite3_bind_text(FStmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // The reset is needed before the next row, since SQLite refuses bindings on a stepped statement.
  // It keeps the old values, so a column left out of a chain would repeat the previous row's.
  void Row() {
    if (sqlite3_step(FStmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
    sqlite3_reset(FStmt);
  }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
};

// A catalogue of the size of a large installation, consistent: every reference resolves.
inline void Generate(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db, ReadFile(SourceDir() / "db" / "schema.sql"));
  // One transaction for all rows; otherwise each INSERT would commit, and sync to disk, on its
  // own.
  Exec(db, "BEGIN");
  // The fixed seed repeats the same sequence on each run. All draws share this engine, so a draw
  // added or removed shifts the random values after it.
  std::mt19937 rng(4711);
  auto R = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string text60 = "Wie häufig wurde in den letzten dreißig Tagen konsumiert, Frage ";

  {
    TInserter k(db, "INSERT INTO Kataloge VALUES (?,?,?,?,?,?,?,'2017-01-01 00:00:00',NULL)");
    for (int i = 1; i <= kKataloge; ++i)
      k.Int(1, i)
          .Text(2, "Katalog " + std::to_string(i))
          .Text(3, std::to_string(i))
          .Int(4, i)
          .Int(5, 16777215)
          .Int(6, i % 5 == 0)
          .Int(7, i % 5)
          .Row();
    TInserter c(db, "INSERT INTO KatalogKapitel VALUES (?,?,?,?)");
    for (int i = 1; i <= kKapitel; ++i)
      c.Int(1, i)
          .Text(2, "Kapitel " + std::to_string(i))
          .Text(3, std::to_string(i))
          .Int(4, i)
          .Row();
    TInserter t(db, "INSERT INTO KatalogThemen VALUES (?,?,?,?,?)");
    // Every tenth topic gets 1 in its last column, 200 of 2000. The question loop tests the same
    // rule with thema[q] % 10 == 0, so both must agree.
    for (int i = 1; i <= kThemen; ++i)
      t.Int(1, i)
          .Text(2, "Thema " + std::to_string(i))
          .Text(3, std::to_string(i))
          .Int(4, i)
          .Int(5, i % 10 == 0)
          .Row();
    TInserter p(db, "INSERT INTO KatalogAntwortPakete VALUES (?,?)");
    // The answers below point at these packages with i % 50 + 1, which stays within 1 to 50.
    for (int i = 1; i <= 50; ++i) p.Int(1, i).Text(2, "Paket " + std::to_string(i)).Row();
    TInserter a(
        db,
        "INSERT INTO KatalogAntwortTypen (ID, Bezeichnung, BasisTyp, UnterTyp, SQLFeldName, "
        "OptionalerWert, OptionaleBezeichnung, AnzahlNachKommaStellen) VALUES (?,?,?,?,?,?,?,0)");
    const char* basis[] = {"Auswahl definierter Antworten",
                           "Zahl",
                           "Text",
                           "Individuell über Abhängigkeiten",
                           "Summe",
                           "Bedingung",
                           "Datenbank",
                           "Mehrzeiliger Freitext"};
    // The IDs 1 to 8 are the values typ[q] takes, so the order of basis decides which type a
    // question gets.
    for (int i = 1; i <= 8; ++i)
      a.Int(1, i)
          .Text(2, basis[i - 1])
          .Text(3, basis[i - 1])
          .Text(4, i == 5 ? "Summe aller Werte" : "")
          .Text(5, i == 7 ? "Geschlecht" : "")
          .Text(6, i == 4 ? "98|99" : "")
          .Text(7, i == 4 ? "sonstige|keine Angabe" : "")
          .Row();
  }
  // Types by question: 60 % selection, then the others.
  std::vector<int> typ(kFragen + 1);
  // One element more than there are questions, so that the ID is the index; element 0 stays
  // unused.
  std::vector<int> thema(kFragen + 1);
  std::vector<bool> master(kFragen + 1);
  for (int q = 1; q <= kFragen; ++q) {
    // The limits are cumulative: r = 85 fails r < 83 and passes r < 88, giving type 5. Types 2 and
    // 3 together get 18 %, about 324 of the 1800 questions in catalogue 1 that are not masters;
    // ErgaenzePatienten takes 200 of them.
    const int r = R(0, 99);
    typ[q] = r < 60   ? 1
             : r < 70 ? 2
             : r < 78 ? 3
             : r < 83 ? 4
             : r < 88 ? 5
             : r < 93 ? 6
             : r < 97 ? 7
                      : 8;
    thema[q] = (q - 1) / 10 + 1;                          // ten questions per topic
    // The first master is question 91: 90 / 10 + 1 is topic 10, and 90 % 10 is 0. The next is 191,
    // so there are 200.
    master[q] = (q - 1) % 10 == 0 && thema[q] % 10 == 0;  // first question of a repeatable topic
    if (master[q]) typ[q] = 1;
  }
  {
    TInserter f(db,
                "INSERT INTO KatalogFragen VALUES (?,?,?,?,?,?,?,?,?,?,?,'',0,0,0,0,?,?,?,0,0,?,"
                "'2017-01-01 00:00:00',NULL)");
    // The ten questions of a topic go to ten different catalogues and chapters: question 137 lands
    // in catalogue 7, chapter 137, topic 14. Masters have (q - 1) % 10 == 0 and so all fall into
    // catalogue 1.
    for (int q = 1; q <= kFragen; ++q) {
      std::string exp = "V" + std::to_string(q);
      // In topic 10 (questions 91 to 100) this marks 93, 96 and 99, giving for example V93##.
      if (thema[q] % 10 == 0 && !master[q] && q % 3 == 0) exp += "##";
      f.Int(1, q)
          .Int(2, (q - 1) % kKataloge + 1)
          .Int(3, (q - 1) % kKapitel + 1)
          .Int(4, thema[q])
          .Int(5, typ[q])
          .Text(6, std::to_string(q))
          .Text(7, text60 + std::to_string(q))
          .Text(8, "Hinweis zur Frage " + std::to_string(q))
          .Int(9, q)
          .Text(10, exp)
          .Text(11, typ[q] == 1 ? "99 - keine Angabe" : "")
          .Int(12, q % 7 == 0)
          .Int(13, q % 50 == 0 ? q / 50 : 0)
          .Text(14, "Beginn, Verlauf, Ende")
          .Int(15, master[q])
          .Row();
    }
    TInserter a(db, "INSERT INTO KatalogAntworten VALUES (?,?,?,?,?,?,?)");
    for (int i = 1; i <= kAntworten; ++i)
      a.Int(1, i)
          .Text(2, std::to_string(i % 20))
          .Text(3, "Antwort " + std::to_string(i))
          .Text(4, "Berichtswesen " + std::to_string(i))
          .Int(5, i % 50 + 1)
          .Text(6, i % 4 == 0 ? std::to_string(i % 9) : "")
          .Text(7, i % 4 == 0 ? "individuell" : "")
          .Row();
    // Ten links per question: masters first, so that every master offers answers.
    TInserter l(db, "INSERT INTO KatalogFragenAntworten VALUES (?,?,?,?,?)");
    for (int i = 1; i <= kLinks; ++i) {
      // Links 1 to 10 belong to question 1, 11 to 20 to question 2, and link 200000 to question
      // 20000. The catalogue column repeats the formula used for the question, so link and
      // question name the same one.
      const int q = (i - 1) / 10 + 1;
      l.Int(1, i)
          .Int(2, q)
          .Int(3, R(1, kAntworten))
          .Int(4, (q - 1) % kKataloge + 1)
          .Real(5, i % 3 == 0 ? 0 : R(1, 20))
          .Row();
    }
    TInserter r(db, "INSERT INTO KatalogFragenAbhaengigkeiten VALUES (?,?,?,?,?,'und','=','1',0)");
    // Both question IDs are drawn from 1 to kFragen and therefore exist. Chained calls are
    // evaluated left to right, which keeps the order of the draws fixed.
    for (int i = 1; i <= kRegeln; ++i)
      r.Int(1, i).Int(2, R(1, kFragen)).Int(3, R(1, kFragen)).Int(4, R(1, 3)).Int(5, R(1, 5)).Row();
    TInserter d(db, "INSERT INTO KatalogAntwortenAbhaengigkeiten VALUES (?,?,?,?)");
    for (int i = 1; i <= kAbhaengigkeiten; ++i)
      d.Int(1, i).Int(2, R(1, kFragen)).Int(3, R(1, kFragen)).Real(4, 1).Row();
    TInserter b(db, "INSERT INTO KatalogFragenBedingungen VALUES (?,?,?,'=','1')");
    for (int i = 1; i <= kBedingungen; ++i)
      b.Int(1, i).Int(2, R(1, kFragen)).Int(3, R(1, kFragen)).Row();
    TInserter alt(db, "INSERT INTO KatalogAlternativFragen VALUES (?,?,?,?,?,?)");
    for (int i = 1; i <= kAlternativen; ++i)
      alt.Int(1, i)
          .Int(2, R(1, kFragen))
          .Int(3, 1)
          .Text(4, std::to_string(i))
          .Text(5, "Alternative " + std::to_string(i))
          .Text(6, "ALT" + std::to_string(i))
          .Row();
    TInserter fr(db, "INSERT INTO KatalogFreigaben VALUES (?,?,'Sonderrecht','Demo')");
    // Two rows per catalogue: rows 1 and 11 both belong to catalogue 1.
    for (int i = 1; i <= 20; ++i) fr.Int(1, i).Int(2, (i - 1) % kKataloge + 1).Row();
    // A table name cannot be a bound parameter, so it is joined into the SQL. Both tables get the
    // same 500 rows.
    for (const char* t : {"faDatenbankFelder", "KatamneseDatenbankFelder"}) {
      TInserter df(db,
                   std::string("INSERT INTO ") + t +
                       " (ID, Tabelle, Bereich, UnterBereich, FeldName, FeldAlias, Bezeichnung, "
                       "IstMSSQL, Datentyp) VALUES (?,'MSPPP',?,?,?,?,?,1,2)");
      for (int i = 1; i <= kFelder; ++i)
        df.Int(1, i)
            .Text(2, "Bereich " + std::to_string(i % 10))
            .Text(3, "Unter " + std::to_string(i % 7))
            .Text(4, "Feld" + std::to_string(i))
            .Text(5, "Alias" + std::to_string(i))
            .Text(6, "Bezeichnung " + std::to_string(i))
            .Row();
    }
  }
  // The inserters went out of scope above and finalized their statements; sqlite3_close would
  // refuse to close the connection while one was still open.
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// Client 1 selecting every catalogue, its facility's federal state, 100 patients with master
// rows and 200 stored answers each.
inline void ErgaenzePatienten(const fs::path& AFile) {
  sqlite3* db = nullptr;
  sqlite3_open(AFile.c_str(), &db);
  Exec(db, "BEGIN");
  Exec(db,
       "INSERT INTO MxVarLog (MandantID, AnzeigeName, Verband, TypDeb) VALUES (1, 'Klinik', "
       "'Verband', 3)");
  // Adds a row per catalogue, with its ID as text for the key, all under the client 1 inserted
  // above.
  Exec(db,
       "INSERT INTO VyqParameter (Sektion, Schluessel, Wert, MandantID) "
       "SELECT 'KatalogeAuswahl', CAST(ID AS TEXT), 'True', 1 FROM Kataloge");
  // The facility's answer to question 137 is the value of one of its options.
  Exec(db,
       "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) "
       "SELECT -1, 137, 1, A.Wert FROM KatalogFragenAntworten FA JOIN KatalogAntworten A ON "
       "A.ID = FA.AntwortID WHERE FA.FrageID = 137 ORDER BY FA.ID LIMIT 1");
  // Removes the twenty rows Generate wrote to this table.
  Exec(db, "DELETE FROM KatalogFreigaben");
  // The recursive query counts from 1 to 100, one patient per number; even IDs get 'W', odd ones
  // 'M'.
  Exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
       "INSERT INTO MSPPP (ID, AktenZ1, GEBOREN, AUFNAHME, GESCHLECHT, PLZ, Datei) "
       "SELECT i, 'A' || i, '1980-05-01', '2026-02-01', CASE WHEN i % 2 = 0 THEN 'W' ELSE 'M' "
       "END, '10115', '' FROM n");
  // 200 answers per patient to number and text questions of catalogue 1.
  Exec(db,
       "WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 100), "
       "f(q) AS (SELECT ID FROM KatalogFragen WHERE KatalogID = 1 AND AntwortTypID IN (2, 3) "
       "ORDER BY ID LIMIT 200) "
       "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) "
       "SELECT i, q, 1, CAST((i + q) % 20 AS TEXT) FROM p, f");
  Exec(db, "COMMIT");
  // Runs after the rows are in, so that the statistics SQLite's query planner uses describe the
  // filled tables.
  Exec(db, "ANALYZE");
  sqlite3_close(db);
}

}  // namespace Qvz::Bench
