#pragma once
// The rows behind the individual answers of each question of base type
// "Individuell über Abhängigkeiten".
#include <string>

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"
#include "questionnaire/catalogue/indexes/AbhaengigkeitsIndex.h"

namespace Qvz::Models::MeineIndividuellenAntworten {

struct TIndividuellArt {
  static int Schluessel(const CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit& R) {
    return R.FrageID();
  }
  static bool Passt(const std::string& basisTyp) {
    return basisTyp == CustomAntwortTypen::btIndividuellUeberAbhaengigkeiten;
  }
  static void Gefunden(CustomFragen::TFrage&) {}
};

// Question ID -> its source rows, in the order of the table.
class TMeineIndividuellenAntworten final
    : public AbhaengigkeitsIndex::TAbhaengigkeitsIndex<TIndividuellArt> {
 public:
  TMeineIndividuellenAntworten(
      const CustomAntwortenAbhaengigkeiten::TCustomAntwortenAbhaengigkeiten&
          AAntwortenAbhaengigkeiten,
      CustomFragen::TCustomFragen& AFragen)
      : TAbhaengigkeitsIndex(nullptr, AAntwortenAbhaengigkeiten, AFragen) {}
};

}  // namespace Qvz::Models::MeineIndividuellenAntworten
