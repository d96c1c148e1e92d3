#pragma once
// The summand rows of each sum question (base type "Summe" or "Summe der Individualwerte").
#include <string>

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"
#include "questionnaire/catalogue/indexes/AbhaengigkeitsIndex.h"

namespace Qvz::Models::FragenUeberDieIchSummiere {

struct TSummenArt {
  static int Schluessel(const CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit& R) {
    return R.FrageID();
  }
  static bool Passt(const std::string& basisTyp) {
    return basisTyp == CustomAntwortTypen::btSumme ||
           basisTyp == CustomAntwortTypen::btSummeDerIndividualwerte;
  }
  static void Gefunden(CustomFragen::TFrage&) {}
};

// Sum question ID -> its summand rows.
class TFragenUeberDieIchSummiere final
    : public AbhaengigkeitsIndex::TAbhaengigkeitsIndex<TSummenArt> {
 public:
  using TAbhaengigkeitsIndex::TAbhaengigkeitsIndex;
};

}  // namespace Qvz::Models::FragenUeberDieIchSummiere
