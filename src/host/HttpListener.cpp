// HTTP/1.1 over Asio with the http_parser library: connections, limits, pipelining and the
// error replies the standard prescribes for requests that cannot be served.
#include "host/HttpListener.h"

#include <poll.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "base/Exceptions.h"
#include "host/EventLoops.h"
#include "host/FormBody.h"
#include "host/RequestParser.h"

namespace Qvz::Host {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
using TClock = std::chrono::steady_clock;

// Replies of one connection being made or waiting to be written; reading pauses beyond, so
// that a client that sends without reading holds no more.
constexpr std::size_t MaxPipelined = 16;
constexpr auto LingerTime = 2s;      // reading on after an error reply, before the close
constexpr auto AcceptRetry = 100ms;  // after accept() failed for want of descriptors
constexpr auto FinishTime = 2s;      // for the last replies when the listener stops

const char* Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 417:
      return "Expectation Failed";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

// An HTTP/1.0 client learns that the connection stays open only when the reply says so.
std::string Serialize(const Rest::THttpResponse& r, bool head, bool close,
                      bool confirmKeepAlive = false) {
  std::string out = "HTTP/1.1 " + std::to_string(r.Status) + " " + Reason(r.Status) + "\r\n";
  if (!r.ContentType.empty()) out += "Content-Type: " + r.ContentType + "\r\n";
  for (const auto& [name, value] : r.Headers) out += name + ": " + value + "\r\n";
  out += "Content-Length: " + std::to_string(r.Body.size()) + "\r\n";
  if (close)
    out += "Connection: close\r\n";
  else if (confirmKeepAlive)
    out += "Connection: keep-alive\r\n";
  out += "\r\n";
  if (!head) out += r.Body;
  return out;
}

Rest::THttpResponse PlainReply(int status) {
  Rest::THttpResponse r;
  Rest::SetTextReply(r, status, Reason(status));
  return r;
}

// What connections share: settings, the handler, the workers and the count of connections.
class TListenerCore;

class TConnectionBase {
 public:
  virtual ~TConnectionBase() = default;
  virtual void Start() = 0;
  virtual void Close() = 0;
  // Reads no more and closes once the replies made so far are written.
  virtual void Finish() = 0;
  // Closes the connection if it still sits between requests, to make room for a newcomer.
  virtual void Evict() = 0;

  // Read by the accepting thread: since when the connection sits between requests (ticks
  // of TClock), 0 while it is busy; whether its TLS handshake is in progress.
  std::atomic<TClock::rep> IdleSince{0};
  std::atomic<bool> Handshaking{false};
};

class TListenerCore {
 public:
  TListenerCore(const TServerSettings& settings, TRequestHandler handler, TLaneChooser inlineLane,
                int workers, std::size_t connectionLimit, const TListenerLimits& limits)
      : Handler(std::move(handler)),
        Inline(std::move(inlineLane)),
        MaxBody(settings.MaxBodyBytes),
        Budget(settings.MaxBodyBytesInFlight),
        Limit(connectionLimit),
        Times(limits),
        TickPeriod(TickPeriodFor(limits)),
        Workers(static_cast<std::size_t>(std::max(workers, 0))) {}

  // Runs the request's handler on this thread, or queues it while `Workers` handlers that
  // may wait are running; `done` gets the reply.
  void Dispatch(Rest::THttpRequest& request, std::function<void(Rest::THttpResponse)> done);
  // Drops the queued requests and waits for the running ones.
  void StopWorkers();

  static std::chrono::milliseconds TickPeriodFor(const TListenerLimits& l) {
    const auto shortest =
        std::min({l.HeaderTime, l.BodySilence, l.WriteSilence, l.IdleTime, l.HandshakeTime});
    return std::clamp<std::chrono::milliseconds>(shortest / 4, 10ms, 1s);
  }

  const TRequestHandler Handler;
  const TLaneChooser Inline;
  const std::size_t MaxBody;
  TBodyBudget Budget;
  const std::size_t Limit;
  const TListenerLimits Times;
  // How often a connection looks at its clocks: a fraction of the shortest time-out.
  const std::chrono::milliseconds TickPeriod;
  int Port = 0;
  TEventLoops* Loops = nullptr;

 private:
  struct TJob {
    bool Writes;             // not a GET: may wait for the database's write lock
    asio::io_context* Loop;  // the loop that read the request, where it runs
    std::uint64_t Turn;      // arrival order across both queues
    std::function<void()> Run;
  };
  // Ends a handler that took a worker's place: queued ones that may start take the free
  // places, each on the loop that read it.
  void Release(bool writes);
  // Writes take at most half of the places: while a lock held elsewhere (the desktop
  // program, a backup) keeps them waiting, the other half serves the reads, which the
  // embedded database answers beside the lock. FWorkMutex held.
  bool WriteMayStart() const { return FWrites < std::max<std::size_t>(1, Workers / 2); }
  // The queued job that comes next, if one may start now; FWorkMutex held.
  std::deque<TJob>* NextQueue();

  const std::size_t Workers;  // 0: every handler runs on the thread that read its request
  std::mutex FWorkMutex;
  std::size_t FBusy = 0;
  std::size_t FWrites = 0;  // of FBusy
  std::uint64_t FTurns = 0;
  std::deque<TJob> FReads;
  std::deque<TJob> FWritesQueued;
  bool FStopping = false;

 public:
  // Connections alive, for the stop and the limit.
  std::mutex Mutex;
  std::map<TConnectionBase*, std::weak_ptr<TConnectionBase>> Connections;
  bool AcceptPaused = false;
  std::function<void()> ResumeAccept;

  void Register(const std::shared_ptr<TConnectionBase>& c) {
    std::lock_guard lock(Mutex);
    Connections.emplace(c.get(), c);
  }
  void Forget(TConnectionBase* c) {
    bool resume = false;
    {
      std::lock_guard lock(Mutex);
      Connections.erase(c);
      if (AcceptPaused && Connections.size() < Limit) {
        AcceptPaused = false;
        resume = true;
      }
    }
    if (resume && ResumeAccept) ResumeAccept();
  }
  bool AtLimit() {
    std::lock_guard lock(Mutex);
    return Connections.size() >= Limit;
  }
  // At the limit with a newcomer waiting: closes the connection that sits longest between
  // requests (Making: accepting resumes once it is gone).
  enum class TRoom { Free, Making, None };
  TRoom MakeRoom();
  // The connection chosen to make room had begun a request meanwhile.
  void RoomNotMade();
  // Handshakes in progress are bounded: beyond MaxHandshakes the oldest one is closed.
  void HandshakeBegins(const std::shared_ptr<TConnectionBase>& c);
  void HandshakeEnds();

 private:
  std::deque<std::weak_ptr<TConnectionBase>> FHandshakes;  // oldest first, some ended
  std::size_t FHandshakesRunning = 0;
};

template <class Stream>
class TConnection final : public TConnectionBase,
                          public std::enable_shared_from_this<TConnection<Stream>> {
 public:
  TConnection(TListenerCore& core, Stream stream)
      : FCore(core),
        FStream(std::move(stream)),
        FExecutor(FStream.get_executor()),
        FTimer(FExecutor),
        FParser(core.MaxBody, core.Budget, core.Port) {}

  void Start() override {
    asio::dispatch(FExecutor, [self = this->shared_from_this()] {
      self->FIdleSince = TClock::now();
      self->FSocketFd = self->Socket().native_handle();
      self->Tick();
      if constexpr (std::is_same_v<Stream, tcp::socket>) {
        self->NoteIdle();
        self->Read();
      } else {
        self->FStream.async_handshake(asio::ssl::stream_base::server,
                                      [self](const asio::error_code& ec) {
                                        self->EndHandshake();
                                        if (ec || self->FClosed) return self->CloseNow();
                                        self->FIdleSince = TClock::now();
                                        self->NoteIdle();
                                        self->Read();
                                      });
      }
    });
  }

  void Close() override {
    asio::dispatch(FExecutor, [self = this->shared_from_this()] { self->CloseNow(); });
  }

  void Finish() override {
    asio::post(FExecutor, [self = this->shared_from_this()] {
      self->FStopReading = true;
      self->FFinishing = true;
      self->FinishIfWritten();
    });
  }

  void Evict() override {
    asio::dispatch(FExecutor, [self = this->shared_from_this()] {
      if (self->FClosed) return;
      if (self->Idle()) return self->CloseNow();
      self->NoteIdle();
      self->FCore.RoomNotMade();
    });
  }

 private:
  struct TSlot {
    bool Ready = false;
    bool Close = false;
    std::string Bytes;
  };

  std::string RemoteAddress() {
    asio::error_code ec;
    const auto endpoint = Socket().remote_endpoint(ec);
    return ec ? std::string() : endpoint.address().to_string();
  }

  // Asked from the thread that runs a request: the connection is closed, or the client has
  // shut its side (which also ends a client that only half-closes: its reply is dropped).
  // The lock keeps the socket open while it is polled: once closed, its descriptor may
  // belong to another connection.
  bool HasHungUp() {
    std::lock_guard lock(FSocketMutex);
    if (FGone) return true;
    pollfd p{FSocketFd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
  }

  // Between requests: nothing read of the next one, nothing to answer or write.
  bool Idle() const {
    return !FParser.Started && FInFlight == 0 && FSlots.empty() && !FWriting &&
           !Handshaking.load(std::memory_order_relaxed) && !FLingering && !FClosed;
  }

  void NoteIdle() {
    IdleSince.store(Idle() ? FIdleSince.time_since_epoch().count() : 0, std::memory_order_relaxed);
  }

  void EndHandshake() {
    if (Handshaking.exchange(false)) FCore.HandshakeEnds();
  }

  tcp::socket& Socket() {
    if constexpr (std::is_same_v<Stream, tcp::socket>)
      return FStream;
    else
      return FStream.next_layer();
  }

  // Goes on with requests read ahead, else reads.
  void Resume() {
    if (!FInput.empty() && !FStopReading && FSlots.size() < MaxPipelined)
      Parse();
    else
      Read();
  }

  void Read() {
    if (FReading || FClosed || FStopReading || FSlots.size() >= MaxPipelined) return;
    FReading = true;
    FLastRead = TClock::now();
    FStream.async_read_some(asio::buffer(FBuffer), [self = this->shared_from_this()](
                                                       const asio::error_code& ec, std::size_t n) {
      self->FReading = false;
      if (self->FClosed) return;
      if (self->FLingering) return ec ? self->CloseNow() : self->Drain();
      if (ec) {
        // A client that sent its requests and then shut its side still gets the replies.
        if (ec == asio::error::eof && !self->FParser.Started) {
          self->FStopReading = true;
          return self->CloseWhenDone();
        }
        return self->CloseNow();
      }
      self->FInput.append(self->FBuffer.data(), n);
      self->Parse();
    });
  }

  void Parse() {
    std::size_t offset = 0;
    while (offset < FInput.size() && !FStopReading && FSlots.size() < MaxPipelined) {
      const bool wasStarted = FParser.Started;
      offset += FParser.Feed(FInput.data() + offset, FInput.size() - offset);
      if (!wasStarted && FParser.Started) FMessageStart = TClock::now();
      if (FParser.ContinueDue && !FParser.Error) {
        FParser.ContinueDue = false;
        Push(TSlot{true, false, "HTTP/1.1 100 Continue\r\n\r\n"});
      }
      if (FParser.Error) {
        Push(TSlot{true, true, Serialize(PlainReply(FParser.Error), false, true)});
        FStopReading = true;
        FParser.Reset();
        break;
      }
      if (!FParser.Complete) break;
      Dispatch();
    }
    FInput.erase(0, offset);
    Write();
    Read();
    NoteIdle();
  }

  void Dispatch() {
    const std::uint64_t seq = FFirstSeq + FSlots.size();
    const bool close = !FParser.KeepAlive;
    const bool head = FParser.Head;
    const bool confirmKeepAlive = FParser.Http10 && !close;
    FSlots.push_back(TSlot{false, close, {}});
    ++FInFlight;
    if (close) FStopReading = true;
    Rest::THttpRequest request = std::move(FParser.Request);
    request.FormParser = &ParseFormBody;
    request.RemoteAddress = RemoteAddress();
    request.ClientGone = [weak = this->weak_from_this()] {
      const auto self = weak.lock();
      return !self || self->HasHungUp();
    };
    auto share = std::make_shared<TBudgetShare>(std::move(FParser.Share));
    FParser.Reset();
    FCore.Dispatch(request, [self = this->shared_from_this(), seq, head, close, confirmKeepAlive,
                             share](Rest::THttpResponse response) {
      std::string bytes = Serialize(response, head, close, confirmKeepAlive);
      share->Release();
      asio::post(self->FExecutor, [self, seq, bytes = std::move(bytes)]() mutable {
        self->Completed(seq, std::move(bytes));
      });
    });
  }

  void Completed(std::uint64_t seq, std::string bytes) {
    --FInFlight;
    if (FClosed) return;
    TSlot& slot = FSlots[seq - FFirstSeq];
    slot.Bytes = std::move(bytes);
    slot.Ready = true;
    Write();
    Resume();
    FinishIfWritten();
  }

  void Push(TSlot slot) { FSlots.push_back(std::move(slot)); }

  void FinishIfWritten() {
    if (FFinishing && !FWriting && (FSlots.empty() || !FSlots.front().Ready)) CloseNow();
  }

  void Write() {
    if (FWriting || FClosed || FSlots.empty() || !FSlots.front().Ready) return;
    FOutput.clear();
    bool close = false;
    while (!FSlots.empty() && FSlots.front().Ready && !close) {
      FOutput += FSlots.front().Bytes;
      close = FSlots.front().Close;
      FSlots.pop_front();
      ++FFirstSeq;
    }
    FWriting = true;
    FWritten = 0;
    FCloseAfterWrite = close;
    FLastWrite = TClock::now();
    WriteSome();
  }

  // Writes piece by piece, so that the clock sees each piece go out.
  void WriteSome() {
    FStream.async_write_some(
        asio::buffer(FOutput.data() + FWritten, FOutput.size() - FWritten),
        [self = this->shared_from_this()](const asio::error_code& ec, std::size_t n) {
          if (ec || self->FClosed) {
            self->FWriting = false;
            return self->CloseNow();
          }
          self->FWritten += n;
          self->FLastWrite = TClock::now();
          if (self->FWritten < self->FOutput.size()) return self->WriteSome();
          self->FWriting = false;
          self->FIdleSince = self->FLastWrite;
          if (self->FCloseAfterWrite) return self->Linger();
          self->Write();
          self->Resume();
          self->CloseWhenDone();
          self->NoteIdle();
        });
  }

  void CloseWhenDone() {
    if (FStopReading && !FReading && !FWriting && FSlots.empty() && FInFlight == 0) Linger();
  }

  // The reply is out; the client's unread bytes must not turn the close into a reset that
  // loses it, so its side is read on a little before the socket closes.
  void Linger() {
    if (FLingering || FClosed) return;
    FLingering = true;
    FStopReading = true;
    FLingerEnd = TClock::now() + LingerTime;
    asio::error_code ec;
    Socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return CloseNow();
    if (!FReading) Drain();  // else the read under way drains on
  }

  void Drain() {
    Socket().async_read_some(asio::buffer(FBuffer), [self = this->shared_from_this()](
                                                        const asio::error_code& ec, std::size_t) {
      if (ec || self->FClosed) return self->CloseNow();
      self->Drain();
    });
  }

  void Tick() {
    FTimer.expires_after(FCore.TickPeriod);
    FTimer.async_wait([self = this->shared_from_this()](const asio::error_code& ec) {
      if (ec || self->FClosed) return;
      self->Check(TClock::now());
      if (!self->FClosed) self->Tick();
    });
  }

  // A transfer ends on silence, not on its length; the header of a request and the
  // handshake have a bound of their own.
  void Check(TClock::time_point now) {
    const auto& times = FCore.Times;
    if (FLingering) {
      if (now > FLingerEnd) CloseNow();
    } else if (Handshaking.load(std::memory_order_relaxed)) {
      if (now - FIdleSince > times.HandshakeTime) CloseNow();
    } else if (FWriting && now - FLastWrite > times.WriteSilence) {
      CloseNow();
    } else if (!FStopReading && FParser.Started &&
               (FParser.HeadersDone ? FReading && now - FLastRead > times.BodySilence
                                    : now - FMessageStart > times.HeaderTime)) {
      TimeOut();
    } else if (Idle() && now - FIdleSince > times.IdleTime) {
      CloseNow();
    }
  }

  // The request stopped coming: 408, after the replies before it, and the connection closes.
  void TimeOut() {
    FStopReading = true;
    FParser.Reset();
    FInput.clear();
    Push(TSlot{true, true, Serialize(PlainReply(408), false, true)});
    Write();
  }

  void CloseNow() {
    if (FClosed) return;
    FClosed = true;
    EndHandshake();
    IdleSince.store(0, std::memory_order_relaxed);
    {
      std::lock_guard lock(FSocketMutex);
      FGone = true;
      asio::error_code ec;
      Socket().close(ec);
    }
    FTimer.cancel();
    FSlots.clear();
    FParser.Reset();
    FCore.Forget(this);
  }

  TListenerCore& FCore;
  Stream FStream;
  asio::any_io_executor FExecutor;
  asio::steady_timer FTimer;
  TRequestParser FParser;
  std::array<char, 16 * 1024> FBuffer{};
  std::string FInput;
  std::string FOutput;
  std::size_t FWritten = 0;  // of FOutput
  bool FCloseAfterWrite = false;
  std::deque<TSlot> FSlots;
  std::uint64_t FFirstSeq = 0;
  std::size_t FInFlight = 0;
  // Held while the socket closes and while another thread polls it.
  std::mutex FSocketMutex;
  bool FGone = false;
  int FSocketFd = -1;
  bool FReading = false;
  bool FWriting = false;
  bool FStopReading = false;
  bool FLingering = false;
  bool FFinishing = false;
  bool FClosed = false;
  TClock::time_point FIdleSince;
  TClock::time_point FMessageStart;
  TClock::time_point FLastRead;   // when the read under way began
  TClock::time_point FLastWrite;  // when the last piece of a reply went out
  TClock::time_point FLingerEnd;
};

TListenerCore::TRoom TListenerCore::MakeRoom() {
  std::shared_ptr<TConnectionBase> longestIdle;
  {
    std::lock_guard lock(Mutex);
    if (Connections.size() < Limit) return TRoom::Free;
    // A connection leaves the map when it closes, before it can go away.
    TConnectionBase* oldest = nullptr;
    TClock::rep oldestSince = 0;
    for (const auto& [c, weak] : Connections) {
      const auto since = c->IdleSince.load(std::memory_order_relaxed);
      if (since != 0 && (!oldest || since < oldestSince)) {
        oldest = c;
        oldestSince = since;
      }
    }
    if (oldest) longestIdle = Connections[oldest].lock();
    if (!longestIdle) return TRoom::None;
    AcceptPaused = true;
  }
  longestIdle->Evict();
  return TRoom::Making;
}

void TListenerCore::RoomNotMade() {
  {
    std::lock_guard lock(Mutex);
    if (!AcceptPaused) return;
    AcceptPaused = false;
  }
  if (ResumeAccept) ResumeAccept();
}

void TListenerCore::HandshakeBegins(const std::shared_ptr<TConnectionBase>& c) {
  std::shared_ptr<TConnectionBase> oldest;
  {
    std::lock_guard lock(Mutex);
    c->Handshaking = true;
    ++FHandshakesRunning;
    FHandshakes.push_back(c);
    while (FHandshakesRunning > std::max<std::size_t>(Times.MaxHandshakes, 1) && !oldest &&
           !FHandshakes.empty()) {
      oldest = FHandshakes.front().lock();
      FHandshakes.pop_front();
      if (oldest && !oldest->Handshaking) oldest.reset();
    }
    if (FHandshakes.size() > 2 * Times.MaxHandshakes + 16)
      std::erase_if(FHandshakes, [](const std::weak_ptr<TConnectionBase>& w) {
        const auto h = w.lock();
        return !h || !h->Handshaking;
      });
  }
  if (oldest) oldest->Close();
}

void TListenerCore::HandshakeEnds() {
  std::lock_guard lock(Mutex);
  --FHandshakesRunning;
}

void TListenerCore::Dispatch(Rest::THttpRequest& request,
                             std::function<void(Rest::THttpResponse)> done) {
  const bool waitsForNothing = Inline && Inline(request);
  // A handler that may wait holds its loop, whose other connections a helper serves meanwhile.
  auto run = [this, waitsForNothing, done = std::move(done)](Rest::THttpRequest& r) {
    Rest::THttpResponse response;
    try {
      std::optional<TEventLoops::THold> hold;
      if (!waitsForNothing) hold.emplace(*Loops);
      response = Handler(r);
    } catch (const std::exception&) {
      response = PlainReply(500);
    }
    // The body goes before the reply is sent, with its share of the budget.
    r = Rest::THttpRequest{};
    done(std::move(response));
  };
  // A request that waits for nothing is answered at once. One that may wait runs here as
  // well while fewer than `Workers` such run; else it waits its turn.
  if (waitsForNothing || Workers == 0) return run(request);
  TJob job{request.Method != "GET", &Loops->Current(), 0,
           [run = std::move(run), r = std::move(request)]() mutable { run(r); }};
  {
    std::lock_guard lock(FWorkMutex);
    if (FStopping) return;
    job.Turn = FTurns++;
    if (FBusy >= Workers || (job.Writes && !WriteMayStart())) {
      (job.Writes ? FWritesQueued : FReads).push_back(std::move(job));
      return;
    }
    ++FBusy;
    FWrites += job.Writes;
  }
  job.Run();
  Release(job.Writes);
}

auto TListenerCore::NextQueue() -> std::deque<TJob>* {
  if (FStopping || FBusy >= Workers) return nullptr;
  const bool write = !FWritesQueued.empty() && WriteMayStart();
  if (FReads.empty()) return write ? &FWritesQueued : nullptr;
  if (write && FWritesQueued.front().Turn < FReads.front().Turn) return &FWritesQueued;
  return &FReads;
}

void TListenerCore::Release(bool writes) {
  std::vector<TJob> next;
  {
    std::lock_guard lock(FWorkMutex);
    --FBusy;
    FWrites -= writes;
    while (auto* queue = NextQueue()) {
      ++FBusy;
      FWrites += queue->front().Writes;
      next.push_back(std::move(queue->front()));
      queue->pop_front();
    }
  }
  for (auto& job : next)
    asio::post(*job.Loop, [this, job = std::move(job)]() mutable {
      job.Run();
      Release(job.Writes);
    });
}

void TListenerCore::StopWorkers() {
  {
    std::lock_guard lock(FWorkMutex);
    FStopping = true;
    FReads.clear();
    FWritesQueued.clear();
  }
  for (;;) {
    {
      std::lock_guard lock(FWorkMutex);
      if (FBusy == 0) return;
    }
    std::this_thread::sleep_for(10ms);
  }
}

// Raises the soft limit of open files to the hard limit; answers the limit in force.
std::size_t RaiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<std::size_t>(limit.rlim_cur);
}

// One loop for each thread the listener was given, but no more than the processors the
// process may run on, less one for the kernel's network work and the rest of the machine:
// a loop beyond them only takes turns with another on the same processor, and each turn
// finds the caches filled with the other's data. Handlers that wait get helpers instead.
int LoopCount(int workers, int ioThreads) {
  const int wanted = std::max(ioThreads, 1) + std::max(workers, 0);
  cpu_set_t set;
  CPU_ZERO(&set);
  const int processors =
      ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : wanted + 1;
  return std::clamp(processors - 1, 1, wanted);
}

bool OutOfResources(const asio::error_code& ec) {
  return ec == asio::error::no_descriptors || ec.value() == ENFILE ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

template <bool WithTls>
class TListener final : public THttpListener {
  using TStream = std::conditional_t<WithTls, asio::ssl::stream<tcp::socket>, tcp::socket>;

 public:
  TListener(const TServerSettings& settings, TRequestHandler handler, int workers, int ioThreads,
            TLaneChooser inlineLane, const TListenerLimits& limits)
      : FCore(settings, std::move(handler), std::move(inlineLane), workers,
              ConnectionLimitFor(settings), limits),
        FLoops(LoopCount(workers, ioThreads)),
        FAcceptor(FLoops.Loop(0)),
        FAcceptStrand(asio::make_strand(FLoops.Loop(0))),
        FRetry(FAcceptStrand),
        FSsl(asio::ssl::context::tls_server) {
    if constexpr (WithTls) {
      FSsl.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                       asio::ssl::context::no_tlsv1_1);
      // TLS 1.2 only with forward secrecy and authenticated encryption (TLS 1.3 has no other).
      if (SSL_CTX_set_cipher_list(FSsl.native_handle(),
                                  "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL:!PSK") != 1)
        throw Exception("Die TLS-Verschlüsselungsverfahren lassen sich nicht einstellen.");
      FSsl.use_certificate_chain_file(settings.TlsCertificate);
      FSsl.use_private_key_file(settings.TlsKey, asio::ssl::context::pem);
    }
    try {
      const tcp::endpoint endpoint(asio::ip::make_address(settings.Address),
                                   static_cast<std::uint16_t>(settings.Port));
      FAcceptor.open(endpoint.protocol());
      FAcceptor.set_option(tcp::acceptor::reuse_address(true));
      FAcceptor.bind(endpoint);
      FAcceptor.listen(asio::socket_base::max_listen_connections);
      FCore.Port = FAcceptor.local_endpoint().port();
    } catch (const std::exception& e) {
      throw Exception("Der Server kann nicht auf " + settings.Address + ":" +
                      std::to_string(settings.Port) + " lauschen: " + e.what());
    }
    FCore.Loops = &FLoops;
    FCore.ResumeAccept = [this] { asio::post(FAcceptStrand, [this] { Accept(); }); };
    asio::post(FAcceptStrand, [this] { Accept(); });
  }

  ~TListener() override { Stop(); }

  void Stop() override {
    if (FStopped.exchange(true)) return;
    asio::post(FAcceptStrand, [this] {
      asio::error_code ec;
      FAcceptor.close(ec);
      FRetry.cancel();
    });
    // Requests still queued are dropped; the running ones end, and their replies are
    // written for a moment, before the connections close.
    FCore.StopWorkers();
    for (auto& c : OpenConnections()) c->Finish();
    const auto end = std::chrono::steady_clock::now() + FinishTime;
    while (std::chrono::steady_clock::now() < end && !OpenConnections().empty())
      std::this_thread::sleep_for(10ms);
    for (auto& c : OpenConnections()) c->Close();
    FLoops.Stop();
  }

  int Port() const override { return FCore.Port; }
  bool Tls() const override { return WithTls; }
  std::size_t ConnectionLimit() const override { return FCore.Limit; }

 private:
  static std::size_t ConnectionLimitFor(const TServerSettings& settings) {
    // A quarter of the descriptors stays for database files, the log and the like.
    const std::size_t files = RaiseOpenFileLimit();
    const std::size_t usable = files == SIZE_MAX ? SIZE_MAX : files - files / 4;
    return std::max<std::size_t>(
        1, std::min(static_cast<std::size_t>(settings.MaxConnections), usable));
  }

  std::vector<std::shared_ptr<TConnectionBase>> OpenConnections() {
    std::vector<std::shared_ptr<TConnectionBase>> open;
    std::lock_guard lock(FCore.Mutex);
    for (auto& [raw, weak] : FCore.Connections)
      if (auto c = weak.lock()) open.push_back(std::move(c));
    return open;
  }

  void Accept() {
    if (FStopped) return;
    if (FCore.AtLimit()) return AwaitNewcomer();
    FAcceptor.async_accept(
        asio::any_io_executor(asio::make_strand(FLoops.Next())),
        asio::bind_executor(FAcceptStrand, [this](const asio::error_code& ec, tcp::socket socket) {
          if (FStopped || ec == asio::error::operation_aborted) return;
          if (ec) {
            // Out of descriptors: try again shortly instead of spinning.
            if (!OutOfResources(ec)) return Accept();
            FRetry.expires_after(AcceptRetry);
            FRetry.async_wait([this](const asio::error_code& e) {
              if (!e) Accept();
            });
            return;
          }
          StartConnection(std::move(socket));
          Accept();
        }));
  }

  // At the limit a newcomer waits while an idle connection makes room for it; with none
  // idle, it waits for one to close.
  void AwaitNewcomer() {
    FAcceptor.async_wait(tcp::acceptor::wait_read,
                         asio::bind_executor(FAcceptStrand, [this](const asio::error_code& ec) {
                           if (FStopped || ec == asio::error::operation_aborted) return;
                           const auto room = ec ? TListenerCore::TRoom::None : FCore.MakeRoom();
                           if (room == TListenerCore::TRoom::Free) return Accept();
                           if (room == TListenerCore::TRoom::Making) return;
                           FRetry.expires_after(AcceptRetry);
                           FRetry.async_wait([this](const asio::error_code& e) {
                             if (!e) Accept();
                           });
                         }));
  }

  void StartConnection(tcp::socket socket) {
    asio::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    std::shared_ptr<TConnectionBase> connection;
    if constexpr (WithTls)
      connection = std::make_shared<TConnection<TStream>>(FCore, TStream(std::move(socket), FSsl));
    else
      connection = std::make_shared<TConnection<TStream>>(FCore, std::move(socket));
    FCore.Register(connection);
    if constexpr (WithTls) FCore.HandshakeBegins(connection);
    connection->Start();
  }

  TListenerCore FCore;
  TEventLoops FLoops;
  tcp::acceptor FAcceptor;
  asio::strand<asio::io_context::executor_type> FAcceptStrand;
  asio::steady_timer FRetry;
  asio::ssl::context FSsl;
  std::atomic<bool> FStopped{false};
};

}  // namespace

std::unique_ptr<THttpListener> StartHttpListener(const TServerSettings& settings,
                                                 TRequestHandler handler, int workers,
                                                 int ioThreads, TLaneChooser inlineLane,
                                                 const TListenerLimits& limits) {
  if (!settings.TlsCertificate.empty() && !settings.TlsKey.empty())
    return std::make_unique<TListener<true>>(settings, std::move(handler), workers, ioThreads,
                                             std::move(inlineLane), limits);
  return std::make_unique<TListener<false>>(settings, std::move(handler), workers, ioThreads,
                                            std::move(inlineLane), limits);
}

}  // namespace Qvz::Host
