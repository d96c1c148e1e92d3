/*
 * Enters the account resources in the registry and then loads the user store once, so that faults
 * in the file show before the first login. A missing file is skipped here.
 */
#include <filesystem>

#include "base/Settings.h"
#include "resources/AppBenutzer.h"
#include "resources/Benutzer.h"
#include "resources/Registration.h"
#include "resources/UserStore.h"
#include "resources/VerteilerListe.h"
#include "resources/VerteilerListenHabenBenutzer.h"

namespace Qvz::Resources {

void RegisterAccountResources() {
  Models::Benutzer::TBenutzer::Register();
  Models::Benutzer::TTokenResource::Register();
  Models::AppBenutzer::TAppBenutzer::Register();
  Models::VerteilerListe::TVerteilerListe::Register();
  Models::VerteilerListenHabenBenutzer::TVerteilerListenHabenBenutzer::Register();
  // A damaged credentials file is reported at start; the server runs on, without logins.
  const auto context = ServerContext();
  // With an error code, exists() answers false for a path it cannot examine instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(Accounts::UsersFilePath(context->Home, context->Settings), ec))
    Accounts::TUserStore::ForServer().Refresh();
}

}  // namespace Qvz::Resources
