// Arbitrary bytes as a bearer token, a token cookie and a request path: reading and
// verifying them must never crash, leak or admit the request.
#include <cstdint>
#include <string>

#include "rest/Engine.h"
#include "rest/Token.h"

namespace {

// Get answers only through the route below, which asks for the role admin, so its text in a reply
// means a request got through.
class TGuarded : public Qvz::Rest::TResource {
 public:
  std::string Get() { return "secret"; }
};

// The engine is built on the first call and reused for later inputs, so one run does not pay for
// the setup again.
const Qvz::Rest::TMARSEngine& Engine() {
  static Qvz::Rest::TMARSResourceRegistry registry;
  static Qvz::Rest::TMARSEngine* engine = [] {
    registry.Register(Qvz::Rest::Route<TGuarded>("Fuzz.Guarded", "TGuarded", "Guarded")
                          .Get("/{A}", Qvz::Rest::Roles("admin"), "text/plain", &TGuarded::Get));
    Qvz::Rest::TEngineParameters p;
    p.Token.Secret = "fuzz-secret-0123456789abcdefghijklmnop";
    auto* e = new Qvz::Rest::TMARSEngine("DefaultEngine", "/rest", p);
    e->AddApplication("DefaultApp", "/default", {"fuzz.*"}, registry);
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Qvz::Rest::THttpRequest request;
  request.Method = "GET";
  request.Host = "localhost";
  request.Port = "8080";
  // The first line break parts path from token: "a\nb" asks for Guarded/a with token b. Without a
  // break the whole input is the token and the path ends at "Guarded/".
  const auto split = input.find('\n');
  request.PathInfo =
      "/rest/default/Guarded/" + input.substr(0, split == std::string::npos ? 0 : split);
  const std::string token = split == std::string::npos ? input : input.substr(split + 1);
  request.Headers = {{"Authorization", "Bearer " + token}, {"Cookie", "access_token=" + token}};
  Qvz::Rest::THttpResponse response;
  try {
    // Status 200 would mean the guarded resource answered; the trap turns that into a crash the
    // fuzzer reports. EHttpError is an expected refusal.
    if (Engine().HandleRequest(request, response) && response.Status == 200) __builtin_trap();
  } catch (const Qvz::Rest::EHttpError&) {
  }
  return 0;
}
