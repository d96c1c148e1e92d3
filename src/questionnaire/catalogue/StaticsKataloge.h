#pragma once
// Fixed values of the catalogues. (Unit Qvz.Statics.Kataloge; the file name carries the unit's
// middle part because the catalogue list Qvz.Models.Kataloge has the same last segment.)

namespace Qvz::Statics::Kataloge {

// Kind of a catalogue, stored as its ordinal in Kataloge.KatalogArt. A value outside 0 to 4
// is kept as read.
enum class TKatalogArt : int {
  kaBasisDoku = 0,
  kaErweiterteDoku = 1,
  kaDiagnostik = 2,
  kaKatamnese = 3,
  kaMedizinDoku = 4
};

}  // namespace Qvz::Statics::Kataloge
