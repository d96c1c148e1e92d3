#pragma once
#include <string>

#include "data/RestRessource.h"
#include "rest/TokenResource.h"

namespace Qvz::Models::Benutzer {

// The active users of the facility, e.g. to choose the owner of an appointment.
class TBenutzer : public TRestRessource {
 public:
  std::string Get(int AUserID);
  static void Register();
};

// The login: checks the name and password against the server's user store.
class TTokenResource : public Rest::TMARSTokenResource {
 public:
  bool Authenticate(const std::string& AUserName, const std::string& APassword) override;
  static void Register();
};

}  // namespace Qvz::Models::Benutzer
