// The chapter list (selections, rebuild, chapter counts) of patients with many variants of a
// repeated block on the large generated catalogue: the block's master question has a dependent
// outside the block with a ">1" rule, which no variant fulfils, so that every count walks all
// variants; and the same with an "=" rule. The reference in the same run is an ordinary patient
// of the same catalogue. Run by hand:
//   cmake -B build/bench -DZARNIP_BENCH=ON -DCMAKE_BUILD_TYPE=Release && cmake --build build/bench
//   build/bench/bench_variants [rounds] [variants ...]      (default: 5 rounds, 1000 and 5000)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KatalogGenerator.h"
#include "RebuildSchritte.h"
#include "base/Settings.h"
#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "questionnaire/resources/AufbauKataloge.h"

namespace {

using namespace Qvz::Bench;
using Qvz::Models::AufbauKataloge::TFragenKataloge;

// First questions of the repeatable topics 10 and 20 (catalogue 1); their dependents 1 and 11
// stand outside any repeatable topic.
constexpr int kMasterGroesser1 = 91, kAbhaengigGroesser1 = 1;
constexpr int kMasterGleich = 191, kAbhaengigGleich = 11;

// A patient with AVarianten stored variants of the master, every one answered "1".
void ErgaenzeVariantenPatient(sqlite3* ADb, int APatientID, int AMaster, int AVarianten) {
  const std::string id = std::to_string(APatientID);
  Exec(ADb, "INSERT INTO MSPPP (ID, AktenZ1, GEBOREN, AUFNAHME, GESCHLECHT, PLZ, Datei) VALUES (" +
                id + ", 'A" + id + "', '1980-05-01', '2026-02-01', 'M', '10115', '')");
  Exec(ADb, "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < " +
                std::to_string(AVarianten) +
                ") INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) "
                "SELECT " +
                id + ", " + std::to_string(AMaster) + ", i, '1' FROM v");
}

struct TFall {
  const char* Name;
  int PatientID;
  int Varianten;
};

}  // namespace

int main(int argc, char** argv) {
  const int runden = argc > 1 ? std::max(1, std::stoi(argv[1])) : 5;
  std::vector<int> groessen;
  for (int i = 2; i < argc; ++i) groessen.push_back(std::stoi(argv[i]));
  if (groessen.empty()) groessen = {1000, 5000};

  const fs::path dir = fs::temp_directory_path() / ("zarnip-variants-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path db = dir / "katalog.db";
  Generate(db);
  ErgaenzePatienten(db);
  std::vector<TFall> faelle{{"ordinary patient (reference)", 1, 1}};
  {
    sqlite3* s = nullptr;
    sqlite3_open(db.c_str(), &s);
    Exec(s, "BEGIN");
    Exec(s, "INSERT INTO KatalogFragenAbhaengigkeiten VALUES (900001, " +
                std::to_string(kAbhaengigGroesser1) + ", " + std::to_string(kMasterGroesser1) +
                ", 1, 1, 'oder', '>1', '2', 0)");
    Exec(s, "INSERT INTO KatalogFragenAbhaengigkeiten VALUES (900002, " +
                std::to_string(kAbhaengigGleich) + ", " + std::to_string(kMasterGleich) +
                ", 1, 1, 'oder', '=', '2', 0)");
    int patient = 1000;
    for (const int v : groessen) {
      ErgaenzeVariantenPatient(s, ++patient, kMasterGroesser1, v);
      faelle.push_back({"\">1\" rule", patient, v});
      ErgaenzeVariantenPatient(s, ++patient, kMasterGleich, v);
      faelle.push_back({"\"=\" rule", patient, v});
    }
    Exec(s, "COMMIT");
    sqlite3_close(s);
  }

  TUmgebung umgebung(dir, db);
  const auto& params = umgebung.Params;
  const auto& stammdaten = umgebung.Stammdaten;
  TFragenKataloge& kataloge = *umgebung.Kataloge;

  // The first build of each patient writes the derived answers; the rounds measure warm ones,
  // taking turns, so that the reference sees the same load of the machine.
  std::vector<std::unique_ptr<Qvz::Moduls::Fragen::TFragenMod>> engines(faelle.size());
  for (std::size_t f = 0; f < faelle.size(); ++f)
    engines[f] = Baue(kataloge, params, stammdaten, faelle[f].PatientID);
  std::vector<std::vector<double>> ms(faelle.size());
  int summe = 0;
  for (int r = 0; r < runden; ++r)
    for (std::size_t f = 0; f < faelle.size(); ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      summe += static_cast<int>(kataloge.GetKapitelIDs(1, 1).size());
      auto neu = Baue(kataloge, params, stammdaten, faelle[f].PatientID);
      summe += Zaehle(*neu);
      const auto t1 = std::chrono::steady_clock::now();
      engines[f] = std::move(neu);
      ms[f].push_back(Ms(t0, t1));
    }
  std::printf("chapter list, medians of %d rounds (checksum %d):\n", runden, summe);
  for (std::size_t f = 0; f < faelle.size(); ++f)
    std::printf("  %-30s %5d variants  %10.2f ms  (%d contexts)\n", faelle[f].Name,
                faelle[f].Varianten, Median(ms[f]), engines[f]->ListOfSortedKontexten().Count());
  engines.clear();
  fs::remove_all(dir);
  return 0;
}
