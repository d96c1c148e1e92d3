// A write lock held by another program (the desktop program, a backup) keeps the app's writes
// waiting; the reads, which the database serves beside the lock, go on meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "data/Query.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

const char* const Seed = R"(
INSERT INTO m0TerminArten (ID, Art, v_text1, AbwArt, Aktiv) VALUES (1, 'E', 'Einzel', 2, 1);
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, TerminArtID, GeaendertAm)
  VALUES (1, '2024-03-05 10:00:00', '2024-03-05 11:00:00', 'Gruppe', '', '', 1, '2024-03-04 12:00:00');
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerStatusID) VALUES (1, 101, 2, 1);
)";

std::string Change(int i) {
  return nlohmann::json{{"ID", 1},
                        {"GeaendertAm", "04.03.2024 12:00:00"},
                        {"Bemerkung", "Notiz " + std::to_string(i)},
                        {"DatVon", "05.03.2024 10:00"},
                        {"DatBis", "05.03.2024 11:00"},
                        {"Betreff", "Gruppe"},
                        {"Ort", ""},
                        {"GeaendertVon", "101"}}
      .dump();
}

TEST(HeldLock, TheAppointmentListIsAnsweredWhileWritesWaitForTheLock) {
  TTestServer server(Seed);
  constexpr auto Held = 10s;
  auto holder = server.Home().Connect("SQLite");
  Data::TQvzADOQuery lock(holder);
  lock.SetSQL("BEGIN IMMEDIATE");
  lock.ExecSQL();
  const auto lockedAt = TClock::now();
  std::thread release([&] {
    std::this_thread::sleep_until(lockedAt + Held);
    lock.SetSQL("COMMIT");
    lock.ExecSQL();
  });

  const auto send = [&](auto request) {
    try {
      return request();
    } catch (const std::exception& e) {
      return THttpResult{0, "", e.what(), {}};
    }
  };
  std::vector<THttpResult> changes(40);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < changes.size(); ++i)
    threads.emplace_back([&, i] {
      changes[i] = send([&] {
        return server.PutForm("/rest/default/Termin", {{"TerminInfo", Change(static_cast<int>(i))}},
                              AdminAuth());
      });
    });
  std::this_thread::sleep_for(1s);  // the changes wait for the lock or for a worker

  const auto asked = TClock::now();
  const auto list = send([&] {
    return server.Get("/rest/default/Termin/101/2024-03-01T00:00:00/2024-03-31T00:00:00",
                      AdminAuth());
  });
  const auto answered = TClock::now();
  EXPECT_EQ(list.Status, 200) << list.Body;
  EXPECT_NE(list.Body.find("Gruppe"), std::string::npos) << list.Body;
  // Far below the time the lock is held, with room for a loaded machine.
  EXPECT_LT(answered - asked, 3s);

  release.join();
  for (auto& t : threads) t.join();
  // Once the lock is gone every change is stored.
  for (const auto& r : changes) {
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_EQ(nlohmann::json::parse(r.Body).at(0).at("GesperrtDurchServer"), "0") << r.Body;
  }
}

}  // namespace
}  // namespace Qvz::Testing
