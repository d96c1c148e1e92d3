#pragma once
// The links from questions to their selectable answers, table KatalogFragenAntworten.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomFragenAntworten {

class TFrageAntwort {
 public:
  int AntwortID() const { return FAntwortID; }
  int ID() const { return FID; }
  int KatalogID() const { return FKatalogID; }
  int FrageID() const { return fFrageID; }
  // Display position of the answer for this question.
  float Sortierung() const { return FSortierung; }

 private:
  friend class TCustomFragenAntworten;
  int FAntwortID = 0;
  int FID = 0;
  int FKatalogID = 0;
  int fFrageID = 0;
  float FSortierung = 0;
};

class TCustomFragenAntworten : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TFrageAntwort>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

 private:
  CustomKDSListe::TItemDictionary<TFrageAntwort> fItems;
};

}  // namespace Qvz::Models::CustomFragenAntworten
