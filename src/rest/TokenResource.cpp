/*
 * Answers, issues and clears the one token that belongs to the request; the token object updates
 * its own cookie. Each handler fetches it through RequestToken first, so a request without a token
 * throws before any hook runs. AfterLogin runs after a refused login as well, so a hook has to
 * look at the token's state.
 */
#include "rest/TokenResource.h"

#include "base/Exceptions.h"

namespace Qvz::Rest {

TMARSToken& TMARSTokenResource::RequestToken() {
  if (!Token) throw Exception("Der Token-Ressource fehlt das Token der Anfrage.");
  // A token is never kept by a cache on the way.
  if (Context && Context->Response) Context->Response->AddHeader("Cache-Control", "no-store");
  return *Token;
}

TMARSToken& TMARSTokenResource::GetToken() { return RequestToken(); }

TMARSToken& TMARSTokenResource::DoLogin(std::string AUsername, std::string APassword) {
  TMARSToken& token = RequestToken();
  BeforeLogin();
  // Nothing of an earlier token may survive into the new one.
  token.SetUserName("");
  token.SetRoles({});
  // Build signs the user name and roles the token holds at that moment, so an override must set
  // them before it returns true.
  if (Authenticate(AUsername, APassword)) {
    if (!token.Build()) token.Clear();
  } else {
    token.Clear();
  }
  AfterLogin();
  return token;
}

TMARSToken& TMARSTokenResource::Logout() {
  TMARSToken& token = RequestToken();
  BeforeLogout();
  token.Clear();
  AfterLogout();
  return token;
}

bool TMARSTokenResource::Authenticate(const std::string&, const std::string&) { return false; }

const std::vector<TMethodInfo>& TMARSTokenResource::Methods() {
  // Built on the first call and shared afterwards; C++ makes this initialisation safe between
  // threads.
  static const std::vector<TMethodInfo> methods =
      Route<TMARSTokenResource>("Qvz.Rest.TokenResource", "TMARSTokenResource", "token")
          .Method("GetToken", {"GET"}, "", NoRoles(), {"application/json"},
                  &TMARSTokenResource::GetToken)
          .Method("DoLogin", {"POST"}, "", NoRoles(), {"application/json"},
                  &TMARSTokenResource::DoLogin, FormParam<std::string>("username"),
                  FormParam<std::string>("password"))
          .Method("Logout", {"DELETE"}, "", NoRoles(), {"application/json"},
                  &TMARSTokenResource::Logout)
          .Info()
          .Methods;
  return methods;
}

}  // namespace Qvz::Rest
