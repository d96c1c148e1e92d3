// Arbitrary bytes as the input of a connection, fed to the request parser the way the
// listener feeds it: reads of any length are appended to what is still unparsed, and the
// parser is given all of it again until a request is complete, refused or needs more bytes.
// The first two bytes choose the lengths of the reads. Traps on anything the listener must
// never be handed: a body over the limit or not counted in the budget, a path that is not a
// path, a second Host, a status outside the parser's own, bytes left over without a reason, a
// budget that is not given back. The parser library is not instrumented: start from
// fuzz/seeds/host_request.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "host/RequestParser.h"

namespace {

constexpr std::size_t MaxBody = 4096;
// Two full bodies in flight leave no room for a third.
constexpr std::size_t BudgetCap = 2 * MaxBody + MaxBody / 2;
// The listener's read buffer.
constexpr std::size_t MaxRead = 16 * 1024;
// Requests whose replies are still being made hold their share of the budget.
constexpr std::size_t InFlight = 2;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool KnownStatus(int status) {
  switch (status) {
    case 400:
    case 413:
    case 414:
    case 417:
    case 431:
    case 501:
    case 503:
    case 505:
      return true;
    default:
      return false;
  }
}

// Lengths of reads from a seed: mostly short, now and then up to a full buffer.
class TReads {
 public:
  explicit TReads(std::uint32_t seed) : FState(seed * 2654435761u + 1) {}
  std::size_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState % 8 == 0 ? FState % MaxRead + 1 : FState % 32 + 1;
  }

 private:
  std::uint32_t FState;
};

void CheckAdmitted(const Qvz::Host::TRequestParser& parser, Qvz::Host::TBodyBudget& budget) {
  const auto& r = parser.Request;
  Check(r.Body.size() <= MaxBody);
  Check(!r.PathInfo.empty() && r.PathInfo.front() == '/');
  Check(!r.Method.empty());
  // Only the header section's fields, checked once: a second Host is refused.
  int hosts = 0;
  for (const auto& [name, value] : r.Headers) hosts += Qvz::Rest::SameText(name, "Host") ? 1 : 0;
  Check(hosts <= 1);
  // The body is counted: what is left of the budget cannot hold more than the rest.
  const bool roomForMore = budget.Take(BudgetCap - r.Body.size() + 1);
  if (roomForMore) budget.Give(BudgetCap - r.Body.size() + 1);
  Check(!roomForMore);
}

// Like the listener's connection: true while it goes on reading.
bool Parse(Qvz::Host::TRequestParser& parser, Qvz::Host::TBodyBudget& budget, std::string& input,
           std::deque<Qvz::Host::TBudgetShare>& replies) {
  std::size_t offset = 0;
  bool reading = true;
  while (offset < input.size() && reading) {
    const std::size_t rest = input.size() - offset;
    const std::size_t used = parser.Feed(input.data() + offset, rest);
    Check(used <= rest);
    offset += used;
    parser.ContinueDue = false;
    if (parser.Error) {
      Check(KnownStatus(parser.Error));
      parser.Reset();
      reading = false;
      break;
    }
    if (!parser.Complete) {
      // Unused bytes would be given again with the next read.
      Check(offset == input.size());
      break;
    }
    CheckAdmitted(parser, budget);
    if (!parser.KeepAlive) reading = false;
    replies.push_back(std::move(parser.Share));
    if (replies.size() > InFlight) replies.pop_front();
    parser.Reset();
  }
  input.erase(0, offset);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Qvz::Host::TBodyBudget budget(BudgetCap);
  {
    std::deque<Qvz::Host::TBudgetShare> replies;
    Qvz::Host::TRequestParser parser(MaxBody, budget, 8080);
    TReads reads(data[0] | (data[1] << 8));
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    std::size_t left = size - 2;
    std::string input;
    while (left > 0) {
      const std::size_t n = std::min(reads.Next(), left);
      input.append(bytes, n);
      bytes += n;
      left -= n;
      if (!Parse(parser, budget, input, replies)) break;
    }
  }
  // Every share is given back once its request is gone.
  Check(budget.Take(BudgetCap));
  return 0;
}
