#pragma once
// The visibility rules of questions, table KatalogFragenAbhaengigkeiten.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomFragenAbhaengigkeiten {

class TFragenAbhaengigkeit {
 public:
  // "und" joins with the next rule; any other text is OR.
  const std::string& Verknuepfung() const { return fVerknuepfung; }
  const std::string& VergleichsOperator() const { return fVergleichsOperator; }
  int Reihenfolge() const { return fReihenfolge; }
  int ID() const { return FID; }
  // The dependent question.
  int FrageID() const { return fFrageID; }
  // The master question whose answer is tested.
  int VorgabeFrageID() const { return fVorgabeFrageID; }
  int TermNummer() const { return fTermNummer; }
  const std::string& Antwort() const { return fAntwort; }
  // A question whose answer is compared with instead of Antwort; 0 = none.
  int VergleichsFrageID() const { return fVergleichsFrageID; }

 private:
  friend class TCustomFragenAbhaengigkeiten;
  std::string fVerknuepfung;
  std::string fVergleichsOperator;
  int fReihenfolge = 0;
  int FID = 0;
  int fFrageID = 0;
  int fVorgabeFrageID = 0;
  int fTermNummer = 0;
  std::string fAntwort;
  int fVergleichsFrageID = 0;
};

class TCustomFragenAbhaengigkeiten : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TFragenAbhaengigkeit>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fVerknuepfungFld;
  std::string fVergleichsOperatorFld;
  std::string fReihenfolgeFld;
  std::string fVorgabeFrageIDFld;
  std::string fTermNummerFld;
  std::string fVergleichsFrageIDFld;

 private:
  CustomKDSListe::TItemDictionary<TFragenAbhaengigkeit> fItems;
};

}  // namespace Qvz::Models::CustomFragenAbhaengigkeiten
