#pragma once
// The topics of table KatalogThemen, with the empty topic under ID 0 for questions without one.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomThemen {

class TThema {
 public:
  TThema() = default;
  TThema(const TThema&) = delete;
  TThema& operator=(const TThema&) = delete;
  virtual ~TThema() = default;

  int ID() const { return fID; }
  const std::string& Bezeichnung() const { return fBezeichnung; }
  const std::string& Nummer() const { return fNummer; }
  int Sortierung() const { return fSortierung; }
  // The topic is a block that can be repeated.
  bool Wiederholbar() const { return fWiederholbar; }

  // Copies the five fields; records that extend a topic copy their own as well.
  virtual void Assign(const TThema& AThema);

 protected:
  friend class TCustomThemen;
  int fID = 0;
  std::string fBezeichnung;
  std::string fNummer;
  int fSortierung = 0;
  bool fWiederholbar = false;
};

class TCustomThemen : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TThema>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fBezeichnungFld;
  std::string fWiederholbarFld;

 private:
  CustomKDSListe::TItemDictionary<TThema> fItems;
};

}  // namespace Qvz::Models::CustomThemen
