#pragma once
// The web module that receives every request and hands it to the engine, the pool of
// modules, and the process-wide set-up that the first module creation runs.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/ProtokollWriter.h"
#include "data/Connection.h"
#include "rest/Engine.h"

namespace Qvz::ZarnipAppWebModuleUnit {

// Log, server connection and catalogue master data: set up once, by one caller at a time.
// A failed set-up is run again by a later caller, but not before RetryInterval has passed:
// until then every caller gets its error at once, so that a database that cannot be
// reached does not hold each request for the length of a set-up in turn.
class TProcessSetup {
 public:
  static constexpr std::chrono::seconds RetryInterval{5};

  // Runs the set-up unless it has completed; a caller that finds it running waits for it.
  // Throws the set-up's error, also the remembered one of a recent failure.
  void Run();
  bool Complete() const { return FComplete.load(); }
  // Wakes the callers waiting for a set-up with an error; for the stop.
  void Cancel();
  // Frees the questionnaire engines, then the server connection, then the master data.
  void Free();

 private:
  void SetUp();
  // The connection parameters from VYQ.CON; empty when the file is missing.
  Data::TConnectionParams GetConnectionString(TProtokollWriter& log);

  std::mutex FMutex;
  std::condition_variable FDone;
  std::atomic<bool> FComplete{false};
  bool FRunning = false;
  bool FCancelled = false;
  std::string FFailure;  // message of the last failed set-up
  std::chrono::steady_clock::time_point FFailedAt;
};

class TZarnipAppWebModule {
 public:
  // WebModuleCreate.
  explicit TZarnipAppWebModule(const Rest::TMARSEngine& engine);
  ~TZarnipAppWebModule() = default;

  // The default action: the engine answers, or the JSON reply for a request it declines.
  void WebModule1DefaultHandlerAction(Rest::THttpRequest& Request, Rest::THttpResponse& Response,
                                      bool& Handled);
  // The web host's handling of one request: an error that leaves the action becomes the
  // status 500 page.
  void HandleRequest(Rest::THttpRequest& request, Rest::THttpResponse& response);

 private:
  const Rest::TMARSEngine& FEngine;
  std::unique_ptr<TProtokollWriter> FProtokollWriter;
};

// The web host's status 500 page naming the message and the path.
void ErrorPage(Rest::THttpResponse& response, const std::string& message, const std::string& path);

// At most MaxActive modules at once; idle ones are reused, a new one is created only when
// none is idle.
class TWebModulePool {
 public:
  TWebModulePool(TProcessSetup& setup, const Rest::TMARSEngine& engine, std::size_t maxActive = 32);
  ~TWebModulePool();

  class TLease {
   public:
    TLease(TWebModulePool& pool, std::unique_ptr<TZarnipAppWebModule> module)
        : FPool(&pool), FModule(std::move(module)) {}
    TLease(TLease&&) = default;
    ~TLease();
    TZarnipAppWebModule& operator*() { return *FModule; }
    TZarnipAppWebModule* operator->() { return FModule.get(); }

   private:
    TWebModulePool* FPool;
    std::unique_ptr<TZarnipAppWebModule> FModule;
  };

  // Null when MaxActive modules are busy. For a request that needs the database the
  // process-wide set-up has completed first; throws its error when it has not. A request
  // that needs none neither runs nor waits for the set-up.
  std::unique_ptr<TLease> Acquire(bool needsDatabase = true);
  std::size_t Created() const { return FCreated.load(); }
  // Destroys the idle modules.
  void Clear();

 private:
  void Release(std::unique_ptr<TZarnipAppWebModule> module);

  TProcessSetup& FSetup;
  const Rest::TMARSEngine& FEngine;
  std::size_t FMaxActive;
  std::mutex FMutex;
  std::vector<std::unique_ptr<TZarnipAppWebModule>> FIdle;
  std::size_t FActive = 0;
  std::atomic<std::size_t> FCreated{0};
};

}  // namespace Qvz::ZarnipAppWebModuleUnit
