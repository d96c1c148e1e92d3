/*
 * Places each context once, when it is added, and does not sort the list again, so sort values
 * changed later do not move it. AddSorted first asks whether the context belongs behind the last
 * element, then walks backwards and lets PlatzBei judge each remaining element until one fixes the
 * place. Insert takes ownership and marks the context with this list, and Contains and IndexOf
 * rely on that mark.
 */
#include "questionnaire/engine/ListOfSortedKontexten.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Moduls::Fragen {
namespace {

int KS(const TFrageKontext& c) { return c.AdvancedKapitel().Sortierung(); }
const std::string& KN(const TFrageKontext& c) { return c.AdvancedKapitel().Bezeichnung(); }
int TS(const TFrageKontext& c) { return c.AdvancedThema().Sortierung(); }
int FS(const TFrageKontext& c) { return c.Frage ? c.Frage->Sortierung() : 0; }
int FID(const TFrageKontext& c) { return c.FrageID(); }
int V(const TFrageKontext& c) { return c.Variante; }

// Where the new context goes relative to an element that is not the last one.
enum class TPlatz { Dahinter, Davor, Weiter };

// The rules run from chapter to variant and their order matters: the later tests assume equal
// chapter and topic. Weiter means that the new context belongs further forward.
TPlatz PlatzBei(const TFrageKontext& e, const TFrageKontext& n) {
  using ClassHelper::Generics::CompareOrdinal;
  if (KS(e) < KS(n) || (KS(e) == KS(n) && CompareOrdinal(KN(n), KN(e)) > 0))
    return TPlatz::Dahinter;
  if (KS(e) != KS(n) || KN(e) != KN(n)) return TPlatz::Weiter;
  if (TS(e) < TS(n)) return TPlatz::Dahinter;
  if (TS(e) != TS(n)) return TPlatz::Weiter;
  // A smaller sort value counts only within one variant. With e at sort value 10, variant 2, and n
  // at 20, variant 1, the walk goes on.
  if (FS(e) < FS(n) && V(e) == V(n)) return TPlatz::Dahinter;
  // Different questions sharing a sort value: the newcomer goes directly in front, whatever the
  // variants.
  if (FS(e) == FS(n) && FID(e) != FID(n)) return TPlatz::Davor;
  if (V(e) < V(n)) return TPlatz::Dahinter;
  return TPlatz::Weiter;
}

// The last element decides alone whether the new context is simply appended; this test
// looks neither at chapter names nor at variants.
bool GehoertHinterDasLetzte(const TFrageKontext& L, const TFrageKontext& n) {
  if (KS(L) != KS(n)) return KS(L) < KS(n);
  if (TS(L) != TS(n)) return TS(L) < TS(n);
  return FS(L) < FS(n);
}

}  // namespace

TListOfSortedKontexten::~TListOfSortedKontexten() = default;

void TListOfSortedKontexten::Insert(std::size_t APosition,
                                    std::unique_ptr<TFrageKontext> AFrageKontext) {
  AFrageKontext->fListe = this;
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(APosition), std::move(AFrageKontext));
}

int TListOfSortedKontexten::AddSorted(std::unique_ptr<TFrageKontext> AFrageKontext) {
  if (!AFrageKontext) return 0;
  // Without this test the same context would be owned twice and freed twice.
  if (AFrageKontext->fListe == this) {
    // Already ours: the caller's pointer is the list's own, so it must not free it.
    static_cast<void>(AFrageKontext.release());
    return 0;
  }
  const TFrageKontext& n = *AFrageKontext;
  if (FItems.empty() || GehoertHinterDasLetzte(*FItems.back(), n)) {
    Insert(FItems.size(), std::move(AFrageKontext));
    return 0;
  }
  // Starts at the second last element, since the last one has already been judged. With a single
  // element the loop does not run and the context goes to position 0.
  for (std::size_t i = FItems.size() - 1; i-- > 0;) {
    switch (PlatzBei(*FItems[i], n)) {
      case TPlatz::Dahinter:
        Insert(i + 1, std::move(AFrageKontext));
        return 0;
      case TPlatz::Davor:
        Insert(i, std::move(AFrageKontext));
        return 0;
      case TPlatz::Weiter:
        break;
    }
  }
  Insert(0, std::move(AFrageKontext));
  return 0;
}

// Reads the mark in the context itself, so the pointer must be null or refer to a living context.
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
  // Erasing destroys the owning pointer; raw pointers to this context held elsewhere are invalid
  // from here on.
  FItems.erase(FItems.begin() + AIndex);
}

void TListOfSortedKontexten::Clear() { FItems.clear(); }

}  // namespace Qvz::Moduls::Fragen
