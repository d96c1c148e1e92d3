// The one unit that knows the HTTP library.
#include "host/HttpListener.h"

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <mutex>
#include <restinio/all.hpp>
#include <restinio/helpers/file_upload.hpp>
#include <restinio/helpers/multipart_body.hpp>
#include <restinio/tls.hpp>
#include <thread>
#include <unordered_set>

#include "base/Exceptions.h"

namespace Qvz::Host {
namespace {

using namespace std::chrono_literals;

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 413:
      return "Payload Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Unknown";
  }
}

// Text fields and file parts of a form body; false for a malformed body.
bool ParseForm(const restinio::request_t& req, Rest::THttpRequest& out) {
  const std::string contentType = Rest::LowerCase(out.Header("Content-Type"));
  if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
    auto params =
        restinio::try_parse_query<restinio::parse_query_traits::x_www_form_urlencoded>(req.body());
    if (!params) return false;
    for (const auto& [name, value] : *params)
      out.FormFields.emplace_back(std::string(name), std::string(value));
    return true;
  }
  if (contentType.rfind("multipart/form-data", 0) == 0) {
    namespace mp = restinio::multipart_body;
    namespace hfp = restinio::http_field_parsers;
    bool ok = true;
    const auto result = mp::enumerate_parts(
        req,
        [&](mp::parsed_part_t part) {
          const auto disposition =
              part.fields.opt_value_of(restinio::http_field::content_disposition);
          if (!disposition) return mp::handling_result_t::continue_enumeration;
          const auto parsed = hfp::content_disposition_value_t::try_parse(*disposition);
          if (!parsed) {
            ok = false;
            return mp::handling_result_t::terminate_enumeration;
          }
          const auto name = hfp::find_first(parsed->parameters, "name");
          if (!name) return mp::handling_result_t::continue_enumeration;
          const auto filename = hfp::find_first(parsed->parameters, "filename");
          if (filename) {
            Rest::TFormFile f;
            f.FieldName = std::string(name->data(), name->size());
            f.FileName = std::string(filename->data(), filename->size());
            f.ContentType =
                std::string(part.fields.get_field_or(restinio::http_field::content_type, ""));
            f.Bytes = std::string(part.body);
            out.Files.push_back(std::move(f));
          } else {
            out.FormFields.emplace_back(std::string(name->data(), name->size()),
                                        std::string(part.body));
          }
          return mp::handling_result_t::continue_enumeration;
        },
        "multipart", "form-data");
    return ok && result.has_value();
  }
  return true;
}

// The connections that are open, so that a request can tell whether its client left.
class TOpenConnections {
 public:
  void state_changed(const restinio::connection_state::notice_t& notice) noexcept {
    try {
      const auto cause = notice.cause();
      std::lock_guard lock(FMutex);
      if (restinio::get_if<restinio::connection_state::accepted_t>(&cause))
        FOpen.insert(notice.connection_id());
      else if (restinio::get_if<restinio::connection_state::closed_t>(&cause))
        FOpen.erase(notice.connection_id());
    } catch (...) {
      // Without memory for the entry the connection only counts as gone early.
    }
  }
  bool IsOpen(restinio::connection_id_t id) const {
    std::lock_guard lock(FMutex);
    return FOpen.count(id) != 0;
  }

 private:
  mutable std::mutex FMutex;
  std::unordered_set<restinio::connection_id_t> FOpen;
};

template <class Base>
struct TTrackedTraits : Base {
  using connection_state_listener_t = TOpenConnections;
};

template <class Traits>
class TListener final : public THttpListener {
 public:
  TListener(const TServerSettings& settings, TRequestHandler handler, int workers, int ioThreads,
            bool tls)
      : FHandler(std::move(handler)), FTls(tls) {
    if (workers > 0)
      FWorkers = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(workers));
    FPort = settings.Port == 0 ? FreePort(settings.Address) : settings.Port;
    auto s = restinio::server_settings_t<Traits>{};
    s.address(settings.Address)
        .port(static_cast<std::uint16_t>(FPort))
        .request_handler([this](restinio::request_handle_t req) { return Handle(std::move(req)); })
        .connection_state_listener(FConnections)
        // Reading on while a request runs also notices a client that hangs up.
        .max_pipelined_requests(16)
        .read_next_http_message_timelimit(60s)
        .write_http_response_timelimit(60s)
        .handle_request_timeout(180s)
        .incoming_http_msg_limits(restinio::incoming_http_msg_limits_t{}
                                      .max_url_size(8 * 1024)
                                      .max_field_name_size(1024)
                                      .max_field_value_size(16 * 1024)
                                      .max_field_count(100)
                                      .max_body_size(settings.MaxBodyBytes));
    if constexpr (std::is_base_of_v<restinio::default_tls_traits_t, Traits>) {
      asio::ssl::context ctx{asio::ssl::context::tls_server};
      ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                      asio::ssl::context::no_tlsv1_1);
      ctx.use_certificate_chain_file(settings.TlsCertificate);
      ctx.use_private_key_file(settings.TlsKey, asio::ssl::context::pem);
      s.tls_context(std::move(ctx));
    }
    try {
      FServer = restinio::run_async(restinio::own_io_context(), std::move(s),
                                    static_cast<std::size_t>(ioThreads));
    } catch (const std::exception& e) {
      throw Exception("Der Server kann nicht auf " + settings.Address + ":" +
                      std::to_string(FPort) + " lauschen: " + e.what());
    }
  }

  ~TListener() override { Stop(); }

  void Stop() override {
    if (FStopped) return;
    FStopped = true;
    // Replies that the workers have ready are handed to their connections before these
    // close; a request still running after the host's grace time is not waited for long.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (FOnWorkers > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    if (FServer) {
      FServer->stop();
      FServer->wait();
    }
    if (FWorkers) FWorkers->join();
  }
  int Port() const override { return FPort; }
  bool Tls() const override { return FTls; }

 private:
  static int FreePort(const std::string& address) {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address(address), 0));
    return a.local_endpoint().port();
  }

  restinio::request_handling_status_t Handle(restinio::request_handle_t req) {
    Rest::THttpRequest r;
    const auto& h = req->header();
    r.Method = h.method().c_str();
    r.PathInfo = std::string(h.path());
    r.Query = std::string(h.query());
    h.for_each_field([&](const restinio::http_header_field_t& f) {
      r.Headers.emplace_back(std::string(f.name()), std::string(f.value()));
    });
    const std::string host = r.Header("Host");
    const auto colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
      r.Host = host.substr(0, colon);
      r.Port = host.substr(colon + 1);
    } else {
      r.Host = host;
      r.Port = std::to_string(FPort);
    }
    r.RemoteAddress = req->remote_endpoint().address().to_string();
    r.ClientGone = [connections = FConnections, id = req->connection_id()] {
      return !connections->IsOpen(id);
    };
    r.Body = std::string(req->body());
    if (!ParseForm(*req, r)) {
      Rest::THttpResponse bad;
      bad.Status = 400;
      bad.ContentType = "text/plain";
      bad.Body = "Bad Request";
      Send(req, std::move(bad));
      return restinio::request_accepted();
    }
    if (!FWorkers) {
      Send(req, FHandler(r));
      return restinio::request_accepted();
    }
    ++FOnWorkers;
    asio::post(*FWorkers, [this, req, r = std::move(r)]() {
      struct TDone {
        std::atomic<int>& Count;
        ~TDone() { --Count; }
      } done{FOnWorkers};
      Send(req, FHandler(r));
    });
    return restinio::request_accepted();
  }

  static void Send(const restinio::request_handle_t& req, Rest::THttpResponse resp) {
    auto out = req->create_response(restinio::http_status_line_t{
        restinio::http_status_code_t{static_cast<std::uint16_t>(resp.Status)},
        Reason(resp.Status)});
    if (!resp.ContentType.empty())
      out.append_header(restinio::http_field::content_type, resp.ContentType);
    for (auto& [name, value] : resp.Headers) out.append_header(name, value);
    out.set_body(std::move(resp.Body));
    out.done();
  }

  TRequestHandler FHandler;
  std::shared_ptr<TOpenConnections> FConnections = std::make_shared<TOpenConnections>();
  bool FTls;
  int FPort = 0;
  bool FStopped = false;
  std::unique_ptr<asio::thread_pool> FWorkers;
  // Requests handed to the workers whose reply has not been handed back.
  std::atomic<int> FOnWorkers{0};
  restinio::running_server_handle_t<Traits> FServer;
};

}  // namespace

std::unique_ptr<THttpListener> StartHttpListener(const TServerSettings& settings,
                                                 TRequestHandler handler, int workers,
                                                 int ioThreads) {
  if (!settings.TlsCertificate.empty() && !settings.TlsKey.empty())
    return std::make_unique<TListener<TTrackedTraits<restinio::default_tls_traits_t>>>(
        settings, std::move(handler), workers, ioThreads, true);
  return std::make_unique<TListener<TTrackedTraits<restinio::default_traits_t>>>(
      settings, std::move(handler), workers, ioThreads, false);
}

}  // namespace Qvz::Host
