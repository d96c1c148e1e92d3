#pragma once
// The contexts of a questionnaire in display order. The list owns its contexts: one removed
// from it is freed.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "questionnaire/engine/KatalogRecords.h"

namespace Qvz::Moduls::Fragen {

using Statics::KatalogRecords::TFrageKontext;

class TListOfSortedKontexten {
 public:
  TListOfSortedKontexten() = default;
  ~TListOfSortedKontexten();
  TListOfSortedKontexten(const TListOfSortedKontexten&) = delete;
  TListOfSortedKontexten& operator=(const TListOfSortedKontexten&) = delete;

  // Inserts by chapter, chapter name, topic, question sort value, question and variant, rule
  // by rule; the result is always 0. A context the list already holds stays where it is and
  // stays the list's. These fields are read once, here: a listed context keeps them.
  int AddSorted(std::unique_ptr<TFrageKontext> AFrageKontext);
  bool Contains(const TFrageKontext* AFrageKontext) const;
  // The position of the context, -1 when the list does not hold it.
  int IndexOf(const TFrageKontext* AFrageKontext) const;
  // Removes and frees the context at the position.
  void Delete(int AIndex);
  void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }
  TFrageKontext* operator[](int AIndex) const {
    return FItems[static_cast<std::size_t>(AIndex)].get();
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  // A context's fields the insertion compares, beside the contexts, so that the scan for a
  // context's place (over every later variant of a block with many) reads neither the
  // contexts nor their chapter names.
  struct TSchluessel {
    int KapitelSortierung;
    const std::string* KapitelName;  // one text for equal names, in FKapitelNamen
    int ThemaSortierung;
    int FrageSortierung;
    int FrageID;
    int Variante;
  };
  enum class TPlatz { Dahinter, Davor, Weiter };

  TSchluessel Schluessel(const TFrageKontext& AFrageKontext);
  // Where a new context goes relative to an element that is not the last one.
  static TPlatz PlatzBei(const TSchluessel& E, const TSchluessel& N);
  // The last element decides alone whether the new context is simply appended; this test
  // looks neither at chapter names nor at variants.
  static bool GehoertHinterDasLetzte(const TSchluessel& L, const TSchluessel& N);
  void Insert(std::size_t APosition, std::unique_ptr<TFrageKontext> AFrageKontext,
              const TSchluessel& ASchluessel);

  std::vector<std::unique_ptr<TFrageKontext>> FItems;
  std::vector<TSchluessel> FSchluessel;
  // The chapter names met so far, each once; a set's elements stay where they are.
  std::unordered_set<std::string> FKapitelNamen;
};

}  // namespace Qvz::Moduls::Fragen
