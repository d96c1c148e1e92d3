#pragma once
// The statements of the monthly key-figure values. They differ between the two databases
// only in the previous year, the rounding to one place and the NULL replacement.
#include <string>

#include "data/Query.h"

namespace Qvz::Models::KennzahlenDaten {

// Whether the database has the table or view: the key figures are an optional part of it.
bool ObjektVorhanden(Data::TQvzADOQuery& AQuery, const std::string& AName);

class TKennzahlenSQL {
 public:
  explicit TKennzahlenSQL(bool ASQLite) : FSQLite(ASQLite) {}
  // Type 1, occupancy: the result in per cent of the month's daily rows times the bed
  // count; parameters MandantID1, MandantID2, Datum1, Datum2 (the year) and Bettenzahl.
  std::string Belegung() const;
  // Type 3: the result in per cent of the month's discharges; MandantID1 and MandantID2.
  std::string Entlassungen() const;
  // Types 2, 4 and 5: the result itself; MandantID.
  std::string Ergebnis(int ATyp) const;

 private:
  std::string VorjahrOderJahr() const;
  std::string EineStelle(const std::string& AAusdruck) const;

  bool FSQLite;
};

}  // namespace Qvz::Models::KennzahlenDaten
