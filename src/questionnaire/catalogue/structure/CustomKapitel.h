/*
 * Keeps chapter records in a dictionary that the list class offers to callers by const reference.
 * Derived lists name the column holding the chapter name, so the list itself need not fix it.
 */
#pragma once
// The chapters of table KatalogKapitel.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomKapitel {

class TKapitel {
 public:
  TKapitel() = default;
  // Copying is disabled because a plain copy through this base would drop a derived record's extra
  // fields; the virtual Assign reaches them.
  TKapitel(const TKapitel&) = delete;
  TKapitel& operator=(const TKapitel&) = delete;
  virtual ~TKapitel() = default;

  int ID() const { return fID; }
  const std::string& Bezeichnung() const { return fBezeichnung; }
  const std::string& Nummer() const { return fNummer; }
  int Sortierung() const { return fSortierung; }

  // Copies the four fields; records that extend a chapter copy their own as well.
  virtual void Assign(const TKapitel& AKapitel);

 protected:
  friend class TCustomKapitel;
  int fID = 0;
  std::string fBezeichnung;
  std::string fNummer;
  int fSortierung = 0;
};

class TCustomKapitel : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TKapitel>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fBezeichnungFld;

 private:
  CustomKDSListe::TItemDictionary<TKapitel> fItems;
};

}  // namespace Qvz::Models::CustomKapitel
