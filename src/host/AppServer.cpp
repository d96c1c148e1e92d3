#include "host/AppServer.h"

#include "base/Exceptions.h"
#include "host/ServerIgnition.h"
#include "resources/accounts/UserStore.h"

namespace Qvz::Host {

using Server::Ignition::TServerEngine;

namespace {
// Threads that read and write the connections; the requests run on the workers.
constexpr int ListenerThreads = 4;
}  // namespace

TZarnipAppServer::TZarnipAppServer(std::filesystem::path home,
                                   std::optional<TServerSettings> settings) {
  auto context = std::make_shared<TServerContext>();
  context->Home = std::filesystem::absolute(home);
  context->Settings =
      settings ? std::move(*settings) : TServerSettings::Load(context->Home / SettingsFileName);
  FContext = std::move(context);
}

TZarnipAppServer::~TZarnipAppServer() {
  try {
    Stop(std::chrono::seconds(120));
  } catch (...) {
  }
}

void TZarnipAppServer::Start() {
  SetServerContext(FContext);
  Server::Ignition::RegisterResources();
  Rest::TEngineParameters parameters;
  parameters.Token.Secret = FContext->Settings.JwtSecret;
  parameters.Token.DurationDays = FContext->Settings.JwtDurationDays;
  parameters.Token.Issuer = FContext->Settings.JwtIssuer;
  parameters.Token.CookiePathPrefix = FContext->Settings.UrlPrefix;
  parameters.Token.AcceptsUser = &Accounts::ServerAcceptsToken;
  TServerEngine::CreateEngine(parameters);
  FModules =
      std::make_unique<ZarnipAppWebModuleUnit::TWebModulePool>(FSetup, *TServerEngine::Engine());
  FStopping = false;
  FStarted = true;
  try {
    // A complete request is handled on one of the workers, so that the listener's threads
    // go on reading and writing every connection (and notice a client that leaves).
    FListener = StartHttpListener(
        FContext->Settings, [this](const Rest::THttpRequest& r) { return Serve(r); },
        FContext->Settings.Threads, ListenerThreads);
  } catch (...) {
    Stop(std::chrono::seconds(0));
    throw;
  }
}

Rest::THttpResponse TZarnipAppServer::Serve(const Rest::THttpRequest& original) {
  // Counted while it runs, so that the stop can wait for it. Counting before looking at
  // the stop flag means the stop either sees this request or this request sees the stop.
  struct TDone {
    TZarnipAppServer& Server;
    ~TDone() {
      if (--Server.FRunning == 0) {
        std::lock_guard lock(Server.FMutex);
        Server.FIdle.notify_all();
      }
    }
  };
  ++FRunning;
  TDone done{*this};
  if (FStopping) {
    Rest::THttpResponse busy;
    busy.Status = 503;
    busy.ContentType = "text/plain";
    busy.Body = "Service Unavailable";
    return busy;
  }
  Rest::THttpResponse response;
  Rest::THttpRequest request = original;
  const std::string& prefix = FContext->Settings.UrlPrefix;
  if (!prefix.empty()) {
    const bool under =
        request.PathInfo.size() >= prefix.size() &&
        Rest::SameText(std::string_view(request.PathInfo).substr(0, prefix.size()), prefix) &&
        (request.PathInfo.size() == prefix.size() || request.PathInfo[prefix.size()] == '/');
    if (!under) {
      response.Status = 404;
      response.ContentType = "text/plain";
      response.Body = "Not Found";
      return response;
    }
    request.PathInfo = request.PathInfo.substr(prefix.size());
  }
  std::unique_ptr<ZarnipAppWebModuleUnit::TWebModulePool::TLease> module;
  try {
    module = FModules->Acquire();
  } catch (const std::exception& e) {
    ZarnipAppWebModuleUnit::ErrorPage(response, e.what(), request.PathInfo);
    return response;
  }
  if (!module) {
    response.Status = 503;
    response.ContentType = "text/plain; charset=utf-8";
    response.Body =
        "Die maximale Anzahl gleichzeitiger Verbindungen wurde überschritten. Versuchen Sie später "
        "noch erneut";
    return response;
  }
  (*module)->HandleRequest(request, response);
  return response;
}

void TZarnipAppServer::Stop(std::chrono::seconds grace) {
  if (!FStarted) return;
  {
    FStopping = true;
    std::unique_lock lock(FMutex);
    FIdle.wait_for(lock, grace, [this] { return FRunning == 0; });
  }
  if (FListener) FListener->Stop();
  FListener.reset();
  FModules.reset();
  FSetup.Free();
  TServerEngine::DestroyEngine();
  FStarted = false;
}

int TZarnipAppServer::Port() const { return FListener ? FListener->Port() : 0; }

std::string TZarnipAppServer::BaseUrl() const {
  return std::string(FListener && FListener->Tls() ? "https://" : "http://") +
         FContext->Settings.Address + ":" + std::to_string(Port()) + FContext->Settings.UrlPrefix +
         "/rest/default/";
}

}  // namespace Qvz::Host
