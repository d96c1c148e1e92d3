// Helper of bench/appointments.sh: "plain DBFILE USERID VON BIS RUNS" runs the statement of
// the appointment list on the SQLite driver the server uses, reads every value of every row,
// and prints the median and 90th percentile time of one run (the reference of the route).
// "throughput DBFILE USERID VON BIS THREADS SECONDS" runs the same statement on THREADS
// threads in one process, each with its own session, and prints the runs per second.
// "interleaved DBFILE USERID VON BIS RUNS ROUTEPORT EMPTYPORT PATH TOKEN" takes turns, RUNS
// times: one run of the statement, one request of PATH to the server on ROUTEPORT, one to the
// empty handler on EMPTYPORT, each on a connection of its own; it prints the three medians and
// the ratio route / (statement + empty handler). Taking turns request by request, the three
// share whatever speed the machine has at the moment.
#include <Poco/Data/RecordSet.h>
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/Session.h>
#include <Poco/Data/Statement.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "KeepAliveClient.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/sqlite/SQLiteSession.h"

namespace {

const char* const kSql =
    "Select T.ID, T.DatVon, T.DatBis, T.Betreff, T.Ort, T.ErfasstVon, T.GeaendertVon, "
    "T.Color, T.ErfasstAm, T.GeaendertAm, T.Bemerkung, T.TerminArtID, TA.Prioritaet, "
    "T.Dienstbuch, TA.Text As TerminArtBemerkung FROM Termine T "
    "INNER JOIN m0Terminarten TA ON TA.ID = T.TerminArtID "
    "INNER JOIN TerminTeilnehmer TT ON TT.TerminID = T.id "
    "WHERE T.DatVon >= ? and T.DatVon <= ? and TT.TeilnehmerID = ? and TT.TeilnehmerArt = ? "
    "and TA.AbwArt = 2 ";

// One run of the statement, every value of every row read as text.
std::size_t RunPlain(Poco::Data::Session& session, const std::string& von, const std::string& bis,
                     int user, std::size_t& rows) {
  using namespace Poco::Data::Keywords;
  Poco::Data::Statement st(session);
  int art = 2;
  st << kSql, bind(von), bind(bis), bind(user), bind(art);
  st.execute();
  Poco::Data::RecordSet rs(st);
  std::size_t chars = 0;
  rows = rs.rowCount();
  for (std::size_t r = 0; r < rs.rowCount(); ++r)
    for (std::size_t c = 0; c < rs.columnCount(); ++c)
      if (!rs.isNull(c, r)) chars += rs.value(c, r).convert<std::string>().size();
  return chars;
}

// The page cache the server gives its sessions, so that the reference reads as it does.
void SetUpLikeTheServer(Poco::Data::Session& session) {
  using namespace Poco::Data::Keywords;
  session << "PRAGMA cache_size = -" + std::to_string(Qvz::Data::SessionCacheKiB), now;
}

int Throughput(char** argv) {
  const std::string db = argv[2], von = argv[4], bis = argv[5];
  const int user = std::stoi(argv[3]), threads = std::stoi(argv[6]), seconds = std::stoi(argv[7]);
  std::atomic<long> runs{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      Poco::Data::Session session("SQLite", db);
      SetUpLikeTheServer(session);
      while (!stop.load()) {
        std::size_t rows = 0;
        RunPlain(session, von, bis, user, rows);
        ++runs;
      }
    });
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (auto& t : pool) t.join();
  std::printf("plain statement on %d threads: %.0f runs/s\n", threads,
              static_cast<double>(runs.load()) / seconds);
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double TimeMs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int Interleaved(char** argv) {
  const std::string db = argv[2], von = argv[4], bis = argv[5];
  const int user = std::stoi(argv[3]), runs = std::stoi(argv[6]);
  Poco::Data::Session session("SQLite", db);
  SetUpLikeTheServer(session);
  const std::string auth = std::string("Authorization: Bearer ") + argv[10] + "\r\n";
  Qvz::Bench::TKeepAliveClient route(std::stoi(argv[7]), argv[9], auth);
  Qvz::Bench::TKeepAliveClient empty(std::stoi(argv[8]), argv[9], auth);
  if (const std::string status = route.Get(); status.find(" 200 ") == std::string::npos) {
    std::cerr << "route answers " << status << "\n";
    return 1;
  }
  std::vector<double> plainMs, routeMs, emptyMs;
  std::size_t rows = 0;
  for (int i = 0; i < runs; ++i) {
    plainMs.push_back(TimeMs([&] { RunPlain(session, von, bis, user, rows); }));
    routeMs.push_back(TimeMs([&] { route.Get(); }));
    emptyMs.push_back(TimeMs([&] { empty.Get(); }));
  }
  const double plain = Median(plainMs), r = Median(routeMs), e = Median(emptyMs);
  std::printf(
      "interleaved, %d turns: plain statement %.3f ms, route %.3f ms, empty handler %.3f ms: "
      "route / (plain statement + empty handler) %.2f\n",
      runs, plain, r, e, r / (plain + e));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // SQLite configured as the server configures it (no memory statistics under one mutex).
  Qvz::Data::RegisterConnectors();
  if (argc == 8 && std::string(argv[1]) == "throughput") return Throughput(argv);
  if (argc == 11 && std::string(argv[1]) == "interleaved") return Interleaved(argv);
  if (argc != 7 || std::string(argv[1]) != "plain") {
    std::cerr << "usage: bench_appointments plain DBFILE USERID VON BIS RUNS\n"
                 "  VON, BIS as stored: \"2024-03-01 00:00:00\"\n";
    return 2;
  }
  using namespace Poco::Data::Keywords;
  Poco::Data::Session session("SQLite", argv[2]);
  SetUpLikeTheServer(session);
  const int user = std::stoi(argv[3]);
  const std::string von = argv[4], bis = argv[5];
  const int runs = std::stoi(argv[6]);
  const std::string sql = kSql;
  std::vector<double> ms;
  std::size_t rows = 0, chars = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    chars += RunPlain(session, von, bis, user, rows);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::vector<double> qms;
  {
    // The same through the server's query class (binding, typed fields, regional texts).
    std::shared_ptr<Qvz::Data::TADOConnection> c(
        Qvz::Data::OpenConnection({"SQLite", argv[2], Qvz::Data::TDialectKind::SQLite}).release());
    Qvz::Data::TQvzADOQuery q(c);
    std::string marked = sql;
    for (const char* name : {":ZeitraumVon", ":ZeitraumBis", ":UserID", ":TeilnehmerArt"})
      marked.replace(marked.find('?'), 1, name);
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      q.SetSQL(marked);
      q.ParamByName("ZeitraumVon").SetString(von);
      q.ParamByName("ZeitraumBis").SetString(bis);
      q.ParamByName("UserID").SetInteger(user);
      q.ParamByName("TeilnehmerArt").SetInteger(2);
      q.Open();
      for (; !q.Eof(); q.Next())
        for (std::size_t f = 0; f < q.FieldCount(); ++f) chars += q.Fields(f).AsString().size();
      qms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    std::sort(qms.begin(), qms.end());
  }
  std::printf("query class: median %.3f ms, p90 %.3f ms\n", qms[qms.size() / 2],
              qms[qms.size() * 9 / 10]);
  std::printf("plain statement: %zu rows, %d runs, median %.3f ms, p90 %.3f ms (%zu chars)\n", rows,
              runs, ms[ms.size() / 2], ms[ms.size() * 9 / 10], chars);
  return 0;
}
