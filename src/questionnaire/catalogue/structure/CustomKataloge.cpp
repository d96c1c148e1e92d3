/*
 * Loads catalogues into a dictionary by ID and keeps a second list of them ordered by name.
 * LadeListe stores each new record first and then hands its address to the sorted insertion, so
 * the ordered list refers to the dictionary's records and owns none. The records themselves answer
 * for a reduced name and for validity on a date.
 */
#include "questionnaire/catalogue/structure/CustomKataloge.h"

#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Models::CustomKataloge {

using ClassHelper::Generics::CompareOrdinal;
using ClassHelper::Generics::TStringHelper;

std::string TKatalog::BereinigteBezeichnung() const {
  // Texts are matched as byte sequences, so a sign of several bytes goes as a whole; "A-B (C)"
  // becomes "ABC".
  static const std::vector<std::string> removed = {" ", ".",  "/", "\\", "-",      "\u2013", "(",
                                                   ")", "\"", "'", "&",  "\u00A7", "+"};
  std::string out = fBezeichnung;
  for (const auto& r : removed) {
    std::string next;
    next.reserve(out.size());
    for (std::size_t i = 0; i < out.size();) {
      if (out.compare(i, r.size(), r) == 0) {
        i += r.size();
      } else {
        next += out[i++];
      }
    }
    out = std::move(next);
  }
  return out;
}

bool TKatalog::IstKatalogZumZeitpunktGueltig(TDateTime AGueltigkeitsdatum) const {
  if (AGueltigkeitsdatum.Value == 0) AGueltigkeitsdatum = Today();
  // An end of 0 needs its own test, since it would compare as earlier than any present-day date.
  return FGueltigVon <= AGueltigkeitsdatum &&
         (FGueltigBis >= AGueltigkeitsdatum || FGueltigBis.Value == 0);
}

void TCustomKataloge::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  std::size_t id = 0, bez = 0, nr = 0, sort = 0, farbe = 0, einr = 0, art = 0, von = 0, bis = 0;
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      id = s.Index("ID");
      bez = s.Index(fBezeichnungFld);
      nr = s.Index("Nummer");
      sort = s.Index("Sortierung");
      farbe = s.Index(fHintergrundfarbeFld);
      einr = s.Index(fFuerEinrichtungenFld);
      art = s.Index("KatalogArt");
      von = s.Index("GueltigVon");
      bis = s.Index("GueltigBis");
    }
    const int vID = z.Integer(id);
    // Only the first row of an ID enters both lists, so the ordered list holds no catalogue twice.
    if (!fItems.ContainsKey(vID)) {
      auto k = std::make_unique<TKatalog>();
      k->fID = vID;
      k->fBezeichnung = z.Trimmed(bez);
      k->fNummer = z.Trimmed(nr);
      k->fSortierung = z.Integer(sort);
      k->fHintergrundfarbe = z.Integer(farbe);
      k->fFuerEinrichtungen = z.Boolean(einr);
      k->fKatalogArt = static_cast<TKatalogArt>(z.Integer(art));
      k->FGueltigVon = z.DateTime(von);
      k->FGueltigBis = z.DateTime(bis);
      InsertKatalogInSortedList(&fItems.AddOrSetValue(vID, std::move(k)));
    }
    DoSendCountInfo();
  }
}

void TCustomKataloge::InsertKatalogInSortedList(const TKatalog* AKatalog) {
  // The list was ordered before, so one pass brings the new entry to its place: A, C plus B gives
  // A, C, B and then A, B, C.
  FSortedList.push_back(AKatalog);
  // One full backward pass per insertion: equal names keep their load order.
  for (std::size_t i = FSortedList.size() - 1; i >= 1; --i) {
    const std::string prev = TStringHelper(FSortedList[i - 1]->Bezeichnung()).Uppercase();
    const std::string cur = TStringHelper(FSortedList[i]->Bezeichnung()).Uppercase();
    if (CompareOrdinal(prev, cur) > 0) std::swap(FSortedList[i - 1], FSortedList[i]);
  }
}

}  // namespace Qvz::Models::CustomKataloge
