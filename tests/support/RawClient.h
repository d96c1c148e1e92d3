#pragma once
// A client that writes raw bytes and reads replies one by one, for what a client library
// would not send.
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

#include <string>

namespace Qvz::Testing {

struct TReply {
  int Status = 0;
  std::string Head;
  std::string Body;
};

class TRawClient {
 public:
  explicit TRawClient(int port) {
    FSocket.connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)));
    FSocket.setReceiveTimeout(Poco::Timespan(5, 0));
  }
  void Send(const std::string& bytes) {
    FSocket.sendBytes(bytes.data(), static_cast<int>(bytes.size()));
  }
  // The next reply; Status 0 when the connection closed or nothing came in time.
  TReply Next() {
    TReply r;
    std::size_t end;
    while ((end = FIn.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return r;
    r.Head = FIn.substr(0, end + 2);
    FIn.erase(0, end + 4);
    r.Status = std::stoi(r.Head.substr(9, 3));
    std::size_t length = 0;
    const auto cl = r.Head.find("Content-Length: ");
    if (cl != std::string::npos) length = std::stoul(r.Head.substr(cl + 16));
    while (FIn.size() < length)
      if (!Fill()) return TReply{};
    r.Body = FIn.substr(0, length);
    FIn.erase(0, length);
    return r;
  }
  // True when the server closes the connection (reads end) without sending more.
  bool ClosedByServer() {
    while (FIn.empty())
      if (!Fill()) return FClosed;
    return false;
  }

 private:
  bool Fill() {
    char buf[8192];
    try {
      const int n = FSocket.receiveBytes(buf, sizeof buf);
      if (n <= 0) {
        FClosed = true;
        return false;
      }
      FIn.append(buf, static_cast<std::size_t>(n));
      return true;
    } catch (const Poco::TimeoutException&) {
      return false;
    } catch (const Poco::Exception&) {
      FClosed = true;  // reset
      return false;
    }
  }

  Poco::Net::StreamSocket FSocket;
  std::string FIn;
  bool FClosed = false;
};

}  // namespace Qvz::Testing
