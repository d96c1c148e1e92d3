#pragma once
// The answer dependency rows by one of their question columns, for the questions whose
// answer type has one of a few base types. TArt names the column (Schluessel), the base
// types (Passt) and what a matching question learns (Gefunden).
#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/answers/CustomAntwortenAbhaengigkeiten.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"

namespace Qvz::Models::AbhaengigkeitsIndex {

template <class TArt>
class TAbhaengigkeitsIndex : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TAntwortenAbhaengigkeit = CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit;

  // A row whose question is missing, or whose question's answer type is, raises EListError.
  TAbhaengigkeitsIndex(TKDSStammdaten* AOwner,
                       const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
                           AAntwortenAbhaengigkeiten,
                       CustomFragen::TCustomFragen& AFragen)
      : TSimpleKDSListe(AOwner) {
    for (const auto& R : AAntwortenAbhaengigkeiten.Items()) {
      const int frageID = TArt::Schluessel(R);
      CustomFragen::TFrage& F = AFragen.Items().Get(frageID);
      if (TArt::Passt(F.AntwortTyp().BasisTyp())) {
        TArt::Gefunden(F);
        fItems.GetOrAdd(frageID).push_back(&R);
      }
      DoSendCountInfo();
    }
  }

  const CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit>& Items() const {
    return fItems;
  }

 private:
  CustomKDSListe::TIndexDictionary<int, TAntwortenAbhaengigkeit> fItems;
};

}  // namespace Qvz::Models::AbhaengigkeitsIndex
