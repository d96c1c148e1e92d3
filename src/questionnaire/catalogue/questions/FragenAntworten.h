/*
 * Adds the query to the inherited loader of question-answer links; the DefineFeldNamen override
 * sets nothing, because that loader keeps no column names in members.
 */
#pragma once
// The question-answer link list over table KatalogFragenAntworten.
#include "questionnaire/catalogue/questions/CustomFragenAntworten.h"

namespace Qvz::Models::FragenAntworten {

class TFragenAntworten final : public CustomFragenAntworten::TCustomFragenAntworten {
 public:
  TFragenAntworten(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                   std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::FragenAntworten
