/*
 * Specialises the rule loader for one table by overriding just the query and the column names; row
 * conversion, storage and Items() come from TCustomFragenAbhaengigkeiten.
 */
#pragma once
// The visibility-rule list over table KatalogFragenAbhaengigkeiten.
#include "questionnaire/catalogue/questions/CustomFragenAbhaengigkeiten.h"

namespace Qvz::Models::FragenAbhaengigkeiten {

class TFragenAbhaengigkeiten final
    : public CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten {
 public:
  TFragenAbhaengigkeiten(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                         std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::FragenAbhaengigkeiten
