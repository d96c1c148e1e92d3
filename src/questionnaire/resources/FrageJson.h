#pragma once
// One question of a patient's questionnaire as the app shows it, and its topic object.
#include <string>

#include "questionnaire/engine/Fragen.h"
#include "rest/Json.h"

namespace Qvz::Models::Frage {

using Json::TJson;
using Moduls::Fragen::TFragenMod;
using Statics::KatalogRecords::TFrageKontext;
using CatalogueFrage = CustomFragen::TFrage;

class TFrage {
 public:
  explicit TFrage(TFragenMod& AEngine) : FEngine(AEngine) {}

  // The question object of the context; {"ID":"0"} without one.
  TJson GetAsJSON(TFrageKontext* AFrageKontext, int APatientID);
  // The answer text shown for a question variant.
  std::string HolePatientenAntwort(const CatalogueFrage& AFrage, int APatientID, int AVariante);
  // The summand or condition-source question IDs, joined by ",".
  std::string HoleUnterfragen(int AFrageID) const;
  // The question IDs of the question's repeatable topic, joined by ",".
  std::string HoleWiederholerFragen(const CatalogueFrage& AFrage) const;
  std::string ErmittleAntwortMoeglichkeiten(const CatalogueFrage& AFrage,
                                            const TFrageKontext& AFrageKontext);

 private:
  std::string AuswahlOptionen(const CatalogueFrage& AFrage, const TFrageKontext& AFrageKontext);

  TFragenMod& FEngine;
};

}  // namespace Qvz::Models::Frage

namespace Qvz::Models::Thema {

class TThema {
 public:
  // The topic object of the master data's topic.
  static Json::TJson GetAsJason(const KDSStammDaten::TKDSStammdaten& AStammdaten, int AThemaID);
  // The topic object of a context; a question without topic has the context's empty topic.
  static Json::TJson GetAsJason(const Statics::KatalogRecords::TFrageKontext& AFrageKontext);
};

}  // namespace Qvz::Models::Thema
