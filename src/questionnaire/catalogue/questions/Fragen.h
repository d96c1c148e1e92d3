/*
 * Fixes the table and the variable column names for TCustomFragen, which converts the rows, owns
 * the questions and gives access to them.
 */
#pragma once
// The question list over table KatalogFragen.
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::Fragen {

class TFragen final : public CustomFragen::TCustomFragen {
 public:
  TFragen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
          std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::Fragen
