#pragma once
// The monthly values of a client's active key figures in the previous and the current year,
// each with its quota by the rule of the key figure's type.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::KennzahlenDaten {

class TKennzahlenDaten : public TRestRessource {
 public:
  std::string Get(int AMandantID);
  static void Register();

 private:
  // Opens the data query and adds one object per row to AResult.
  void FuegeZeilenHinzu(Data::TQvzADOQuery& ADaten, const std::string& AKennzahlID, TJson& AResult);
};

}  // namespace Qvz::Models::KennzahlenDaten
