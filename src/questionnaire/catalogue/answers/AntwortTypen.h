/*
 * Ties the general answer-type list to its table through two overrides, which the constructor's
 * call to Initialisiere relies on.
 */
#pragma once
// The answer-type list over table KatalogAntwortTypen.
#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"

namespace Qvz::Models::AntwortTypen {

// Being final, it has no subclass whose overrides would come too late for that call.
class TAntwortTypen final : public CustomAntwortTypen::TCustomAntwortTypen {
 public:
  TAntwortTypen(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::AntwortTypen
