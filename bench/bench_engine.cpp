// A patient's questionnaire engine over the large generated catalogue: a context for every
// question of every catalogue, filed in display order and under its chapter, the dependents
// linked with their masters, and every visibility rule evaluated once. Beside it, in the same
// run, the master data load of the same catalogue, and the memory one engine holds. Run by hand:
//   cmake -B build/bench -DZARNIP_BENCH=ON -DCMAKE_BUILD_TYPE=Release && cmake --build build/bench
//   build/bench/bench_engine
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KatalogGenerator.h"
#include "base/Settings.h"
#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "questionnaire/engine/Fragen.h"

namespace {

using namespace Qvz::Bench;
using Qvz::Models::KDSStammDaten::TKDSStammdaten;
using Qvz::Moduls::Fragen::TFragenMod;

fs::path gDatabase;
double HeapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }
std::shared_ptr<const TKDSStammdaten> gStammdaten;

Qvz::Data::TConnectionParams Params() {
  return {"SQLite", gDatabase.string(), Qvz::Data::TDialectKind::SQLite};
}

std::unique_ptr<TKDSStammdaten> Lade() {
  auto s = std::make_unique<TKDSStammdaten>(Qvz::Data::OpenConnection(Params()), "", Qvz::Today());
  s->LadeKataloge();
  return s;
}

// What the build does with the contexts of a patient without stored answers, every catalogue
// active.
double gPhase[4];
std::unique_ptr<TFragenMod> BaueEngine() {
  auto T = [] { return std::chrono::steady_clock::now(); };
  auto t0 = T();
  auto e = std::make_unique<TFragenMod>(Params(), gStammdaten);
  std::string liste = ",";
  for (int k = 1; k <= kKataloge; ++k) liste += std::to_string(k) + ",";
  e->SetKatalogIDListe(liste);
  auto fr = e->FragenInAnzeigeReihenfolge();
  auto t1 = T();
  for (const auto* f : fr)
    e->RegistriereFrageKontext(e->ErstelleFrageKontext(*f, 1));
  auto t2 = T();
  const auto& index = gStammdaten->FragenVonDenenIchAbhaenge().Items();
  for (const auto& k : e->ListOfSortedKontexten()) {
    if (!k->IstAbhaengig) continue;
    const auto* regeln = index.Find(k->FrageID());
    if (!regeln) continue;
    for (const auto* r : *regeln) {
      k->Abhaengigkeiten.push_back(r);
      for (int v = 1;; ++v) {
        auto* m = e->FindeKontext(r->VorgabeFrageID(), v);
        if (!m) break;
        k->AbhaengendeFrageRecords.push_back(m);
        m->AbhaengigeFrageRecords.push_back(k.get());
      }
    }
  }
  auto t3 = T();
  {
    static bool once = false;
    if (!once) {
      once = true;
      auto a = T();
      std::size_t n = 0;
      for (int r = 0; r < 3; ++r)
        for (int q = 1; q <= 20000; ++q) n += e->FindeKontext(q, 1) != nullptr;
      auto b = T();
      std::printf("60000 lookups %.1f ms (%zu)\n", std::chrono::duration<double, std::milli>(b - a).count(), n);
    }
  }
  t3 = T();
  for (const auto& k : e->ListOfSortedKontexten())
    if (!k->Abhaengigkeiten.empty()) k->WerteAlleAbhaengigkeitenAus();
  auto t4 = T();
  gPhase[0] += std::chrono::duration<double, std::milli>(t1 - t0).count();
  gPhase[1] += std::chrono::duration<double, std::milli>(t2 - t1).count();
  gPhase[2] += std::chrono::duration<double, std::milli>(t3 - t2).count();
  gPhase[3] += std::chrono::duration<double, std::milli>(t4 - t3).count();
  return e;
}

void BM_LadeKataloge(benchmark::State& state) {
  for (auto _ : state) {
    auto s = Lade();
    benchmark::DoNotOptimize(s.get());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LadeKataloge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EngineAufbau(benchmark::State& state) {
  for (auto _ : state) {
    auto e = BaueEngine();
    benchmark::DoNotOptimize(e.get());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EngineAufbau)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        FTimes[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double load = FTimes["BM_LadeKataloge"];
    const double engine = FTimes["BM_EngineAufbau"];
    if (load > 0 && engine > 0)
      std::printf("engine %.1f ms, master data load %.1f ms, ratio %.3f\n", engine, load,
                  engine / load);
  }

 private:
  std::map<std::string, double> FTimes;
};



double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = fs::temp_directory_path() / ("zarnip-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  gDatabase = dir / "katalog.db";
  Generate(gDatabase);
  Qvz::Data::RegisterConnectors();
  // The engine logs cycles of rules into the server directory.
  auto context = std::make_shared<Qvz::TServerContext>();
  context->Home = dir;
  Qvz::SetServerContext(context);
  gStammdaten = Lade();
  if (getenv("PROFIL")) { for (int i = 0; i < 40; ++i) BaueEngine(); return 0; }
  if (getenv("MEM")) {
    malloc_trim(0);
    double h0 = HeapMB();
    auto e = std::make_unique<TFragenMod>(Params(), gStammdaten);
    e->SetKatalogIDListe(",1,2,3,4,5,6,7,8,9,10,");
    auto fr = e->FragenInAnzeigeReihenfolge();
    double h1 = HeapMB();
    for (const auto* f : fr) { auto k = e->ErstelleFrageKontext(*f, 1); e->ListOfSortedKontexten().AddSorted(std::move(k)); }
    double h2 = HeapMB();
    for (const auto& k : e->ListOfSortedKontexten()) e->OrdneFrageKapitelZu(*k);
    double h3 = HeapMB();
    std::printf("order %.2f contexts %.2f chapters %.2f MB\n", h1-h0, h2-h1, h3-h2);
    return 0;
  }

  // Memory: the heap in use grows by this much per live engine.
  {
    constexpr int kEngines = 5;
    malloc_trim(0);
    const double before = HeapMB();
    std::vector<std::unique_ptr<TFragenMod>> engines;
    for (int i = 0; i < kEngines; ++i) engines.push_back(BaueEngine());
    const double after = HeapMB();
    std::size_t kontexte = engines.front()->ListOfSortedKontexten().Count(), links = 0;
    for (const auto& k : engines.front()->ListOfSortedKontexten())
      links += k->AbhaengendeFrageRecords.size();
    std::printf("%zu contexts, %zu master links per engine; heap %.1f MB per engine (%d live)\n",
                kontexte, links, (after - before) / kEngines, kEngines);
  }
  const std::string log = ReadFile(dir / Qvz::LogFileName);
  std::printf("cycle guard log lines after 5 builds: %zu\n",
              static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')));

  // Machine speed drifts, so the two are also taken in pairs, right after each other.
  {
    constexpr int kPaare = 21;
    std::vector<double> loads, engines, ratios;
    for (int i = 0; i < kPaare; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      auto s = Lade();
      const auto t1 = std::chrono::steady_clock::now();
      auto e = BaueEngine();
      const auto t2 = std::chrono::steady_clock::now();
      const double load = std::chrono::duration<double, std::milli>(t1 - t0).count();
      const double engine = std::chrono::duration<double, std::milli>(t2 - t1).count();
      loads.push_back(load);
      engines.push_back(engine);
      ratios.push_back(engine / load);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("phases: order %.1f, contexts %.1f, links %.1f, eval %.1f ms\n", gPhase[0] / (kPaare + 5), gPhase[1] / (kPaare + 5), gPhase[2] / (kPaare + 5), gPhase[3] / (kPaare + 5));
    std::printf(
        "paired, %d rounds: engine %.1f ms, master data load %.1f ms (medians); ratio median "
        "%.3f, quartiles %.3f to %.3f\n",
        kPaare, Median(engines), Median(loads), Median(ratios), ratios[kPaare / 4],
        ratios[kPaare - 1 - kPaare / 4]);
  }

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
  gStammdaten.reset();
  fs::remove_all(dir);
  return 0;
}
