/*
 * Offers a lookup that is filled once from the rule table at construction and only read from then
 * on.
 */
#pragma once
// The visibility rules that name each master question.
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/questions/CustomFragenAbhaengigkeiten.h"

namespace Qvz::Models::FragenDieVonMirAbhaengen {

class TFragenDieVonMirAbhaengen final {
 public:
  using TFragenAbhaengigkeit = CustomFragenAbhaengigkeiten::TFragenAbhaengigkeit;

  explicit TFragenDieVonMirAbhaengen(
      const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& AFragenAbhaengigkeiten);
  TFragenDieVonMirAbhaengen(const TFragenDieVonMirAbhaengen&) = delete;
  TFragenDieVonMirAbhaengen& operator=(const TFragenDieVonMirAbhaengen&) = delete;
  // Master question ID -> the rules that test it.
  const CustomKDSListe::TIndexDictionary<int, TFragenAbhaengigkeit>& Items() const {
    return fItems;
  }

 private:
  // Runs once, from the constructor body; a second run would append every rule again.
  void LadeListe();

  // Borrowed pointers in table order; a question that no rule tests has no entry.
  CustomKDSListe::TIndexDictionary<int, TFragenAbhaengigkeit> fItems;
  // Must outlive this object, whose entries point into it.
  const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& fFragenAbhaengigkeiten;
};

}  // namespace Qvz::Models::FragenDieVonMirAbhaengen
