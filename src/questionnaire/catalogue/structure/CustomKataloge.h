#pragma once
// The catalogues of table Kataloge, by ID and ordered by name.
#include <memory>
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/StaticsKataloge.h"

namespace Qvz::Models::CustomKataloge {

using Statics::Kataloge::TKatalogArt;

class TKatalog {
 public:
  int ID() const { return fID; }
  const std::string& Bezeichnung() const { return fBezeichnung; }
  const std::string& Nummer() const { return fNummer; }
  int Sortierung() const { return fSortierung; }
  int Hintergrundfarbe() const { return fHintergrundfarbe; }
  bool FuerEinrichtungen() const { return fFuerEinrichtungen; }
  TKatalogArt KatalogArt() const { return fKatalogArt; }
  TDateTime GueltigVon() const { return FGueltigVon; }
  TDateTime GueltigBis() const { return FGueltigBis; }

  // The name without blanks, punctuation, dashes, brackets, quotes, "&", "§" and "+".
  std::string BereinigteBezeichnung() const;
  // Valid on the date (0: today): from GueltigVon on, up to GueltigBis unless that is 0.
  bool IstKatalogZumZeitpunktGueltig(TDateTime AGueltigkeitsdatum) const;

 private:
  friend class TCustomKataloge;
  int fID = 0;
  std::string fBezeichnung;
  std::string fNummer;
  int fSortierung = 0;
  int fHintergrundfarbe = 0;
  bool fFuerEinrichtungen = false;
  TKatalogArt fKatalogArt = TKatalogArt::kaBasisDoku;
  TDateTime FGueltigBis;
  TDateTime FGueltigVon;
};

class TCustomKataloge : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TKatalog>& Items() const { return fItems; }
  // Ordered by upper-cased name (ASCII letters folded), equal names in load order.
  const std::vector<const TKatalog*>& SortedList() const { return FSortedList; }

 protected:
  void LadeListe() override;

  std::string fBezeichnungFld;
  std::string fHintergrundfarbeFld;
  std::string fFuerEinrichtungenFld;

 private:
  void InsertKatalogInSortedList(const TKatalog* AKatalog);

  CustomKDSListe::TItemDictionary<TKatalog> fItems;
  std::vector<const TKatalog*> FSortedList;
};

}  // namespace Qvz::Models::CustomKataloge
