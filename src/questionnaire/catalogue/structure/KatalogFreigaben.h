/*
 * A concrete release list that adds the query and column names and no data of its own.
 */
#pragma once
// The catalogue-release list over table KatalogFreigaben.
#include "questionnaire/catalogue/structure/CustomKatalogFreigaben.h"

namespace Qvz::Models::KatalogFreigaben {

class TKatalogFreigaben final : public CustomKatalogFreigaben::TCustomKatalogFreigaben {
 public:
  TKatalogFreigaben(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                    std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  // Names the columns that LadeListe looks up for both texts.
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::KatalogFreigaben
