/*
 * Gathers the Register calls of the questionnaire resources in one place; a new resource needs its
 * own call here, since including its header alone registers no route.
 */
#include "questionnaire/resources/QuestionnaireRegistration.h"

#include "questionnaire/resources/Antwort.h"
#include "questionnaire/resources/KapitelApp.h"
#include "questionnaire/resources/KapitelListe.h"
#include "questionnaire/resources/KatalogeInfo.h"

namespace Qvz::Questionnaire {

void RegisterQuestionnaireResources() {
  Models::KapitelListe::TKapitelListe::Register();
  Models::KapitelApp::TKapitelApp::Register();
  Models::Antwort::TAntwort::Register();
  Models::KatalogeInfo::TKatalogeInfo::Register();
}

}  // namespace Qvz::Questionnaire
