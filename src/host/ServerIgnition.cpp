/*
 * Keeps the one REST engine of the process in a static pointer and fills the resource registry.
 * CreateEngine mounts the engine at "/rest" and its application at "/default", handing over the
 * list from ResourcePatterns. Engine() answers null before CreateEngine has succeeded and again
 * after DestroyEngine.
 */
#include "host/ServerIgnition.h"

#include <mutex>

#include "host/SystemEinstellungen.h"
#include "host/Verbindungstest.h"
#include "questionnaire/resources/QuestionnaireRegistration.h"
#include "resources/Registration.h"

namespace Qvz::Server::Ignition {

std::unique_ptr<Rest::TMARSEngine> TServerEngine::FEngine;

const std::vector<std::string>& ResourcePatterns() {
  // Built on the first call; later calls get a reference to the same list, which lives until the
  // process ends.
  static const std::vector<std::string> patterns = {
      "Qvz.Models.Benutzer.*",
      "Qvz.Models.VerteilerListe.*",
      "Qvz.Models.AppBenutzer.*",
      "Qvz.Models.Termin.*",
      "Qvz.Models.TeilnehmerAnTermin.*",
      "Qvz.Models.TerminTeilnehmer.*",
      "Qvz.Models.KapitelListe.*",
      "Qvz.Models.TerminArt.*",
      "Qvz.Models.KapitelApp.*",
      "Qvz.Models.VerteilerListenHabenBenutzer.*",
      "Qvz.Models.Antwort.*",
      "Qvz.Models.SystemEinstellungen.*",
      "Qvz.Models.TerminTeilnehmerDokuArten.*",
      "Qvz.Models.TerminArtDokuArten.*",
      "Qvz.Models.KatalogeInfo.*",
      "Qvz.Models.UnterschriftBild.*",
      "Qvz.Models.ZeitWerte.*",
      "Qvz.Models.MonatsTermine.*",
      "Qvz.Models.Verbindungstest.*",
      "Qvz.Models.TerminTeilnehmerPatient.*",
      "Qvz.Models.VyqParameter.*",
      "Qvz.Models.Kennzahlen.*",
      "Qvz.Models.KennzahlenDaten.*",
      "Qvz.Models.PushUnterschrift.*",
      "Qvz.Models.PushBericht.*",
      "Qvz.Models.PushBild.*",
      "Qvz.Models.AppGeraete.*",
      "Qvz.Models.PushFreigabe.*",
  };
  return patterns;
}

void RegisterResources() {
  static std::once_flag once;
  // Concurrent callers wait here until the first one is through. An exception leaves the flag
  // unset, so the next call runs the registrations again.
  std::call_once(once, [] {
    Models::Verbindungstest::TVerbindungstest::Register();
    Models::SystemEinstellungen::TSystemEinstellungen::Register();
    Questionnaire::RegisterQuestionnaireResources();
    Resources::RegisterResources();
  });
}

void TServerEngine::CreateEngine(Rest::TEngineParameters parameters) {
  FEngine = std::make_unique<Rest::TMARSEngine>("DefaultEngine", "/rest", std::move(parameters));
  try {
    FEngine->AddApplication("DefaultApp", "/default", ResourcePatterns());
  } catch (...) {
    // Without the reset, Engine() would go on handing out an engine that has no application.
    FEngine.reset();
    throw;
  }
}

void TServerEngine::DestroyEngine() { FEngine.reset(); }

}  // namespace Qvz::Server::Ignition
