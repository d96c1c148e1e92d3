/*
 * Pairs a record that offers only getters with the list that owns such records. The list class is
 * the record's friend and the one place outside it that can write the fields, while callers get
 * const access through Items().
 */
#pragma once
// The releases of catalogues, table KatalogFreigaben.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomKatalogFreigaben {

class TKatalogFreigabe {
 public:
  int ID() const { return fID; }
  int KatalogID() const { return fKatalogID; }
  // Both texts upper-cased by Unicode's simple mapping (umlauts included), then trimmed.
  const std::string& FreigabeTyp() const { return fFreigabeTyp; }
  const std::string& Bezeichnung() const { return fBezeichnung; }

 private:
  friend class TCustomKatalogFreigaben;
  int fID = 0;
  int fKatalogID = 0;
  std::string fFreigabeTyp;
  std::string fBezeichnung;
};

class TCustomKatalogFreigaben : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TKatalogFreigabe>& Items() const { return fItems; }

 protected:
  void LadeListe() override;

  std::string fBezeichnungFld;
  std::string fFreigabeTypFld;

 private:
  // Items() hands out a reference to this member, so neither it nor records reached through it may
  // outlive the list.
  CustomKDSListe::TItemDictionary<TKatalogFreigabe> fItems;
};

}  // namespace Qvz::Models::CustomKatalogFreigaben
