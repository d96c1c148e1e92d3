#pragma once
// The conditions of questions whose answer is derived, table KatalogFragenBedingungen.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomFragenBedingungen {

class TFrageBedingung {
 public:
  const std::string& VergleichsOperator() const { return fVergleichsOperator; }
  int ID() const { return FID; }
  // The question that receives the conditional answer.
  int FrageID() const { return fFrageID; }
  // The question whose answer is tested.
  int VorgabeFrageID() const { return fVorgabeFrageID; }
  const std::string& Antwort() const { return fAntwort; }

 private:
  friend class TCustomFragenBedingungen;
  std::string fVergleichsOperator;
  int FID = 0;
  int fFrageID = 0;
  int fVorgabeFrageID = 0;
  std::string fAntwort;
};

class TCustomFragenBedingungen : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TFrageBedingung>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fVergleichsOperatorFld;
  std::string fVorgabeFrageIDFld;

 private:
  CustomKDSListe::TItemDictionary<TFrageBedingung> fItems;
};

}  // namespace Qvz::Models::CustomFragenBedingungen
