// The master data in the server's process-wide set-up, as the app meets it over HTTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "questionnaire/KatalogFixture.h"

namespace Qvz::Testing::Katalog {
namespace {

using Models::KDSStammDaten::KDSStammdaten;

// Link 2 points question 1 at answer 99, which has no row, so the load stops there while link 1
// resolves. The steps build on each other: failed request, mended row, wait, second request, stop.
TEST(StammdatenSetup, ADanglingReferenceFailsTheRequestAndTheNextModuleRetries) {
  auto home = std::make_unique<TTestHome>(Grundkatalog() + Frage({.ID = 1, .AntwortTypID = 1}) +
                                          Antwort(1, "1", "ja") + Link(1, 1, 1) + Link(2, 1, 99));
  TTestServer server(std::move(home));
  server.Start();

  const auto first = server.Get("/rest/default/SystemEinstellungen/0", AdminAuth());
  EXPECT_EQ(first.Status, 500);
  EXPECT_NE(first.Body.find("Eintrag nicht gefunden"), std::string::npos) << first.Body;
  auto lines = server.Home().LogLines();
  // The exact count matters: both connections are logged before the load fails, and the failure
  // adds one line that names the step, the column and the missing ID.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Verbindung zur DLL aufgebaut");
  EXPECT_EQ(lines[1], "Verbindung zum SQL-Server aufgebaut");
  EXPECT_EQ(lines[2],
            "Katalogstammdaten konnten nicht geladen werden, Schritt TMeineAuswahlVonAntworten "
            "(KatalogFragenAntworten.AntwortID): EListError: Eintrag nicht gefunden (ID 99)");
  EXPECT_EQ(KDSStammdaten(), nullptr);  // nothing half-loaded is visible

  // The administrator mends the catalogue; the first request after the retry interval sets
  // up again and is served.
  server.Home().Exec(Antwort(99, "2", "nein"));
  // Derived from RetryInterval so that a changed interval needs no edit here; the extra 200 ms
  // keep the request off the boundary.
  std::this_thread::sleep_for(ZarnipAppWebModuleUnit::TProcessSetup::RetryInterval +
                              std::chrono::milliseconds(200));
  const auto second = server.Get("/rest/default/SystemEinstellungen/0", AdminAuth());
  EXPECT_EQ(second.Status, 200);
  EXPECT_EQ(second.Body, "[{\"DataBaseServer\":\"testserver\",\"DataBase\":\"test.db\"}]");
  lines = server.Home().LogLines();
  // One line from each attempt, so the retry ran the whole set-up again and not just the catalogue
  // load.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Verbindung zur DLL aufgebaut"), 2);
  const auto stammdaten = KDSStammdaten();
  ASSERT_NE(stammdaten, nullptr);
  EXPECT_TRUE(stammdaten->Loaded());
  EXPECT_EQ(stammdaten->GueltigAm(), Today());
  // The value "2" belongs to the answer with ID 99, so this text proves that the link which
  // dangled before now resolves.
  EXPECT_EQ(stammdaten->GetAntwortByFrageIDAndWert(1, "2"), "2 - nein");

  // Stopping the server frees the master data.
  server.Stop();
  // Asks the accessor anew, because the local pointer taken above would not change when the server
  // stops.
  EXPECT_EQ(KDSStammdaten(), nullptr);
}

TEST(StammdatenSetup, ImportSourcesComeFromTheSettings) {
  auto home = std::make_unique<TTestHome>(Grundkatalog() + Typ(20, "Datenbank", "Importiert von") +
                                          Frage({.ID = 1, .AntwortTypID = 20}));
  // Has to happen before the move below, which leaves home empty.
  home->Settings.ImportQuellen = {{"D", "DokuSoft (Beispiel GmbH)"}};
  TTestServer server(std::move(home));
  server.Start();
  ASSERT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Status, 200);
  const auto stammdaten = KDSStammdaten();
  ASSERT_NE(stammdaten, nullptr);
  EXPECT_EQ(stammdaten->GetAntwortByFrageIDAndWert(1, "D"), "D - DokuSoft (Beispiel GmbH)");
  // A source missing from the settings is not echoed but shown as no import.
  EXPECT_EQ(stammdaten->GetAntwortByFrageIDAndWert(1, "Q"), "0 - Kein Import");
}

}  // namespace
}  // namespace Qvz::Testing::Katalog
