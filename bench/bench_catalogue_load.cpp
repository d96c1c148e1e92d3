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

#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"

namespace {

namespace fs = std::filesystem;
using Qvz::Models::KDSStammDaten::TKDSStammdaten;

constexpr int kKataloge = 10, kKapitel = 200, kThemen = 2000, kFragen = 20000;
constexpr int kAntworten = 100000, kLinks = 200000, kRegeln = 30000, kAbhaengigkeiten = 5000;
constexpr int kBedingungen = 2000, kAlternativen = 2000, kFelder = 500;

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

fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path(); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error(msg);
  }
}

// Fills a prepared INSERT row by row inside one transaction.
class TInserter {
 public:
  TInserter(sqlite3* db, const std::string& sql) : FDb(db) {
    sqlite3_prepare_v2(db, sql.c_str(), -1, &FStmt, nullptr);
  }
  ~TInserter() { sqlite3_finalize(FStmt); }
  TInserter& Int(int i, long long v) {
    sqlite3_bind_int64(FStmt, i, v);
    return *this;
  }
  TInserter& Real(int i, double v) {
    sqlite3_bind_double(FStmt, i, v);
    return *this;
  }
  TInserter& Text(int i, const std::string& v) {
    sqlite3_bind_text(FStmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  void Row() {
    if (sqlite3_step(FStmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
    sqlite3_reset(FStmt);
  }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
};

// A catalogue of the size of a large installation, consistent: every reference resolves.
void Generate(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db, ReadFile(SourceDir() / "db" / "schema.sql"));
  Exec(db, "BEGIN");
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
    for (int i = 1; i <= kThemen; ++i)
      t.Int(1, i)
          .Text(2, "Thema " + std::to_string(i))
          .Text(3, std::to_string(i))
          .Int(4, i)
          .Int(5, i % 10 == 0)
          .Row();
    TInserter p(db, "INSERT INTO KatalogAntwortPakete VALUES (?,?)");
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
  std::vector<int> thema(kFragen + 1);
  std::vector<bool> master(kFragen + 1);
  for (int q = 1; q <= kFragen; ++q) {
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
    master[q] = (q - 1) % 10 == 0 && thema[q] % 10 == 0;  // first question of a repeatable topic
    if (master[q]) typ[q] = 1;
  }
  {
    TInserter f(db,
                "INSERT INTO KatalogFragen VALUES (?,?,?,?,?,?,?,?,?,?,?,'',0,0,0,0,?,?,?,0,0,?,"
                "'2017-01-01 00:00:00',NULL)");
    for (int q = 1; q <= kFragen; ++q) {
      std::string exp = "V" + std::to_string(q);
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
      const int q = (i - 1) / 10 + 1;
      l.Int(1, i)
          .Int(2, q)
          .Int(3, R(1, kAntworten))
          .Int(4, (q - 1) % kKataloge + 1)
          .Real(5, i % 3 == 0 ? 0 : R(1, 20))
          .Row();
    }
    TInserter r(db, "INSERT INTO KatalogFragenAbhaengigkeiten VALUES (?,?,?,?,?,'und','=','1',0)");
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
    for (int i = 1; i <= 20; ++i) fr.Int(1, i).Int(2, (i - 1) % kKataloge + 1).Row();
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
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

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
