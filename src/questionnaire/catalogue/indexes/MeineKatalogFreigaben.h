/*
 * Gives access to a catalogue's releases by ID without searching the table; the index is built in
 * the constructor and only read afterwards.
 */
#pragma once
// The releases of each catalogue.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/structure/CustomKatalogFreigaben.h"

namespace Qvz::Models::MeineKatalogFreigaben {

class TMeineKatalogFreigaben final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TKatalogFreigabe = CustomKatalogFreigaben::TKatalogFreigabe;

  TMeineKatalogFreigaben(TKDSStammdaten* AOwner,
                         const CustomKatalogFreigaben::TCustomKatalogFreigaben& AKatalogFreigaben);
  // Catalogue ID -> its releases.
  const CustomKDSListe::TIndexDictionary<int, TKatalogFreigabe>& Items() const { return fItems; }

 private:
  // Appends without clearing, so a second call would list every release twice.
  void LadeListe();

  // Points to records of the referenced table, which has to outlive this object.
  CustomKDSListe::TIndexDictionary<int, TKatalogFreigabe> fItems;
  const CustomKatalogFreigaben::TCustomKatalogFreigaben& fKatalogFreigaben;
};

}  // namespace Qvz::Models::MeineKatalogFreigaben
