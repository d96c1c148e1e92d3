#pragma once
// The HTTP listener: reads requests asynchronously and hands each complete request on;
// the reply may be sent later from another thread.
#include <functional>
#include <memory>
#include <string>

#include "base/Settings.h"
#include "rest/Http.h"

namespace Qvz::Host {

using TReply = std::function<void(Rest::THttpResponse)>;
// Called on a listener thread; must not block: it queues the work and replies later.
using TRequestHandler = std::function<void(Rest::THttpRequest, TReply)>;

class THttpListener {
 public:
  virtual ~THttpListener() = default;
  // Closes the listening socket and every connection.
  virtual void Stop() = 0;
  virtual int Port() const = 0;
  virtual bool Tls() const = 0;
};

// Listens on Address:Port of the settings (HTTPS when TlsCertificate and TlsKey are set).
// Port 0 picks a free port. Throws Qvz::Exception when it cannot listen.
std::unique_ptr<THttpListener> StartHttpListener(const TServerSettings& settings,
                                                 TRequestHandler handler, int ioThreads = 2);

}  // namespace Qvz::Host
