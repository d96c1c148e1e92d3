// zarnip-app-server [--home DIR]: runs the server in the foreground until SIGTERM or SIGINT.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/AppServer.h"

namespace {

int Usage() {
  std::cerr << "usage: zarnip-app-server [--home DIR]\n";
  return 2;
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
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      return Usage();
    }
  }

  // The signals are taken by sigwait below, not by a handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try {
    Qvz::Host::TZarnipAppServer server(home);
    server.Start();
    std::cout << "ZarnipAppServer listening on " << server.BaseUrl() << std::endl;
    int sig = 0;
    sigwait(&signals, &sig);
    std::cout << "Stopping" << std::endl;
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << "zarnip-app-server: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
