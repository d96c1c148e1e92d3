// The rebuild of a patient's engine as the chapter list does it, in process, on the large
// generated catalogue with 100 patients: the chapter and catalogue selections, the build, the
// chapter counts, and freeing the engine it replaces. Run by hand:
//   build/bench/bench_rebuild [rounds]        medians over rounds of 100 patients
//   build/bench/bench_rebuild statements      count and time of every SQL statement, one round
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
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
using Qvz::Moduls::Fragen::TFragenMod;

// Patient IDs run from 1 to this number. The engine vector has one slot more, so an ID is its own
// index and slot 0 stays null.
constexpr int kPatienten = 100;

// Sums over the whole traced round; the report divides both fields by the number of patients.
struct TStatement {
  long Anzahl = 0;
  double Ms = 0;
};
// Keyed by the SQL text with its placeholders unexpanded, so runs that differ only in bound values
// share one entry.
std::map<std::string, TStatement> gStatements;

// SQLite calls this when a statement finishes, with the statement handle and a pointer to its run
// time in nanoseconds: 2,500,000 adds 2.5 ms.
int Profil(unsigned, void*, void* AStmt, void* ANanos) {
  auto& s = gStatements[sqlite3_sql(static_cast<sqlite3_stmt*>(AStmt))];
  ++s.Anzahl;
  s.Ms += static_cast<double>(*static_cast<sqlite3_int64*>(ANanos)) / 1e6;
  return 0;
}

// A trace belongs to one connection, so the server's connection and that of every engine each need
// this call.
void Verfolge(Qvz::Data::TADOConnection& AConnection) {
  sqlite3_trace_v2(AConnection.SQLiteHandle(), SQLITE_TRACE_PROFILE, Profil, nullptr);
}

void VerfolgeEngine(TFragenMod& AEngine) { Verfolge(*AEngine.Connection()); }

}  // namespace

int main(int argc, char** argv) {
  const bool statements = argc > 1 && std::string(argv[1]) == "statements";
  // The word "statements" must be ruled out first, because std::stoi throws on text without a
  // number. Zero or a negative count becomes one round.
  const int runden = argc > 1 && !statements ? std::max(1, std::stoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("zarnip-rebuild-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path db = dir / "katalog.db";
  Generate(db);
  ErgaenzePatienten(db);
  TUmgebung umgebung(dir, db);
  const auto& params = umgebung.Params;
  const auto& stammdaten = umgebung.Stammdaten;
  const auto& serverConnection = umgebung.ServerConnection;
  TFragenKataloge& kataloge = *umgebung.Kataloge;

  // The first build of each patient writes the derived answers; the rounds measure warm ones.
  std::vector<std::unique_ptr<TFragenMod>> engines(kPatienten + 1);
  for (int p = 1; p <= kPatienten; ++p) engines[p] = Baue(kataloge, params, stammdaten, p);

  if (statements) {
    // Tracing starts only after the first builds, so their statements stay out of the sums.
    Verfolge(*serverConnection);
    for (int p = 1; p <= kPatienten; ++p) {
      // The result is dropped here; the call is made so that its statements are counted as part of
      // the rebuild.
      kataloge.GetKapitelIDs(1, 1);
      engines[p] = Baue(kataloge, params, stammdaten, p, VerfolgeEngine);
    }
    // The map is ordered by SQL text, so its entries are copied to a vector to be sorted by time,
    // slowest first.
    std::vector<std::pair<std::string, TStatement>> liste(gStatements.begin(), gStatements.end());
    std::sort(liste.begin(), liste.end(),
              [](const auto& a, const auto& b) { return a.second.Ms > b.second.Ms; });
    double gesamt = 0;
    for (const auto& [sql, s] : liste) gesamt += s.Ms;
    const TFragenMod& e = *engines[1];
    std::size_t regeln = 0, links = 0;
    for (const auto& k : e.ListOfSortedKontexten()) {
      regeln += k->Abhaengigkeiten.size();
      links += k->AbhaengendeFrageRecords.size();
    }
    std::printf("patient 1: %d contexts, %zu placeholders, %zu rules and %zu master links\n",
                e.ListOfSortedKontexten().Count(),
                e.ListOfFrageKontexten().size() -
                    static_cast<std::size_t>(e.ListOfSortedKontexten().Count()),
                regeln, links);
    // A total of 250 ms over the 100 patients prints as 2.50 ms.
    std::printf("SQL per rebuild: %.2f ms\n", gesamt / kPatienten);
    for (const auto& [sql, s] : liste)
      std::printf("%9.3f ms %8.1f runs  %.160s\n", s.Ms / kPatienten,
                  static_cast<double>(s.Anzahl) / kPatienten, sql.c_str());
  } else {
    std::vector<double> bau, zaehlen, freigeben;
    int summe = 0;
    for (int r = 0; r < runden; ++r)
      for (int p = 1; p <= kPatienten; ++p) {
        const auto t0 = std::chrono::steady_clock::now();
        // The sizes and counts go into a printed checksum, so the measured results are really
        // used.
        summe += static_cast<int>(kataloge.GetKapitelIDs(1, 1).size());
        auto neu = Baue(kataloge, params, stammdaten, p);
        const auto t1 = std::chrono::steady_clock::now();
        summe += Zaehle(*neu);
        const auto t2 = std::chrono::steady_clock::now();
        // The old engine lives until this assignment destroys it, so t2 to t3 times the freeing
        // alone and the build runs with both in memory.
        engines[p] = std::move(neu);
        const auto t3 = std::chrono::steady_clock::now();
        bau.push_back(Ms(t0, t1));
        zaehlen.push_back(Ms(t1, t2));
        freigeben.push_back(Ms(t2, t3));
      }
    std::printf(
        "%d rebuilds, medians: selections and build %.2f ms, chapter counts %.2f ms, freeing the "
        "old engine "
        "%.2f ms (checksum %d)\n",
        runden * kPatienten, Median(bau), Median(zaehlen), Median(freigeben), summe);
  }
  // Engines hold database connections, so they are released before their directory is deleted.
  engines.clear();
  fs::remove_all(dir);
  return 0;
}
