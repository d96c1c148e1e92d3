#pragma once
#include <memory>
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::Mandant {

// Builds the JSON of one client facility with the rights a user holds there.
class TMandant : public TRestRessource {
 public:
  explicit TMandant(std::shared_ptr<Data::TADOConnection> AConnection)
      : TRestRessource(std::move(AConnection)) {}

  // Mode 2 reports the right 1066 alone.
  TJson GetAsJason(int ABenutzerID, int AModus);
  // "M1" for client 1, "N3" for client 13; empty from 60 on.
  static std::string GibMandantenIDVonMandantSQLID(int ASQLID);

  int FID = 0;
  std::string FName;
};

}  // namespace Qvz::Models::Mandant
