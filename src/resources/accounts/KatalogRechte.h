#pragma once
#include <memory>

#include "data/RestRessource.h"

namespace Qvz::Models::KatalogRechte {

// Builds the JSON of one right of the desktop program.
class TRecht : public TRestRessource {
 public:
  explicit TRecht(std::shared_ptr<Data::TADOConnection> AConnection)
      : TRestRessource(std::move(AConnection)) {}
  TJson GetAsJason(int ARechtID) const;
};

}  // namespace Qvz::Models::KatalogRechte
