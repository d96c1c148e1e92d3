// Helper of bench/questionnaire.sh: "generate FILE" writes the large generated catalogue with
// client 1 selecting every catalogue, its facility's federal state, 100 patients with master
// rows and 200 stored answers each.
#include <iostream>
#include <string>

#include "KatalogGenerator.h"

namespace {

using namespace Qvz::Bench;

void Ergaenze(const fs::path& AFile) {
  sqlite3* db = nullptr;
  sqlite3_open(AFile.c_str(), &db);
  Exec(db, "BEGIN");
  Exec(db,
       "INSERT INTO MxVarLog (MandantID, AnzeigeName, Verband, TypDeb) VALUES (1, 'Klinik', "
       "'Verband', 3)");
  Exec(db,
       "INSERT INTO VyqParameter (Sektion, Schluessel, Wert, MandantID) "
       "SELECT 'KatalogeAuswahl', CAST(ID AS TEXT), 'True', 1 FROM Kataloge");
  // The facility's answer to question 137 is the value of one of its options.
  Exec(db,
       "INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) "
       "SELECT -1, 137, 1, A.Wert FROM KatalogFragenAntworten FA JOIN KatalogAntworten A ON "
       "A.ID = FA.AntwortID WHERE FA.FrageID = 137 ORDER BY FA.ID LIMIT 1");
  Exec(db, "DELETE FROM KatalogFreigaben");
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
  Exec(db, "ANALYZE");
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "generate") {
    Generate(argv[2]);
    Ergaenze(argv[2]);
    return 0;
  }
  std::cerr << "usage: bench_questionnaire generate FILE\n";
  return 2;
}
