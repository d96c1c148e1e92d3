/*
 * Enters the account resources in the registry, then has the user store read its file if there is
 * one. Without a file nothing is loaded here; the store looks for it again at each login check.
 */
#include <filesystem>

#include "base/Settings.h"
#include "resources/Registration.h"
#include "resources/accounts/AppBenutzer.h"
#include "resources/accounts/Benutzer.h"
#include "resources/accounts/UserStore.h"
#include "resources/accounts/VerteilerListe.h"
#include "resources/accounts/VerteilerListenHabenBenutzer.h"

namespace Qvz::Resources {

void RegisterAccountResources() {
  Models::Benutzer::TBenutzer::Register();
  Models::Benutzer::TTokenResource::Register();
  Models::AppBenutzer::TAppBenutzer::Register();
  Models::VerteilerListe::TVerteilerListe::Register();
  Models::VerteilerListenHabenBenutzer::TVerteilerListenHabenBenutzer::Register();
  // A damaged credentials file is reported at start; the server runs on, without logins.
  const auto context = ServerContext();
  // Takes the error of exists(), so a path that cannot be examined counts as missing and does not
  // stop the start.
  std::error_code ec;
  if (std::filesystem::exists(Accounts::UsersFilePath(context->Home, context->Settings), ec))
    Accounts::TUserStore::ForServer().Refresh();
}

}  // namespace Qvz::Resources
