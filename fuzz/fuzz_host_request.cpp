// Arbitrary bytes as the input of a connection, in pieces of varying size: reading requests
// from them must never crash, leak or pass the limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/RequestParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr std::size_t maxBody = 4096;
  Qvz::Host::TBodyBudget budget(3 * maxBody);
  Qvz::Host::TRequestParser parser(maxBody, budget, 8080);
  const std::size_t piece = data[0] % 64 + 1;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t n = std::min(piece, input.size() - at);
    const std::size_t used = parser.Feed(input.data() + at, n);
    at += used == 0 && !parser.Complete ? n : used;
    if (parser.Error) break;
    if (parser.Complete) {
      if (parser.Request.Body.size() > maxBody) std::abort();
      if (parser.Request.PathInfo.empty() || parser.Request.PathInfo.front() != '/') std::abort();
      parser.Reset();
    }
  }
  return 0;
}
