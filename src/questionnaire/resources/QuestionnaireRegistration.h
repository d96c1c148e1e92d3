#pragma once

namespace Qvz::Questionnaire {

// Registers the questionnaire resources with the registry.
void RegisterQuestionnaireResources();

}  // namespace Qvz::Questionnaire
