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

// What the build does for a patient without stored answers, every catalogue active: a context
// per question in display order, filed under its chapter, each dependent linked with every
// variant of its masters. Then every context's rules are evaluated once; with AWeitergabe a
// changed visibility is passed on to the dependents at once, as the engine does.
std::unique_ptr<TFragenMod> BaueEngine(bool AWeitergabe) {
  auto e = std::make_unique<TFragenMod>(Params(), gStammdaten);
  std::string liste = ",";
  for (int k = 1; k <= kKataloge; ++k) liste += std::to_string(k) + ",";
  e->SetKatalogIDListe(liste);
  for (const auto* f : e->FragenInAnzeigeReihenfolge())
    e->RegistriereFrageKontext(e->ErstelleFrageKontext(*f, 1));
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
  for (const auto& k : e->ListOfSortedKontexten()) {
    if (k->Abhaengigkeiten.empty()) continue;
    if (AWeitergabe)
      k->WerteAlleAbhaengigkeitenAus();
    else if (const auto sichtbar = k->WerteEinzelneAbhaengigkeitAus())
      k->SetSichtbar(*sichtbar);
  }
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
    auto e = BaueEngine(state.range(0) != 0);
    benchmark::DoNotOptimize(e.get());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
// Argument 1: with the changes passed on.
BENCHMARK(BM_EngineAufbau)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        FTimes[r.run_name.function_name + r.run_name.args] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double load = FTimes["BM_LadeKataloge"];
    for (const char* art : {"/0", "/1"}) {
      const double engine = FTimes[std::string("BM_EngineAufbau") + art];
      if (load > 0 && engine > 0)
        std::printf("engine%s %.1f ms, master data load %.1f ms, ratio %.3f\n", art, engine, load,
                    engine / load);
    }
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
  // Memory: the heap in use grows by this much per live engine.
  {
    constexpr int kEngines = 5;
    malloc_trim(0);
    const double before = HeapMB();
    std::vector<std::unique_ptr<TFragenMod>> engines;
    for (int i = 0; i < kEngines; ++i) engines.push_back(BaueEngine(true));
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

  // Machine speed drifts, so the figures are also taken in rounds, right after each other.
  {
    constexpr int kRunden = 21;
    std::vector<double> loads, einmal, weiter, r0, r1;
    const auto Ms = [](auto a, auto b) {
      return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (int i = 0; i < kRunden; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      auto s = Lade();
      const auto t1 = std::chrono::steady_clock::now();
      auto e0 = BaueEngine(false);
      const auto t2 = std::chrono::steady_clock::now();
      e0.reset();
      const auto t3 = std::chrono::steady_clock::now();
      auto e1 = BaueEngine(true);
      const auto t4 = std::chrono::steady_clock::now();
      loads.push_back(Ms(t0, t1));
      einmal.push_back(Ms(t1, t2));
      weiter.push_back(Ms(t3, t4));
      r0.push_back(einmal.back() / loads.back());
      r1.push_back(weiter.back() / loads.back());
    }
    std::printf(
        "%d rounds, medians: master data load %.1f ms; engine, rules once %.1f ms (ratio %.3f); "
        "engine, changes passed on %.1f ms (ratio %.3f)\n",
        kRunden, Median(loads), Median(einmal), Median(r0), Median(weiter), Median(r1));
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
