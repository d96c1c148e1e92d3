#pragma once
// The contexts of a questionnaire in display order. The list owns its contexts: one removed
// from it is freed.
#include <cstddef>
#include <memory>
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
  // stays the list's.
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
  void Insert(std::size_t APosition, std::unique_ptr<TFrageKontext> AFrageKontext);

  std::vector<std::unique_ptr<TFrageKontext>> FItems;
};

}  // namespace Qvz::Moduls::Fragen
