#pragma once
// The HTTP listener: reads requests asynchronously and hands each complete request on;
// the reply may be sent later from another thread.
#include <functional>
#include <memory>
#include <string>

#include "base/Settings.h"
#include "rest/Http.h"

namespace Qvz::Host {

// Answers one request; runs on a worker thread (or on a listener thread when the listener
// has no workers).
using TRequestHandler = std::function<Rest::THttpResponse(const Rest::THttpRequest&)>;

class THttpListener {
 public:
  virtual ~THttpListener() = default;
  // Closes the listening socket and every connection, then waits for the workers.
  virtual void Stop() = 0;
  virtual int Port() const = 0;
  virtual bool Tls() const = 0;
};

// Listens on Address:Port of the settings (HTTPS when TlsCertificate and TlsKey are set)
// with `ioThreads` threads. Reading and writing are asynchronous, so a slow or idle client
// holds no thread. A complete request is handled on a listener thread, or queued to a
// separate pool of `workers` threads when that is not 0. Port 0 picks a free port. Throws
// Qvz::Exception when it cannot listen.
std::unique_ptr<THttpListener> StartHttpListener(const TServerSettings& settings,
                                                 TRequestHandler handler, int workers,
                                                 int ioThreads = 2);

}  // namespace Qvz::Host
