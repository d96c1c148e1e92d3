// The request parser on its own: fields after a chunked body.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/RequestParser.h"

namespace Qvz::Host {
namespace {

using THeaders = std::vector<std::pair<std::string, std::string>>;

// Feeds the bytes in pieces of the given length, as reads of a connection come.
void FeedInPieces(TRequestParser& parser, const std::string& bytes, std::size_t piece) {
  std::string input;
  for (std::size_t at = 0; at < bytes.size() && !parser.Complete && !parser.Error; at += piece) {
    input += bytes.substr(at, piece);
    input.erase(0, parser.Feed(input.data(), input.size()));
  }
}

const std::string ChunkedHead =
    "POST /p HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n";

// Trailer fields come after the header fields were checked (one Host, the coding of the
// body): they are dropped, not taken for header fields.
TEST(RequestParser, TrailerFieldsAreNotTakenForHeaderFields) {
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    TBodyBudget budget(1024);
    TRequestParser parser(1024, budget, 8080);
    FeedInPieces(parser, ChunkedHead + "Host: evil\r\nTransfer-Encoding: gzip\r\nX-Last: 1\r\n\r\n",
                 piece);
    ASSERT_TRUE(parser.Complete);
    EXPECT_EQ(parser.Error, 0);
    EXPECT_EQ(parser.Request.Body, "hello");
    EXPECT_EQ(parser.Request.Host, "a");
    EXPECT_EQ(parser.Request.Headers, (THeaders{{"Host", "a"}, {"Transfer-Encoding", "chunked"}}));
  }
}

TEST(RequestParser, EndlessTrailerIsRefused) {
  TBodyBudget budget(1024);
  TRequestParser parser(1024, budget, 8080);
  std::string trailer;
  for (int i = 0; i < 20000; ++i) trailer += "X-" + std::to_string(i) + ": v\r\n";
  FeedInPieces(parser, ChunkedHead + trailer, 4096);
  EXPECT_FALSE(parser.Complete);
  EXPECT_NE(parser.Error, 0);
}

}  // namespace
}  // namespace Qvz::Host
