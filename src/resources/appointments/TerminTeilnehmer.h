#pragma once
// The clients of a client facility the app's user picks a participant from.
#include <string>

#include "data/RestRessource.h"

namespace Qvz::Models::TerminTeilnehmer {

class TTerminTeilnehmer : public TRestRessource {
 public:
  std::string Get(int AMandantID, const std::string& ADatei, const std::string& AName,
                  const std::string& ASpalte, bool AAufsteigend);
  bool ValidiereRequestObjectInhalt(const TJson& RequestObject) override;
  static void Register();
};

}  // namespace Qvz::Models::TerminTeilnehmer
