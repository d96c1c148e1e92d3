#pragma once
// The master question of each topic.
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::MasterFragen {

class TMasterFragen final : public CustomKDSListe::TSimpleKDSListe {
 public:
  TMasterFragen(TKDSStammdaten* AOwner, const CustomFragen::TCustomFragen& AFragen);
  // Decimal topic ID -> decimal ID of its master question (the last one listed).
  const CustomKDSListe::TOrderedDictionary<std::string, std::string>& Items() const {
    return FFragenListe;
  }

 private:
  void LadeListe();

  CustomKDSListe::TOrderedDictionary<std::string, std::string> FFragenListe;
  const CustomFragen::TCustomFragen& FFragen;
};

}  // namespace Qvz::Models::MasterFragen
