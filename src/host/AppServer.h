#pragma once
// The running server: settings, engine, worker and module pools and the HTTP listener, in
// the order in which they come to life and go away.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Settings.h"
#include "host/HttpListener.h"
#include "host/WebModule.h"

namespace Qvz::Host {

class TZarnipAppServer {
 public:
  // Reads the settings of the server directory; throws Qvz::Exception for a bad setting.
  explicit TZarnipAppServer(std::filesystem::path home,
                            std::optional<TServerSettings> settings = std::nullopt);
  ~TZarnipAppServer();

  // Registers the resources, creates the engine and starts listening.
  void Start();
  // Stops accepting, lets running requests finish (at most the grace time), then frees
  // modules, connection, master data and engine.
  void Stop(std::chrono::seconds grace = std::chrono::seconds(120));

  int Port() const;
  std::string BaseUrl() const;
  const TServerSettings& Settings() const { return FContext->Settings; }
  std::size_t ModulesCreated() const { return FModules ? FModules->Created() : 0; }

  // The work of one worker: a web module answers the request.
  Rest::THttpResponse Serve(Rest::THttpRequest& request);
  // False for a request whose method touches no database (the connection test).
  bool NeedsDatabase(const Rest::THttpRequest& request) const;
  std::size_t ConnectionLimit() const { return FListener ? FListener->ConnectionLimit() : 0; }

  // Threads that read and write the connections, beside the workers.
  static constexpr int ListenerThreads = 2;

 private:
  // Removes UrlPrefix from the path; false for a path outside it.
  bool StripUrlPrefix(std::string& path) const;

  std::shared_ptr<TServerContext> FContext;
  ZarnipAppWebModuleUnit::TProcessSetup FSetup;
  std::unique_ptr<ZarnipAppWebModuleUnit::TWebModulePool> FModules;
  std::unique_ptr<THttpListener> FListener;
  std::mutex FMutex;
  std::condition_variable FIdle;
  std::atomic<std::size_t> FRunning{0};
  std::atomic<bool> FStopping{false};
  bool FStarted = false;
  bool FSettingsMissing = false;  // said once, when the server starts
};

}  // namespace Qvz::Host
