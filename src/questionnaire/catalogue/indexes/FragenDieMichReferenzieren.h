#pragma once
// The questions that refer to each reference-info ID.
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::FragenDieMichReferenzieren {

class TFragenDieMichReferenzieren final : public CustomKDSListe::TSimpleKDSListe {
 public:
  TFragenDieMichReferenzieren(TKDSStammdaten* AOwner, const CustomFragen::TCustomFragen& AFragen);
  // Decimal ReferenzInfoID -> the question IDs, joined by CR LF.
  const CustomKDSListe::TOrderedDictionary<std::string, std::string>& Items() const {
    return FFragenReferenzen;
  }

 private:
  void LadeListe();

  CustomKDSListe::TOrderedDictionary<std::string, std::string> FFragenReferenzen;
  const CustomFragen::TCustomFragen& FFragen;
};

}  // namespace Qvz::Models::FragenDieMichReferenzieren
