#pragma once
// The chapter list over table KatalogKapitel (same short name as the chapter item).
#include "questionnaire/catalogue/structure/CustomKapitel.h"

namespace Qvz::Models::Kapitel {

class TKapitel final : public CustomKapitel::TCustomKapitel {
 public:
  TKapitel(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
           std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::Kapitel
