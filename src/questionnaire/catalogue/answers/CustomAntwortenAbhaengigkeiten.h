#pragma once
// The answer dependencies (summands of sums, sources of individual answers), table
// KatalogAntwortenAbhaengigkeiten.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomAntwortenAbhaengigkeiten {

class TAntwortenAbhaengigkeit {
 public:
  int ID() const { return FID; }
  // The dependent question.
  int FrageID() const { return fFrageID; }
  // The source question.
  int VorgabeFrageID() const { return fVorgabeFrageID; }
  // Weight of a summand.
  double Faktor() const { return fFaktor; }

 private:
  friend class TCustomAntwortenAbhaengigkeiten;
  int FID = 0;
  int fFrageID = 0;
  int fVorgabeFrageID = 0;
  double fFaktor = 0;
};

class TCustomAntwortenAbhaengigkeiten : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TAntwortenAbhaengigkeit>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fVorgabeFrageIDFld;

 private:
  CustomKDSListe::TItemDictionary<TAntwortenAbhaengigkeit> fItems;
};

}  // namespace Qvz::Models::CustomAntwortenAbhaengigkeiten
