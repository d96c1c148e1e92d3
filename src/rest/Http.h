#pragma once
// The request and reply as the engine sees them, independent of the HTTP listener.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "base/Text.h"

namespace Qvz::Rest {

struct TFormFile {
  std::string FieldName;
  std::string FileName;
  std::string ContentType;
  std::string Bytes;
};

struct THttpRequest;
// Fills FormFields and Files from the body; false for a malformed body or one with too
// many fields.
using TFormParser = bool (*)(THttpRequest& request);

struct THttpRequest {
  std::string Method;    // as sent, e.g. "GET"
  std::string PathInfo;  // raw path after the URL prefix, e.g. "/rest/default/Termin/5"
  std::string Query;     // raw query, without "?"
  std::string Host;      // host name of the Host header, without port
  std::string Port;
  std::string RemoteAddress;  // of the client's connection, e.g. "192.0.2.7"
  // When set: true once the client has closed the connection (the reply reaches nobody).
  std::function<bool()> ClientGone;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  // Text fields of a URL-encoded or multipart body, in request order.
  std::vector<std::pair<std::string, std::string>> FormFields;
  // File parts of a multipart body, in request order.
  std::vector<TFormFile> Files;
  // Forms are parsed only for a route that binds them, after its token check: set by the
  // listener, called once by ReadForm.
  TFormParser FormParser = nullptr;

  // Parses the form body unless done; false when it is malformed.
  bool ReadForm();

  // The first header of that name (compared without regard to case), or empty.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The value of a cookie of the Cookie header (raw), and whether it was sent.
  bool Cookie(std::string_view name, std::string& value) const;
};

struct THttpResponse {
  int Status = 200;
  std::string ContentType;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  void AddHeader(std::string name, std::string value) {
    Headers.emplace_back(std::move(name), std::move(value));
  }
};

// Makes the response a text reply of that status, keeping the headers set so far. A text
// the app reads beyond ASCII (German messages) names its charset.
enum class TCharset { Unnamed, Utf8 };
void SetTextReply(THttpResponse& response, int status, std::string body,
                  TCharset charset = TCharset::Unnamed, std::string_view mediaType = "text/plain");

// An error that carries its HTTP status.
class EHttpError : public Exception {
 public:
  EHttpError(int status, const std::string& message)
      : Exception(message, "EMARSHttpException"), FStatus(status) {}
  int Status() const { return FStatus; }

 private:
  int FStatus;
};

using Qvz::LowerCase;
using Qvz::SameText;
// Percent-decoding; "+" stays "+". Returns false for a malformed escape.
bool TryUrlDecode(std::string_view s, std::string& out);

}  // namespace Qvz::Rest
