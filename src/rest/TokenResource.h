#pragma once
// The framework's token resource: the login issues the request's token, GET answers it and
// DELETE clears it. An application derives from it, adds its route and checks the user
// name and password in Authenticate.
#include <string>
#include <vector>

#include "rest/Resource.h"
#include "rest/Token.h"

namespace Qvz::Rest {

class TMARSTokenResource : public TResource {
 public:
  // GET: the token as read from the request, verified or not.
  TMARSToken& GetToken();
  // POST: form fields "username" and "password".
  TMARSToken& DoLogin(std::string AUsername, std::string APassword);
  // DELETE: the cleared token.
  TMARSToken& Logout();

  // Checks the credentials and, on success, sets the token's user name and roles. The
  // framework knows no users, so the base admits nobody.
  virtual bool Authenticate(const std::string& AUserName, const std::string& APassword);
  virtual void BeforeLogin() {}
  virtual void AfterLogin() {}
  virtual void BeforeLogout() {}
  virtual void AfterLogout() {}

  // The three routes, for Route<T>::Inherit of a derived class.
  static const std::vector<TMethodInfo>& Methods();

 protected:
  TMARSToken& RequestToken();
};

}  // namespace Qvz::Rest
