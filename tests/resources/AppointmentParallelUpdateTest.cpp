// Two apps change one appointment at the same moment: each decision (full update or notes
// appended) and its write are one step, so no app's notes are lost and the change time never
// goes backwards.
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <thread>

#include "AppointmentSeed.h"
#include "resources/appointments/DBTermin.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

constexpr int Pairs = 30;

// Appointments 1 to 30 changed on the server at 12:00:00, 31 to 90 at 12:00:10.
const std::string ParallelSeed = std::string(AppointmentTypesSeed) + R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90)
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, TerminArtID, GeaendertAm)
  SELECT i, '2024-03-05 10:00:00', '2024-03-05 11:00:00', 'Gruppe', 'Server', 'Raum 1', 1,
         CASE WHEN i <= 30 THEN '2024-03-04 12:00:00' ELSE '2024-03-04 12:00:10' END FROM n;
)";

struct TEdit {
  std::string GeaendertAm;  // the app's change time
  std::string Bemerkung;
};

std::string Info(int id, const TEdit& edit) {
  return nlohmann::json{{"ID", id},
                        {"GeaendertAm", edit.GeaendertAm},
                        {"Bemerkung", edit.Bemerkung},
                        {"DatVon", "05.03.2024 10:00"},
                        {"DatBis", "05.03.2024 11:00"},
                        {"Betreff", "Gruppe"},
                        {"Ort", "Raum 1"},
                        {"GeaendertVon", "102"}}
      .dump();
}

// Both edits of a pair sent at once; the replies in the order of the edits.
std::array<THttpResult, 2> SendTogether(TTestServer& server, int id, const TEdit& a,
                                        const TEdit& b) {
  std::array<THttpResult, 2> replies;
  std::latch start(2);
  auto send = [&](int k, const TEdit& edit) {
    const std::string info = Info(id, edit);
    start.arrive_and_wait();
    replies[k] = server.PutForm("/rest/default/Termin", {{"TerminInfo", info}}, AdminAuth());
  };
  std::thread first(send, 0, std::cref(a));
  std::thread second(send, 1, std::cref(b));
  first.join();
  second.join();
  return replies;
}

bool Appended(const THttpResult& r) {
  return r.Body.find("aktueller ist. Die Gruppen Dokumentation wurde angeh") != std::string::npos;
}

struct TCase {
  const char* Name;
  int FirstID;
  TEdit A, B;
  bool KeepsA, KeepsB;      // notes that must survive either order
  std::string GeaendertAm;  // the stored change time afterwards
  // Notes reported as appended stay (a later full update replaces them by its own).
  bool AppendedStay;
};

TEST(TerminParallelUpdate, EveryDecisionAndItsWriteAreOneStep) {
  TTestServer server(ParallelSeed);
  const std::vector<TCase> cases = {
      {"two outdated edits",
       31,
       {"04.03.2024 12:00:01", "App eins"},
       {"04.03.2024 12:00:02", "App zwei"},
       true,
       true,
       "2024-03-04 12:00:10",
       true},
      {"a newer and an older full update",
       1,
       {"04.03.2024 12:00:05", "Neuer"},
       {"04.03.2024 12:00:03", "Aelter"},
       true,
       false,
       "2024-03-04 12:00:05",
       true},
      {"a full update beside an append",
       61,
       {"04.03.2024 12:00:20", "Voll"},
       {"04.03.2024 12:00:01", "Anhang"},
       true,
       false,
       "2024-03-04 12:00:20",
       false},
  };
  for (const auto& c : cases) {
    int lost = 0, backwards = 0, wrongReply = 0;
    for (int id = c.FirstID; id < c.FirstID + Pairs; ++id) {
      const auto replies = SendTogether(server, id, c.A, c.B);
      for (const auto& r : replies) ASSERT_EQ(r.Status, 200) << c.Name << ": " << r.Body;
      const auto row = server.Home().Rows(
          "SELECT Bemerkung, GeaendertAm || '' FROM Termine WHERE ID = " + std::to_string(id))[0];
      const bool hasA = row[0].find(c.A.Bemerkung) != std::string::npos;
      const bool hasB = row[0].find(c.B.Bemerkung) != std::string::npos;
      if ((c.KeepsA && !hasA) || (c.KeepsB && !hasB)) ++lost;
      if (row[1] != c.GeaendertAm) ++backwards;
      for (int k = 0; k < 2; ++k)
        if (c.AppendedStay && Appended(replies[k]) && !(k == 0 ? hasA : hasB)) ++wrongReply;
    }
    EXPECT_EQ(lost, 0) << c.Name;
    EXPECT_EQ(backwards, 0) << c.Name;
    EXPECT_EQ(wrongReply, 0) << c.Name;
  }
}

// The row is read in the update's write transaction; SQL Server locks it until the write.
TEST(TerminParallelUpdate, TheRowIsReadForAWrite) {
  const std::string columns =
      "Select ID, Ort, Betreff, Bemerkung, DatVon, DatBis, ErfasstVon, Color, TerminArtID, "
      "GeaendertAm FROM ";
  const Data::TDialect sqlServer(Data::TDialectKind::SqlServer);
  EXPECT_EQ(Models::TDBTermin::LoadSQL(sqlServer, true),
            columns + "Termine WITH (UPDLOCK, HOLDLOCK) WHERE ID = :ID");
  EXPECT_EQ(Models::TDBTermin::LoadSQL(sqlServer, false), columns + "Termine WHERE ID = :ID");
  EXPECT_EQ(Models::TDBTermin::LoadSQL(Data::TDialect(Data::TDialectKind::SQLite), true),
            columns + "Termine WHERE ID = :ID");
}

}  // namespace
}  // namespace Qvz::Testing
