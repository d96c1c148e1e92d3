/*
 * Supplies the general answer list with its query and column names: the two overrides provide the
 * dataset and the names that the inherited LadeListe reads while loading.
 */
#pragma once
// The answer list over table KatalogAntworten.
#include "questionnaire/catalogue/answers/CustomAntworten.h"

namespace Qvz::Models::Antworten {

class TAntworten final : public CustomAntworten::TCustomAntworten {
 public:
  TAntworten(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
             std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::Antworten
