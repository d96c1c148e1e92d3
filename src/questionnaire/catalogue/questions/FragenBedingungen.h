/*
 * Ties the condition loader to one table; the overrides provide query and column names, while
 * TCustomFragenBedingungen builds and keeps the records.
 */
#pragma once
// The condition list over table KatalogFragenBedingungen.
#include "questionnaire/catalogue/questions/CustomFragenBedingungen.h"

namespace Qvz::Models::FragenBedingungen {

class TFragenBedingungen final : public CustomFragenBedingungen::TCustomFragenBedingungen {
 public:
  TFragenBedingungen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                     std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::FragenBedingungen
