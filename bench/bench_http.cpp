// Helper of bench/http.sh: "empty PORT" runs the HTTP listener of the server with a handler
// that answers at once (the reference); "token SECRET" prints an admin token for wrk.
#include <Poco/JWT/Signer.h>
#include <Poco/JWT/Token.h>
#include <Poco/Timestamp.h>

#include <csignal>
#include <iostream>
#include <string>

#include "host/HttpListener.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "token") {
    Poco::JWT::Token token;
    token.setType("JWT");
    token.setIssuedAt(Poco::Timestamp());
    token.setExpiration(Poco::Timestamp() + Poco::Timestamp::TimeDiff(3600) * 1000000);
    token.setIssuer("MARS-Curiosity");
    token.payload().set("UserName", std::string("admin"));
    token.payload().set("Roles", std::string("standard,admin"));
    std::cout << Poco::JWT::Signer(argv[2]).sign(token, Poco::JWT::Signer::ALGO_HS256) << "\n";
    return 0;
  }
  if (argc == 3 && (std::string(argv[1]) == "empty" || std::string(argv[1]) == "empty-pooled")) {
    const bool pooled = std::string(argv[1]) == "empty-pooled";
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    Qvz::TServerSettings settings;
    settings.Port = std::stoi(argv[2]);
    // "empty": the handler answers on the listener's own thread; "empty-pooled": through
    // the same pool of 25 workers as the server.
    auto listener = Qvz::Host::StartHttpListener(
        settings,
        [](const Qvz::Rest::THttpRequest&) {
          Qvz::Rest::THttpResponse r;
          r.ContentType = "text/plain; charset=utf-8";
          r.Body = "[]";
          return r;
        },
        pooled ? 25 : 0, pooled ? 2 : 25);
    std::cout << "listening on " << listener->Port() << std::endl;
    int sig = 0;
    sigwait(&signals, &sig);
    return 0;
  }
  std::cerr << "usage: bench_http token SECRET | empty PORT | empty-pooled PORT\n";
  return 2;
}
