/*
 * Ties the general answer-package list to one database table by overriding two hooks, one for the
 * query and one for the column name.
 */
#pragma once
// The answer-package list over table KatalogAntwortPakete.
#include "questionnaire/catalogue/answers/CustomAntwortPakete.h"

namespace Qvz::Models::AntwortPakete {

class TAntwortPakete final : public CustomAntwortPakete::TCustomAntwortPakete {
 public:
  TAntwortPakete(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                 std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  // Ownership of the query passes to the caller.
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::AntwortPakete
