/*
 * Turns each web request into a reply, and prepares the process-wide database state that most
 * requests depend on. A caller leases a module from the pool, which first runs the shared set-up
 * when the request needs the database; the module then offers the request to the engine and writes
 * a JSON reply if the engine declines. When the lease dies, its module returns to the idle list.
 * Set-up and pool each guard their state with a mutex of their own, and neither holds it during
 * slow work.
 */
#include "host/WebModule.h"

#include <cstdio>
#include <filesystem>

#include "base/ConnectionFile.h"
#include "base/Exceptions.h"
#include "base/Settings.h"
#include "questionnaire/catalogue/StammdatenSetup.h"
#include "questionnaire/resources/FragenMods.h"
#include "rest/Json.h"

namespace Qvz::ZarnipAppWebModuleUnit {
namespace {

// Works in one pass, so the ampersand of an inserted entity is not escaped again: a<b becomes
// a&lt;b.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The path as a JSON string: quotation mark, reverse solidus and control characters
// escaped; bytes outside ASCII as their code, so that the reply stays valid JSON.
std::string PathInfoAsJson(const std::string& path) {
  std::string out = "\"";
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else
      out += ch;
  }
  return out + "\"";
}

}  // namespace

void ErrorPage(Rest::THttpResponse& response, const std::string& message, const std::string& path) {
  Rest::SetTextReply(response, 500,
                     "<html><head><title>Internal Server Error 500</title></head><body>"
                     "<h1>Internal Server Error 500</h1><p>Exception: " +
                         HtmlEscape(RelativeToServerDirectory(message)) +
                         "</p><hr width=\"100%\"><i>" + HtmlEscape(path) + "</i></body></html>",
                     Rest::TCharset::Utf8, "text/html");
}

// A missing file is logged, not thrown: the parameters are still built, from four empty values
// plus the settings.
Data::TConnectionParams TProcessSetup::GetConnectionString(TProtokollWriter& log) {
  if (!std::filesystem::exists(ConnectionFilePath())) {
    log.NeuerEintrag("VYQ.CON nicht gefunden");
    return Data::BuildConnectionParams("", "", "", "", ServerContext()->Settings,
                                       ServerDirectory());
  }
  const TConnectionFileValues v = ReadConnectionFile();
  return Data::BuildConnectionParams(v.Server, v.Database, v.UserName, v.Password,
                                     ServerContext()->Settings, ServerDirectory());
}

void TProcessSetup::Run() {
  // Once the set-up is complete, requests pass here without touching the mutex.
  if (FComplete.load()) return;
  std::unique_lock lock(FMutex);
  for (;;) {
    if (FComplete.load()) return;
    // Tested after FComplete, so a cancel turns away callers only while the set-up is incomplete.
    if (FCancelled) throw Exception("Der Server wird beendet.");
    if (!FRunning) break;
    FDone.wait(lock);
  }
  // Callers that waited for a failed run arrive here too and share its error. After a failure at
  // second 0, a caller at second 3 gets the stored message and one at second 6 tries again.
  if (!FFailure.empty() && std::chrono::steady_clock::now() - FFailedAt < RetryInterval)
    throw Exception(FFailure);
  FRunning = true;
  // FRunning now keeps other callers out, so the mutex can be free while the database works;
  // Cancel and Free need it meanwhile.
  lock.unlock();
  std::string failure;
  try {
    SetUp();
  } catch (const std::exception& e) {
    failure = e.what();
    // An empty text means success below, so an error without a message needs some text.
    if (failure.empty()) failure = "Exception";
  }
  lock.lock();
  FRunning = false;
  FFailure = failure;
  FFailedAt = std::chrono::steady_clock::now();
  if (failure.empty()) FComplete.store(true);
  FDone.notify_all();
  if (!failure.empty()) throw Exception(failure);
}

void TProcessSetup::SetUp() {
  auto log = std::make_unique<TProtokollWriter>();
  log->NeuerEintrag("Verbindung zur DLL aufgebaut");
  auto connection = std::make_shared<Data::TServerConnection>(GetConnectionString(*log));
  try {
    connection->Open();
    log->NeuerEintrag("Verbindung zum SQL-Server aufgebaut");
  } catch (const std::exception& e) {
    // A failed open does not end the set-up: the connection object is still published, and the
    // set-up fails only if a later step throws.
    log->NeuerEintrag(std::string("Verbindung zum SQL-Server fehlgeschlagen: ") + e.what());
  }
  log.reset();
  Data::SetServerConnection(connection);
  try {
    Questionnaire::ErstelleKDSStammdaten(connection, Today());
    const auto& settings = ServerContext()->Settings;
    Moduls::Fragen::ErstelleFragenMods(std::chrono::minutes(settings.EngineIdleMinutes),
                                       static_cast<std::size_t>(settings.MaxEngines));
  } catch (...) {
    // Undoes the steps already taken, so that a retry starts without leftovers.
    Questionnaire::FreigebenKDSStammdaten();
    Data::SetServerConnection(nullptr);
    throw;
  }
}

void TProcessSetup::Cancel() {
  std::lock_guard lock(FMutex);
  FCancelled = true;
  FDone.notify_all();
}

void TProcessSetup::Free() {
  std::unique_lock lock(FMutex);
  FCancelled = true;
  FDone.notify_all();
  // A set-up that is still running owns what it builds until it ends; one that hangs in
  // the database is left to the end of the process.
  if (!FDone.wait_for(lock, std::chrono::seconds(30), [this] { return !FRunning; })) return;
  // The engines hold connections of their own and read the master data.
  Moduls::Fragen::FreigebenFragenMods();
  Data::SetServerConnection(nullptr);
  Questionnaire::FreigebenKDSStammdaten();
  // Back to the initial state: a later Run sets everything up again, with no remembered failure.
  FComplete.store(false);
  FCancelled = false;
  FFailure.clear();
}

TZarnipAppWebModule::TZarnipAppWebModule(const Rest::TMARSEngine& engine) : FEngine(engine) {}

void TZarnipAppWebModule::WebModule1DefaultHandlerAction(Rest::THttpRequest& Request,
                                                         Rest::THttpResponse& Response,
                                                         bool& Handled) {
  if (FEngine.HandleRequest(Request, Response)) {
    Handled = true;
    return;
  }
  // A declined request still gets status 200; the client has to look at the success field.
  Response.Status = 200;
  Response.ContentType = "application/json";
  Response.Body =
      "{\"success\": false, \"details\": {\"error\": \"Request not found\",\"pathinfo\": " +
      PathInfoAsJson(Request.PathInfo) + "}}";
}

void TZarnipAppWebModule::HandleRequest(Rest::THttpRequest& request,
                                        Rest::THttpResponse& response) {
  bool handled = true;
  try {
    WebModule1DefaultHandlerAction(request, response, handled);
  } catch (const std::exception& e) {
    // Drops whatever the action had already written, so that the page does not mix with a partial
    // reply.
    response = Rest::THttpResponse{};
    ErrorPage(response, e.what(), request.PathInfo);
  }
}

TWebModulePool::TWebModulePool(TProcessSetup& setup, const Rest::TMARSEngine& engine,
                               std::size_t maxActive)
    : FSetup(setup), FEngine(engine), FMaxActive(maxActive) {}

TWebModulePool::~TWebModulePool() { Clear(); }

TWebModulePool::TLease::~TLease() {
  // A moved-from lease holds no module, so each module goes back once. The lease keeps a plain
  // pointer, so the pool must outlive it.
  if (FModule) FPool->Release(std::move(FModule));
}

std::unique_ptr<TWebModulePool::TLease> TWebModulePool::Acquire(bool needsDatabase) {
  // Runs before the pool's mutex is taken, so a slow set-up does not hold up requests that need no
  // database.
  if (needsDatabase) FSetup.Run();
  {
    std::lock_guard lock(FMutex);
    if (!FIdle.empty()) {
      auto module = std::move(FIdle.back());
      FIdle.pop_back();
      ++FActive;
      return std::make_unique<TLease>(*this, std::move(module));
    }
    if (FActive >= FMaxActive) return nullptr;
    // Takes the slot before the module exists, so that parallel callers cannot exceed the limit
    // while it is built unlocked; the handler below gives the slot back on failure.
    ++FActive;
  }
  try {
    auto module = std::make_unique<TZarnipAppWebModule>(FEngine);
    FCreated.fetch_add(1);
    return std::make_unique<TLease>(*this, std::move(module));
  } catch (...) {
    std::lock_guard lock(FMutex);
    --FActive;
    throw;
  }
}

void TWebModulePool::Release(std::unique_ptr<TZarnipAppWebModule> module) {
  std::lock_guard lock(FMutex);
  --FActive;
  FIdle.push_back(std::move(module));
}

void TWebModulePool::Clear() {
  std::vector<std::unique_ptr<TZarnipAppWebModule>> idle;
  {
    std::lock_guard lock(FMutex);
    // The swapped-out modules are destroyed after the lock is released. Leased modules are
    // untouched and join the idle list when they return.
    idle.swap(FIdle);
  }
}

}  // namespace Qvz::ZarnipAppWebModuleUnit
