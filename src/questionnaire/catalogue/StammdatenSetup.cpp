#include "questionnaire/catalogue/StammdatenSetup.h"

#include "base/ProtokollWriter.h"
#include "base/Settings.h"
#include "questionnaire/catalogue/KDSStammDaten.h"

namespace Qvz::Questionnaire {

using Models::KDSStammDaten::TKDSStammdaten;

void ErstelleKDSStammdaten(const std::shared_ptr<Data::TServerConnection>& AConnection,
                           TDateTime AGueltigAm) {
  // Loaded aside and published only when complete: no request ever sees a part of it.
  std::unique_ptr<TKDSStammdaten> stammdaten;
  try {
    if (!AConnection) throw EDatabaseError("Keine Verbindung vorhanden.");
    const auto connection = AConnection->Lease();
    stammdaten = std::make_unique<TKDSStammdaten>(connection, "", AGueltigAm,
                                                  ServerContext()->Settings.ImportQuellen);
    stammdaten->LadeKataloge();
    // The loaded lists read no more; a session kept would hold a replaced file open.
    connection->GiveBackSession();
  } catch (const std::exception& e) {
    // The set-up fails and the next module creation retries; the log says what to mend.
    std::string text = "Katalogstammdaten konnten nicht geladen werden";
    if (stammdaten && !stammdaten->LadeSchritt().empty())
      text += ", Schritt " + stammdaten->LadeSchritt();
    text += ": ";
    if (const auto* q = dynamic_cast<const Exception*>(&e)) text += q->ClassName() + ": ";
    text += e.what();
    if (const auto* f = dynamic_cast<const Models::CustomKDSListe::EEintragNichtGefunden*>(&e))
      text += " (ID " + f->Key() + ")";
    try {
      Protokoll(text);
    } catch (...) {
      // The load error is what the request must report, not a failing log.
    }
    throw;
  }
  Models::KDSStammDaten::SetKDSStammdaten(std::move(stammdaten));
}

void FreigebenKDSStammdaten() { Models::KDSStammDaten::SetKDSStammdaten(nullptr); }

}  // namespace Qvz::Questionnaire
