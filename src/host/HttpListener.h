#pragma once
// The HTTP listener: reads requests asynchronously and hands each complete request on;
// the reply may be sent later from another thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/Settings.h"
#include "rest/Http.h"

namespace Qvz::Host {

// Answers one request; runs on the thread of its connection's event loop (see below).
using TRequestHandler = std::function<Rest::THttpResponse(Rest::THttpRequest&)>;
// True for a request that is answered on the listener's own thread, ahead of the queue of
// the workers (a request that waits for nothing).
using TLaneChooser = std::function<bool(const Rest::THttpRequest&)>;

// Time-outs and bounds of the connections; the defaults serve, tests shorten them.
struct TListenerLimits {
  std::chrono::milliseconds HeaderTime{60'000};     // from a request's first byte to its body
  std::chrono::milliseconds BodySilence{60'000};    // without a byte of a body coming
  std::chrono::milliseconds WriteSilence{60'000};   // without a byte of a reply going out
  std::chrono::milliseconds IdleTime{60'000};       // between requests
  std::chrono::milliseconds HandshakeTime{10'000};  // for a TLS handshake
  std::size_t MaxHandshakes = 1024;                 // TLS handshakes in progress at once
};

class THttpListener {
 public:
  virtual ~THttpListener() = default;
  // Closes the listening socket and every connection, drops the requests still queued and
  // waits for the requests that workers are running.
  virtual void Stop() = 0;
  virtual int Port() const = 0;
  virtual bool Tls() const = 0;
  // Connections accepted at most at once: MaxConnections, kept below the open-file limit.
  virtual std::size_t ConnectionLimit() const = 0;
};

// Listens on Address:Port of the settings (HTTPS when TlsCertificate and TlsKey are set)
// on `workers` + `ioThreads` event loops of one thread each, fewer on a machine with fewer
// processors. Reading and writing are asynchronous, so a slow or idle client holds no
// thread. A connection stays on one loop, and a complete request is handled on the thread
// that read it; at most `workers` of them at once unless `inlineLane` says the request
// waits for nothing, the others queue and run on their own loop once a place is free, writes
// on at most half of the places (with `workers` 0 every request is handled at once).
// While a handler holds a loop's thread, a helper thread serves the loop's other
// connections. Pipelined requests are answered in order. At the connection limit the
// connection idle longest between requests makes room for a newcomer. Raises the soft limit
// of open files to the hard limit. Port 0 picks a free port. Throws Qvz::Exception when it
// cannot listen.
std::unique_ptr<THttpListener> StartHttpListener(const TServerSettings& settings,
                                                 TRequestHandler handler, int workers,
                                                 int ioThreads = 2, TLaneChooser inlineLane = {},
                                                 const TListenerLimits& limits = {});

}  // namespace Qvz::Host
