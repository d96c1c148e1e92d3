/*
 * Adds only a query and column names to its base, which holds the records; being final, it has no
 * subclass whose overrides the constructor could miss.
 */
#pragma once
// The catalogue list over table Kataloge.
#include "questionnaire/catalogue/structure/CustomKataloge.h"

namespace Qvz::Models::Kataloge {

class TKataloge final : public CustomKataloge::TCustomKataloge {
 public:
  TKataloge(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
            std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::Kataloge
