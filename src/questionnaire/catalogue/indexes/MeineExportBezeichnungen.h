#pragma once
// The questions behind each export designation.
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::MeineExportBezeichnungen {

class TMeineExportBezeichnungen final : public CustomKDSListe::TSimpleKDSListe {
 public:
  TMeineExportBezeichnungen(TKDSStammdaten* AOwner, const CustomFragen::TCustomFragen& AFragen);
  // Upper-cased, trimmed export designation -> the question IDs, joined by CR LF.
  const CustomKDSListe::TOrderedDictionary<std::string, std::string>& Items() const {
    return FExportBezeichnungen;
  }

 private:
  void LadeListe();

  CustomKDSListe::TOrderedDictionary<std::string, std::string> FExportBezeichnungen;
  const CustomFragen::TCustomFragen& FFragen;
};

}  // namespace Qvz::Models::MeineExportBezeichnungen
