// The formula result stored after a full update: the type's formula over the figures of the
// appointment, with the formula language's own rules.
#include <gtest/gtest.h>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Appointment 1 (type 1, 90 minutes, quantity 4): clients 3 attended and 1 cancelled, staff
// 2 attended and 1 absent, 1 facility attended; its type's KTL code N is 90 minutes.
// Appointment 2 is an absence (type 2), 3 has the KTL code J (type 11), 4 no KTL link.
const std::string FormulaSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, TerminArtID, MengenerfassungMenge, GeaendertAm, FormelErgebnis) VALUES
  (1, '2024-03-05 10:00:00', '2024-03-05 11:30:00', 'Gruppe', '', '', 1, 4, '2024-03-01 00:00:00', 0),
  (2, '2024-03-05 08:00:00', '2024-03-05 16:00:00', 'Urlaub', '', '', 2, 0, '2024-03-01 00:00:00', 0),
  (3, '2024-03-05 10:00:00', '2024-03-05 10:15:00', 'Telefon', '', '', 11, 0, '2024-03-01 00:00:00', 0),
  (4, '2024-03-05 10:00:00', '2024-03-05 10:50:00', 'Gruppe', '', '', 10, 0, '2024-03-01 00:00:00', 0);
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID) VALUES
  (1, 1, 1, 1), (1, 2, 1, 1), (1, 3, 1, 1), (1, 4, 1, 2),
  (1, 101, 2, 1), (1, 102, 2, 1), (1, 103, 2, 3), (1, 5, 3, 1);
INSERT INTO M0KTLsAnTerminarten (TerminartID, ZeitCode) VALUES (1, 'N'), (11, 'J');
)";

// Formulas evaluate to -1 never; a result of -1 means the earlier result was kept.
constexpr double Kept = -1;

nlohmann::json Info(int id) {
  return {{"ID", id},
          {"GeaendertAm", "06.03.2024 00:00:00"},
          {"Bemerkung", ""},
          {"DatVon", id == 1 ? "05.03.2024 10:00" : "05.03.2024 08:00"},
          {"DatBis", id == 1 ? "05.03.2024 11:30" : "05.03.2024 16:00"},
          {"Betreff", "Termin"},
          {"Ort", ""},
          {"GeaendertVon", "101"}};
}

struct TFormelFall {
  int TerminID;
  int TerminArtID;
  std::string Formel;
  double Ergebnis;
};

double Store(TTestServer& server, const TFormelFall& c) {
  server.Home().Exec("UPDATE m0TerminArten SET Formel = '" + c.Formel + "' WHERE ID = " +
                     std::to_string(c.TerminArtID) + "; UPDATE Termine SET FormelErgebnis = -1;");
  const auto r = server.PutForm("/rest/default/Termin", {{"TerminInfo", Info(c.TerminID).dump()}},
                                AdminAuth());
  EXPECT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(nlohmann::json::parse(r.Body).at(0).at("FehlermeldungServer"), "") << r.Body;
  return std::stod(server.Home().Rows("SELECT FormelErgebnis FROM Termine WHERE ID = " +
                                      std::to_string(c.TerminID))[0][0]);
}

TEST(TerminFormel, FormulasOverTheFiguresOfTheAppointment) {
  TTestServer server(FormulaSeed);
  const std::vector<TFormelFall> cases = {
      {1, 1, "TeilgenommeneAufenthalte", 3},
      {1, 1, "AbgesagteAufenthalte", 1},
      {1, 1, "NichtErschieneneAufenthalte", 0},
      {1, 1, "TeilgenommeneBenutzer", 2},
      {1, 1, "NichtErschieneneBenutzer", 1},
      {1, 1, "AbgesagteBenutzer", 0},
      {1, 1, "TeilgenommeneEinrichtungen", 1},
      {1, 1, "AbgesagteEinrichtungen+NichtErschieneneEinrichtungen", 0},
      {1, 1, "TerminDauer", 90},
      {1, 1, "Menge*2", 8},
      {1, 1, "Mitarbeiter1+Mitarbeiter2", 2},
      {1, 1, "KTLZeit", 90},
      {1, 1, "IIF(TeilgenommeneAufenthalte>AbgesagteAufenthalte,TerminDauer,0)", 90},
      // The language splits at the leftmost operator: 3-(1-1).
      {1, 1, "TeilgenommeneAufenthalte-AbgesagteAufenthalte-TeilgenommeneEinrichtungen", 3},
      {1, 1, "TerminDauer+TeilgenommeneAufenthalte*2", 96},
      // Division by zero and a text formula give 0.
      {1, 1, "TeilgenommeneAufenthalte/NichtErschieneneAufenthalte", 0},
      {1, 1, "NichtErschieneneAufenthalte/NichtErschieneneAufenthalte", 0},
      {1, 1, "\"Text\"", 0},
      // An absence has no duration; NULL reads as 0.
      {2, 2, "TerminDauer+1", 1},
      {3, 11, "KTLZeit", 0},
      {4, 10, "KTLZeit+5", 5},
      // The update moved it to 08:00 to 16:00.
      {4, 10, "TerminDauer", 480},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Store(server, c), c.Ergebnis) << c.Formel;
  EXPECT_EQ(server.Home().LogText().find("Formel"), std::string::npos) << server.Home().LogText();
}

TEST(TerminFormel, WithoutAFormulaTheResultIsNotTouched) {
  TTestServer server(FormulaSeed);
  EXPECT_DOUBLE_EQ(Store(server, {1, 1, "", 0}), Kept);
}

TEST(TerminFormel, AFormulaThatFailsKeepsTheEarlierResultAndIsLogged) {
  TTestServer server(FormulaSeed);
  EXPECT_DOUBLE_EQ(Store(server, {1, 1, "(TerminDauer", 0}), Kept);
  const auto log = server.Home().LogText();
  EXPECT_NE(log.find("Formel des Termins 1 nicht berechnet: "), std::string::npos) << log;
  // The appointment itself was updated.
  EXPECT_EQ(server.Home().Rows("SELECT Betreff FROM Termine WHERE ID = 1")[0][0], "Termin");
}

}  // namespace
}  // namespace Qvz::Testing
