#pragma once
// Pairing of the app's devices with users: pair, check, report a synchronisation, renew
// the token, decouple, unpair all devices of a user.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::AppGeraete {

class TAppGeraete : public TRestRessource {
 public:
  std::string Post(const std::string& AAppGeraeteInfo);
  std::string Put(const std::string& AAppGeraeteInfo);
  std::string Delete(const std::string& AAppGeraeteInfo);
  static void Register();
  // The count of a user's personal devices, read in the pairing's write transaction.
  static std::string ZaehleSQL(const Data::TDialect& ADialect);

 private:
  // The new row's ID, or 0 when the pairing is refused.
  int Koppeln(const TJson& AInfo, int AModus);
  bool PruefeOderAktualisiere(const TJson& AInfo);
};

}  // namespace Qvz::Models::AppGeraete
