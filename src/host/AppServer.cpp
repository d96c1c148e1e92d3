/*
 * Brings the server up, answers its requests and takes it down again. Start builds the engine,
 * then the module pool on top of it, then the listener, whose callbacks lead into Serve and
 * NeedsDatabase; Stop dismantles them from the listener down. FRunning and FStopping are shared
 * between the request threads and Stop: they let new requests be turned away while running ones
 * finish.
 */
#include "host/AppServer.h"

#include <iostream>

#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "host/ServerIgnition.h"
#include "resources/accounts/UserStore.h"

namespace Qvz::Host {

using Server::Ignition::TServerEngine;

TZarnipAppServer::TZarnipAppServer(std::filesystem::path home,
                                   std::optional<TServerSettings> settings) {
  auto context = std::make_shared<TServerContext>();
  // Made absolute at once, so a later change of the working directory does not move the server's
  // home.
  context->Home = std::filesystem::absolute(home);
  context->Settings =
      settings ? std::move(*settings)
               : TServerSettings::Load(context->Home / SettingsFileName, &FSettingsMissing);
  FContext = std::move(context);
}

// Stop does nothing if the server is not started. Exceptions end here because one leaving a
// destructor would terminate the process.
TZarnipAppServer::~TZarnipAppServer() {
  try {
    Stop(std::chrono::seconds(120));
  } catch (...) {
  }
}

void TZarnipAppServer::Start() {
  SetServerContext(FContext);
  if (FSettingsMissing) {
    const std::string notice = std::string("Die Einstellungsdatei ") + SettingsFileName +
                               " fehlt; es gelten die Voreinstellungen.";
    std::cerr << "zarnip-app-server: " << notice << std::endl;
    Protokoll(notice);
    FSettingsMissing = false;
  }
  Server::Ignition::RegisterResources();
  Rest::TEngineParameters parameters;
  parameters.Token.Secret = FContext->Settings.JwtSecret;
  parameters.Token.DurationDays = FContext->Settings.JwtDurationDays;
  parameters.Token.Issuer = FContext->Settings.JwtIssuer;
  parameters.Token.CookiePathPrefix = FContext->Settings.UrlPrefix;
  parameters.Token.AcceptsUser = &Accounts::ServerAcceptsToken;
  TServerEngine::CreateEngine(parameters);
  // Engine() is dereferenced here, so CreateEngine must have run before.
  FModules =
      std::make_unique<ZarnipAppWebModuleUnit::TWebModulePool>(FSetup, *TServerEngine::Engine());
  // Stop leaves this flag set; without the reset Serve would answer 503 after another Start.
  FStopping = false;
  // Set before the listener exists, because Stop returns at once without it and the failure branch
  // below would then free nothing.
  FStarted = true;
  try {
    // At most Threads requests that need the database run at once; a request that needs
    // none never queues behind them.
    FListener = StartHttpListener(
        FContext->Settings, [this](Rest::THttpRequest& r) { return Serve(r); },
        FContext->Settings.Threads, ListenerThreads,
        [this](const Rest::THttpRequest& r) { return !NeedsDatabase(r); });
  } catch (...) {
    Stop(std::chrono::seconds(0));
    throw;
  }
}

bool TZarnipAppServer::StripUrlPrefix(std::string& path) const {
  const std::string& prefix = FContext->Settings.UrlPrefix;
  if (prefix.empty()) return true;
  // The prefix must end at a path segment: with "/qvz", "/qvz/rest" becomes "/rest" and "/qvz"
  // becomes empty, but "/qvzx" is outside. The length test comes first and guards the index.
  const bool under = path.size() >= prefix.size() &&
                     Rest::SameText(std::string_view(path).substr(0, prefix.size()), prefix) &&
                     (path.size() == prefix.size() || path[prefix.size()] == '/');
  if (!under) return false;
  path.erase(0, prefix.size());
  return true;
}

bool TZarnipAppServer::NeedsDatabase(const Rest::THttpRequest& request) const {
  const auto* engine = TServerEngine::Engine();
  if (!engine) return true;
  // The request is const, so the prefix is cut from a copy that holds just the method and path.
  Rest::THttpRequest probe;
  probe.Method = request.Method;
  probe.PathInfo = request.PathInfo;
  if (!StripUrlPrefix(probe.PathInfo)) return false;  // answered without a module
  const Rest::TMethodInfo* method = engine->FindMethod(probe);
  // A request that matches no method counts as needing the database, as does any request while
  // there is no engine.
  return !method || method->NeedsDatabase;
}

Rest::THttpResponse TZarnipAppServer::Serve(Rest::THttpRequest& request) {
  // Counted while it runs, so that the stop can wait for it. Counting before looking at
  // the stop flag means the stop either sees this request or this request sees the stop.
  struct TDone {
    TZarnipAppServer& Server;
    ~TDone() {
      if (--Server.FRunning == 0) {
        // Taking the mutex keeps the wake-up from falling between Stop's test of the count and its
        // going to sleep, where it would be lost.
        std::lock_guard lock(Server.FMutex);
        Server.FIdle.notify_all();
      }
    }
  };
  ++FRunning;
  TDone done{*this};
  Rest::THttpResponse response;
  if (FStopping) {
    Rest::SetTextReply(response, 503, "Service Unavailable");
    return response;
  }
  if (!StripUrlPrefix(request.PathInfo)) {
    Rest::SetTextReply(response, 404, "Not Found");
    return response;
  }
  // Declared after done and therefore destroyed before it: the lease is released by the time the
  // count drops.
  std::unique_ptr<ZarnipAppWebModuleUnit::TWebModulePool::TLease> module;
  try {
    module = FModules->Acquire(NeedsDatabase(request));
  } catch (const std::exception& e) {
    ZarnipAppWebModuleUnit::ErrorPage(response, e.what(), request.PathInfo);
    return response;
  }
  // An empty lease is no exception but means that no module was to be had; the client gets a 503
  // and may retry.
  if (!module) {
    Rest::SetTextReply(response, 503,
                       "Die maximale Anzahl gleichzeitiger Verbindungen wurde überschritten. "
                       "Versuchen Sie später noch erneut",
                       Rest::TCharset::Utf8);
    return response;
  }
  (*module)->HandleRequest(request, response);
  return response;
}

void TZarnipAppServer::Stop(std::chrono::seconds grace) {
  // Makes a second Stop harmless. FStarted is a plain bool, so Start and Stop must not run at the
  // same time.
  if (!FStarted) return;
  {
    FStopping = true;
    FSetup.Cancel();
    std::unique_lock lock(FMutex);
    // Returns at once when nothing runs. The result is not looked at: the shutdown goes on after
    // the grace time in either case.
    FIdle.wait_for(lock, grace, [this] { return FRunning == 0; });
  }
  // The listener goes first since its callbacks use the modules and the engine; the modules go
  // before the setup and engine they were built with.
  if (FListener) FListener->Stop();
  FListener.reset();
  FModules.reset();
  FSetup.Free();
  TServerEngine::DestroyEngine();
  FStarted = false;
}

int TZarnipAppServer::Port() const { return FListener ? FListener->Port() : 0; }

std::string TZarnipAppServer::BaseUrl() const {
  // Useful after Start: without a listener the scheme is http and the port 0.
  return std::string(FListener && FListener->Tls() ? "https://" : "http://") +
         FContext->Settings.Address + ":" + std::to_string(Port()) + FContext->Settings.UrlPrefix +
         "/rest/default/";
}

}  // namespace Qvz::Host
