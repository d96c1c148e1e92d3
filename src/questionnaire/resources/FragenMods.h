#pragma once
// The process-wide questionnaire engines of the patients.
#include <chrono>
#include <cstddef>
#include <memory>

#include "questionnaire/engine/Fragen.h"
#include "questionnaire/resources/EngineRegistry.h"

namespace Qvz::Moduls::Fragen {

using TFragenMods = TEngineRegistry<TFragenMod>;

// Null before the set-up created them and after they were freed.
std::shared_ptr<TFragenMods> FragenMods();
// The engines; throws when the set-up has not created them.
std::shared_ptr<TFragenMods> EingerichteteFragenMods();
// Engines idle for AIdle are freed by a sweeper; at most AMaxEngines live at once.
void ErstelleFragenMods(std::chrono::minutes AIdle, std::size_t AMaxEngines);
// Frees every engine with its connection; requests still running keep theirs until they end.
void FreigebenFragenMods();

// The German message of a chapter or answer request for a patient without an engine.
inline constexpr const char* KeinFragebogenGeladen =
    "Für diesen Patienten ist kein Fragebogen geladen (die Kapitelliste wurde noch nicht oder "
    "nicht erfolgreich abgerufen, oder der Fragebogen wurde wegen Inaktivität freigegeben). "
    "Bitte die Kapitelliste neu laden.";

}  // namespace Qvz::Moduls::Fragen
