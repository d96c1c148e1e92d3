// Start-up load of a large generated catalogue (LadeKataloge) beside a plain SQLite scan of
// the same fifteen tables with the same statements, in the same run. Run by hand:
//   cmake -B build/bench -DZARNIP_BENCH=ON -DCMAKE_BUILD_TYPE=Release && cmake --build build/bench
//   build/bench/bench_catalogue_load
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/Session.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KatalogGenerator.h"
#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"

namespace {

namespace fs = std::filesystem;
using namespace Qvz::Bench;
using Qvz::Models::KDSStammDaten::TKDSStammdaten;

// The statements the catalogue lists run.
const std::vector<std::string> kStatements = {
    "Select * from Kataloge",
    "Select * from KatalogKapitel ",
    "Select * from KatalogThemen ",
    "Select * from KatalogAntwortPakete ",
    "Select * from KatalogFragen",
    "Select * from KatalogAntworten ",
    "Select * from KatalogAlternativFragen ",
    "Select * from KatalogFragenAbhaengigkeiten ",
    "Select * from KatalogAntwortenAbhaengigkeiten ",
    "Select * from KatalogAntwortTypen ",
    "Select * from KatalogFragenAntworten ",
    "Select * from KatalogFragenBedingungen ",
    "Select * from faDatenbankFelder order by Bereich, Unterbereich, Bezeichnung",
    "Select * from KatamneseDatenbankFelder order by Bereich, Unterbereich, Bezeichnung",
    "Select * from KatalogFreigaben "};

// Resident set size now, in MB.
double ResidentMB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

fs::path gDatabase;

std::unique_ptr<TKDSStammdaten> Lade() {
  auto s = std::make_unique<TKDSStammdaten>(
      Qvz::Data::OpenConnection({"SQLite", gDatabase.string(), Qvz::Data::TDialectKind::SQLite}),
      "", Qvz::Today());
  s->LadeKataloge();
  return s;
}

void BM_LadeKataloge(benchmark::State& state) {
  for (auto _ : state) {
    auto s = Lade();
    benchmark::DoNotOptimize(s.get());
    // Freeing it is the shutdown's work, not the load's.
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LadeKataloge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Reads every column of every row of the same statements through the SQLite API.
std::size_t PlainScan() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(gDatabase.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::size_t sum = 0;
  for (const auto& sql : kStatements) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < cols; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER:
            sum += static_cast<std::size_t>(sqlite3_column_int64(st, c));
            break;
          case SQLITE_FLOAT:
            sum += static_cast<std::size_t>(sqlite3_column_double(st, c));
            break;
          case SQLITE_TEXT: {
            const auto* t = sqlite3_column_text(st, c);
            std::string copy(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, c));
            sum += copy.size();
            break;
          }
          default:
            break;
        }
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return sum;
}

void BM_PlainScan(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainScan());
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The query class alone reading the same statements as the lists do (unidirectional, every
// row): what of the load is the data layer's.
void BM_QueryClassOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<Qvz::Data::TADOConnection> c =
        Qvz::Data::OpenConnection({"SQLite", gDatabase.string(), Qvz::Data::TDialectKind::SQLite});
    for (const auto& sql : kStatements) {
      Qvz::Data::TQvzADOQuery q(c);
      q.SetSQL(sql);
      q.SetUnidirectional(true);
      q.Open();
      while (!q.Eof()) q.Next();
      benchmark::DoNotOptimize(q.RecordCount());
    }
  }
}
BENCHMARK(BM_QueryClassOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the ratio of the two figures after the usual table.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // One figure per benchmark: the median when repeated, else the single run.
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        FTimes[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double load = FTimes["BM_LadeKataloge"];
    const double scan = FTimes["BM_PlainScan"];
    const double query = FTimes["BM_QueryClassOnly"];
    if (load > 0 && scan > 0)
      std::printf("load %.1f ms, plain scan %.1f ms, ratio %.2f\n", load, scan, load / scan);
    if (load > 0 && query > 0 && scan > 0)
      std::printf(
          "of the load: query class %.1f ms (%.2f x scan), catalogue code %.1f ms (%.2f x scan)\n",
          query, query / scan, load - query, (load - query) / scan);
  }

 private:
  std::map<std::string, double> FTimes;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = fs::temp_directory_path() / ("zarnip-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  gDatabase = dir / "katalog.db";
  Generate(gDatabase);
  Qvz::Data::RegisterConnectors();

  // Memory of one loaded master data, measured before the benchmarks repeat the load.
  const double before = ResidentMB();
  {
    auto s = Lade();
    std::printf("loaded: %zu questions, %zu answers, %zu links, %zu rules\n",
                s->Fragen().Items().Count(), s->Antworten().Items().Count(),
                s->FragenAntworten().Items().Count(), s->FragenAbhaengigkeiten().Items().Count());
    const double loaded = ResidentMB();
    malloc_trim(0);  // what stays once the freed query rows go back to the system
    std::printf("resident: %.1f MB before, %.1f MB loaded, %.1f MB held after trim, peak %.1f MB\n",
                before, loaded, ResidentMB(), PeakMB());
  }

  // The machine's speed drifts over seconds, so the ratio is also taken in pairs: a scan and
  // a load right after each other, many times; the median of the pairs' ratios.
  {
    constexpr int kPaare = 21;
    std::vector<double> loads, scans, ratios;
    for (int i = 0; i < kPaare; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(PlainScan());
      const auto t1 = std::chrono::steady_clock::now();
      auto s = Lade();
      const auto t2 = std::chrono::steady_clock::now();
      s.reset();
      const double scan = std::chrono::duration<double, std::milli>(t1 - t0).count();
      const double load = std::chrono::duration<double, std::milli>(t2 - t1).count();
      scans.push_back(scan);
      loads.push_back(load);
      ratios.push_back(load / scan);
    }
    const auto Median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "paired, %d rounds: load %.1f ms, plain scan %.1f ms (medians); ratio median %.2f, "
        "quartiles %.2f to %.2f\n",
        kPaare, Median(loads), Median(scans), Median(ratios), ratios[kPaare / 4],
        ratios[kPaare - 1 - kPaare / 4]);
  }

  // The same figures by Google Benchmark: repeated runs, interleaved, compared by median.
  // Flags given on the command line come later and win.
  std::vector<char*> args{argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=5",
                            "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true"};
  for (auto& d : defaults) args.push_back(d.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(dir);
  return 0;
}
