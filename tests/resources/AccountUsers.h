#pragma once
// A test server whose user store holds "admin" and "pflege" with known passwords.
#include <filesystem>
#include <memory>

#include "resources/accounts/UserStore.h"
#include "support/TestServer.h"

namespace Qvz::Testing {

inline std::unique_ptr<TTestServer> ServerWithUsers(std::unique_ptr<TTestHome> home = nullptr) {
  if (!home) home = std::make_unique<TTestHome>();
  const auto file = home->Path() / "ZarnipAppServerUsers.txt";
  std::filesystem::remove(file);
  Accounts::AddUser(file, "admin", "Adm1n-Passwort");
  Accounts::AddUser(file, "pflege", "Pfl3ge-Passwort");
  auto server = std::make_unique<TTestServer>(std::move(home));
  server->Start();
  return server;
}

}  // namespace Qvz::Testing
