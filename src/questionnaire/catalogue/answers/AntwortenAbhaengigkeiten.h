/*
 * Fixes the source rows and the configurable column name for the inherited loading of answer
 * dependencies, and adds no state of its own.
 */
#pragma once
// The answer-dependency list over table KatalogAntwortenAbhaengigkeiten.
#include "questionnaire/catalogue/answers/CustomAntwortenAbhaengigkeiten.h"

namespace Qvz::Models::AntwortenAbhaengigkeiten {

class TAntwortenAbhaengigkeiten final
    : public CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten {
 public:
  TAntwortenAbhaengigkeiten(TKDSStammdaten* AOwner,
                            std::shared_ptr<Data::TADOConnection> AConnection,
                            std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  // Must have run before the inherited LadeListe looks up its columns.
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::AntwortenAbhaengigkeiten
