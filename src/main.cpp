// zarnip-app-server [--home DIR]: runs the server in the foreground until SIGTERM, SIGINT or
// SIGHUP.
// zarnip-app-server [--home DIR] user add|passwd|remove|list [NAME]: keeps the login's users.
#include <malloc.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "host/AppServer.h"
#include "host/StopSignals.h"
#include "resources/accounts/UserStore.h"

namespace {

int Usage() {
  std::cerr << "usage: zarnip-app-server [--home DIR]\n"
               "       zarnip-app-server [--home DIR] user add|passwd|remove NAME\n"
               "       zarnip-app-server [--home DIR] user list\n"
               "The password is read from the terminal or, when none is attached, from the first\n"
               "line of standard input.\n";
  return 2;
}

// One line without its line end; false at the end of the input.
bool ReadLine(std::string& line) {
  if (!std::getline(std::cin, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string ReadHidden(const char* prompt) {
  std::cerr << prompt << std::flush;
  termios old{};
  const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool ok = ReadLine(line);
  if (tty) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  std::cerr << "\n";
  if (!ok) throw Qvz::Exception("Kein Passwort eingegeben.");
  return line;
}

// Never from the command line, where every user of the machine could read it.
std::string ReadNewPassword() {
  if (!::isatty(STDIN_FILENO)) {
    std::string line;
    if (!ReadLine(line)) throw Qvz::Exception("Kein Passwort auf der Standardeingabe.");
    return line;
  }
  const std::string first = ReadHidden("Passwort: ");
  const std::string second = ReadHidden("Passwort wiederholen: ");
  if (first != second) throw Qvz::Exception("Die beiden Passwörter stimmen nicht überein.");
  return first;
}

int UserCommand(const std::filesystem::path& home, const std::vector<std::string>& args) {
  using namespace Qvz::Accounts;
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  const bool named = command == "add" || command == "passwd" || command == "remove";
  if (!(named && args.size() == 2) && !(command == "list" && args.size() == 1)) return Usage();
  try {
    const auto settings = Qvz::TServerSettings::Load(home / Qvz::SettingsFileName);
    const auto file = UsersFilePath(home, settings);
    if (command == "list") {
      for (const auto& name : ListUsers(file)) std::cout << name << "\n";
      return 0;
    }
    const std::string& name = args[1];
    if (command == "add") {
      if (const auto reason = CheckUserName(name); !reason.empty()) throw Qvz::Exception(reason);
      AddUser(file, name, ReadNewPassword());
      std::cout << "Benutzer \"" << name << "\" angelegt.\n";
    } else if (command == "passwd") {
      SetUserPassword(file, name, ReadNewPassword());
      std::cout << "Passwort von \"" << name << "\" geändert.\n";
    } else {
      RemoveUser(file, name);
      std::cout << "Benutzer \"" << name << "\" entfernt.\n";
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "zarnip-app-server: " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path home;
  {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    home = ec ? std::filesystem::current_path() : self.parent_path();
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (arg == "user") {
      return UserCommand(home, std::vector<std::string>(argv + i + 1, argv + argc));
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      return Usage();
    }
  }

  // Bodies of up to MaxBodyBytes come and go on many threads. Blocks that large are mapped
  // each on its own, so that freeing one gives its memory back: by default the allocator
  // raises this threshold after the first such free and keeps later ones in its per-thread
  // arenas, where the memory stays with the process.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);

  // From here on SIGTERM, SIGINT and SIGHUP end the process, also while it starts; the stop
  // of a running server gets its 120 seconds and no more.
  Qvz::Host::TStopSignals signals(std::chrono::seconds(120));
  try {
    Qvz::Host::TZarnipAppServer server(home);
    server.Start();
    signals.Started();
    std::cout << "ZarnipAppServer listening on " << server.BaseUrl() << std::endl;
    signals.Wait();
    std::cout << "Stopping" << std::endl;
    // The requests get most of the time; freeing what they used takes the rest.
    server.Stop(std::chrono::seconds(110));
  } catch (const std::exception& e) {
    std::cerr << "zarnip-app-server: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
