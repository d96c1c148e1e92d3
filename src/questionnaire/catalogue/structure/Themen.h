/*
 * Turns the topic loader into a usable list by overriding its query and column names; records and
 * access to them stay in the base.
 */
#pragma once
// The topic list over table KatalogThemen.
#include "questionnaire/catalogue/structure/CustomThemen.h"

namespace Qvz::Models::Themen {

class TThemen final : public CustomThemen::TCustomThemen {
 public:
  TThemen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
          std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::Themen
