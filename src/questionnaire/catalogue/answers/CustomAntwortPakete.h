/*
 * Holds the answer packages by ID, filled by LadeListe from a query and a label column name that a
 * derived class provides.
 */
#pragma once
// The answer packages, table KatalogAntwortPakete.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomAntwortPakete {

class TAntwortPaket {
 public:
  int ID() const { return fID; }
  const std::string& Bezeichnung() const { return fBezeichnung; }

 private:
  // The loader fills the private fields directly; other code can only read them.
  friend class TCustomAntwortPakete;
  int fID = 0;
  std::string fBezeichnung;
};

class TCustomAntwortPakete : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TAntwortPaket>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fBezeichnungFld;

 private:
  CustomKDSListe::TItemDictionary<TAntwortPaket> fItems;
};

}  // namespace Qvz::Models::CustomAntwortPakete
