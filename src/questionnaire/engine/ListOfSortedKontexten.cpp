/*
 * Keeps contexts in one ordered sequence, held as two parallel vectors: the owned contexts and, at
 * the same index, the values that order them. AddSorted takes these values from a new context,
 * asks the last element whether to append, and otherwise scans backwards until PlatzBei names a
 * place. The scan reads only the values and uses their index for the contexts, so Insert, Delete
 * and Clear must change both vectors together.
 */
#include "questionnaire/engine/ListOfSortedKontexten.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Moduls::Fragen {
TListOfSortedKontexten::~TListOfSortedKontexten() = default;

TListOfSortedKontexten::TSchluessel TListOfSortedKontexten::Schluessel(const TFrageKontext& c) {
  // For a name met before, insert hands back the element already there, so equal names share one
  // address and PlatzBei can compare pointers before it compares texts.
  const std::string* name = &*FKapitelNamen.insert(c.AdvancedKapitel().Bezeichnung()).first;
  return {c.AdvancedKapitel().Sortierung(),    name,        c.AdvancedThema().Sortierung(),
          c.Frage ? c.Frage->Sortierung() : 0, c.FrageID(), c.Variante};
}

// Equal values throughout give false and lead to the scan: behind a last element with 2, 1, 10 a
// new 2, 1, 20 is appended, another 2, 1, 10 is not.
bool TListOfSortedKontexten::GehoertHinterDasLetzte(const TSchluessel& L, const TSchluessel& N) {
  if (L.KapitelSortierung != N.KapitelSortierung) return L.KapitelSortierung < N.KapitelSortierung;
  if (L.ThemaSortierung != N.ThemaSortierung) return L.ThemaSortierung < N.ThemaSortierung;
  return L.FrageSortierung < N.FrageSortierung;
}

TListOfSortedKontexten::TPlatz TListOfSortedKontexten::PlatzBei(const TSchluessel& E,
                                                                const TSchluessel& N) {
  using ClassHelper::Generics::CompareOrdinal;
  const bool gleichesKapitel =
      E.KapitelSortierung == N.KapitelSortierung && E.KapitelName == N.KapitelName;
  if (E.KapitelSortierung < N.KapitelSortierung ||
      (E.KapitelSortierung == N.KapitelSortierung && !gleichesKapitel &&
       CompareOrdinal(*N.KapitelName, *E.KapitelName) > 0))
    return TPlatz::Dahinter;
  if (!gleichesKapitel) return TPlatz::Weiter;
  if (E.ThemaSortierung < N.ThemaSortierung) return TPlatz::Dahinter;
  if (E.ThemaSortierung != N.ThemaSortierung) return TPlatz::Weiter;
  if (E.FrageSortierung < N.FrageSortierung && E.Variante == N.Variante) return TPlatz::Dahinter;
  if (E.FrageSortierung == N.FrageSortierung && E.FrageID != N.FrageID) return TPlatz::Davor;
  // Reached with unequal question sort values too: a new variant 2 with sort value 10 goes behind
  // a variant 1 with sort value 40.
  if (E.Variante < N.Variante) return TPlatz::Dahinter;
  return TPlatz::Weiter;
}

void TListOfSortedKontexten::Insert(std::size_t APosition,
                                    std::unique_ptr<TFrageKontext> AFrageKontext,
                                    const TSchluessel& ASchluessel) {
  // Room first, so that neither insertion below can fail and leave the two apart.
  const auto raum = [](auto& AVector) {
    if (AVector.size() == AVector.capacity())
      AVector.reserve(std::max<std::size_t>(16, 2 * AVector.size()));
  };
  raum(FItems);
  raum(FSchluessel);
  // Contains answers from this field alone, without a search.
  AFrageKontext->fListe = this;
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(APosition), std::move(AFrageKontext));
  FSchluessel.insert(FSchluessel.begin() + static_cast<std::ptrdiff_t>(APosition), ASchluessel);
}

int TListOfSortedKontexten::AddSorted(std::unique_ptr<TFrageKontext> AFrageKontext) {
  if (!AFrageKontext) return 0;
  if (AFrageKontext->fListe == this) {
    // Already ours: the caller's pointer is the list's own, so it must not free it.
    static_cast<void>(AFrageKontext.release());
    return 0;
  }
  const TSchluessel n = Schluessel(*AFrageKontext);
  if (FItems.empty() || GehoertHinterDasLetzte(FSchluessel.back(), n)) {
    Insert(FItems.size(), std::move(AFrageKontext), n);
    return 0;
  }
  // The last element was asked above, so the scan starts one before it: with 5 contexts i runs
  // from 3 to 0, with one the body never runs and the new context goes to the front.
  for (std::size_t i = FItems.size() - 1; i-- > 0;) {
    switch (PlatzBei(FSchluessel[i], n)) {
      case TPlatz::Dahinter:
        Insert(i + 1, std::move(AFrageKontext), n);
        return 0;
      case TPlatz::Davor:
        Insert(i, std::move(AFrageKontext), n);
        return 0;
      case TPlatz::Weiter:
        break;
    }
  }
  Insert(0, std::move(AFrageKontext), n);
  return 0;
}

bool TListOfSortedKontexten::Contains(const TFrageKontext* AFrageKontext) const {
  return AFrageKontext && AFrageKontext->fListe == this;
}

int TListOfSortedKontexten::IndexOf(const TFrageKontext* AFrageKontext) const {
  if (!Contains(AFrageKontext)) return -1;
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& k) { return k.get() == AFrageKontext; });
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TListOfSortedKontexten::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count())
    throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(AIndex) + ")");
  FItems.erase(FItems.begin() + AIndex);
  FSchluessel.erase(FSchluessel.begin() + AIndex);
}

void TListOfSortedKontexten::Clear() {
  FItems.clear();
  FSchluessel.clear();
  // Emptied after FSchluessel, whose entries point into this set.
  FKapitelNamen.clear();
}

}  // namespace Qvz::Moduls::Fragen
