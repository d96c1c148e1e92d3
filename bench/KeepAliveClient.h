#pragma once
// A lean HTTP/1.1 client on one kept-alive connection, for timing single requests beside
// other work: it writes a GET, reads the head and a body of the length the head gives.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace Qvz::Bench {

class TKeepAliveClient {
 public:
  TKeepAliveClient(int port, std::string path, std::string headers)
      : FRequest("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n") {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (FSocket < 0 || ::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address))
      throw std::runtime_error("no connection to port " + std::to_string(port));
    int one = 1;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~TKeepAliveClient() { ::close(FSocket); }
  TKeepAliveClient(const TKeepAliveClient&) = delete;
  TKeepAliveClient& operator=(const TKeepAliveClient&) = delete;

  // Sends the request and reads the whole reply; returns the reply's status line.
  std::string Get() {
    if (::send(FSocket, FRequest.data(), FRequest.size(), 0) !=
        static_cast<ssize_t>(FRequest.size()))
      throw std::runtime_error("request not sent");
    std::string reply;
    std::size_t headEnd;
    while ((headEnd = reply.find("\r\n\r\n")) == std::string::npos) Receive(reply);
    const std::size_t length = ContentLength(reply.substr(0, headEnd));
    while (reply.size() < headEnd + 4 + length) Receive(reply);
    if (reply.size() != headEnd + 4 + length) throw std::runtime_error("reply longer than said");
    return reply.substr(0, reply.find("\r\n"));
  }

 private:
  void Receive(std::string& reply) {
    char buffer[65536];
    const ssize_t n = ::recv(FSocket, buffer, sizeof buffer, 0);
    if (n <= 0) throw std::runtime_error("connection closed");
    reply.append(buffer, static_cast<std::size_t>(n));
  }

  static std::size_t ContentLength(std::string head) {
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = head.find("\r\ncontent-length:");
    if (at == std::string::npos) throw std::runtime_error("reply without a content length");
    return std::stoul(head.substr(at + 17));
  }

  std::string FRequest;
  int FSocket = -1;
};

}  // namespace Qvz::Bench
