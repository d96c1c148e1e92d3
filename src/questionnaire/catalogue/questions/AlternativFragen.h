/*
 * Names the table and the export column for the loader in TCustomAlternativFragen; row conversion,
 * storage and access through Items() are inherited.
 */
#pragma once
// The alternative-question list over table KatalogAlternativFragen.
#include "questionnaire/catalogue/questions/CustomAlternativFragen.h"

namespace Qvz::Models::AlternativFragen {

class TAlternativFragen final : public CustomAlternativFragen::TCustomAlternativFragen {
 public:
  TAlternativFragen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                    std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::AlternativFragen
