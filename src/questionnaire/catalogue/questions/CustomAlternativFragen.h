/*
 * Holds alternative designations as records that callers can only read. A derived class supplies
 * the query and the export column name, LadeListe builds the records, and Items() hands them out
 * by reference.
 */
#pragma once
// The alternative designations of questions, table KatalogAlternativFragen.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomAlternativFragen {

class TAlternativFrage {
 public:
  int ID() const { return fID; }
  const std::string& Nummer() const { return fNummer; }
  int KatalogID() const { return fKatalogID; }
  // The question it belongs to.
  int FrageID() const { return fFrageID; }
  const std::string& ExportBezeichnung() const { return fExportBezeichnung; }
  const std::string& FrageText() const { return fFrageText; }

 private:
  // Lets the list fill the private fields directly, as there are no setters.
  friend class TCustomAlternativFragen;
  int fID = 0;
  std::string fNummer;
  int fKatalogID = 0;
  int fFrageID = 0;
  std::string fExportBezeichnung;
  std::string fFrageText;
};

class TCustomAlternativFragen : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TAlternativFrage>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  // Has to be set by the derived class before LadeListe looks up the column.
  std::string fExportBezeichnungFld;

 private:
  // Keyed by the record's own ID and not by FrageID, so one question can have several entries.
  CustomKDSListe::TItemDictionary<TAlternativFrage> fItems;
};

}  // namespace Qvz::Models::CustomAlternativFragen
