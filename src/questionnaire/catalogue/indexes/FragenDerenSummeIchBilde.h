#pragma once
// The sum rows that name each summand question (base type "Zahl" or
// "Auswahl definierter Antworten"); each such question is marked a summand.
#include <string>

#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"
#include "questionnaire/catalogue/indexes/AbhaengigkeitsIndex.h"

namespace Qvz::Models::FragenDerenSummeIchBilde {

struct TSummandArt {
  static int Schluessel(const CustomAntwortenAbhaengigkeiten::TAntwortenAbhaengigkeit& R) {
    return R.VorgabeFrageID();
  }
  static bool Passt(const std::string& basisTyp) {
    return basisTyp == CustomAntwortTypen::btZahl ||
           basisTyp == CustomAntwortTypen::btAuswahlDefinierterAntworten;
  }
  static void Gefunden(CustomFragen::TFrage& F) { F.SetIstSummand(true); }
};

// Summand question ID -> the rows that name it.
class TFragenDerenSummeIchBilde final
    : public AbhaengigkeitsIndex::TAbhaengigkeitsIndex<TSummandArt> {
 public:
  using TAbhaengigkeitsIndex::TAbhaengigkeitsIndex;
};

}  // namespace Qvz::Models::FragenDerenSummeIchBilde
