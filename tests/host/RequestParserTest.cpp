// The request parser on its own: fields after a chunked body, the end of a chunk, the budget.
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

// Whatever piece the bytes come in, chunk data must be followed by CRLF.
TEST(RequestParser, ChunkDataWithoutCrlfIsRefused) {
  const std::string head = "POST /p HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{6}, std::size_t{4096}}) {
    for (const std::string after : {"XY", "\rX", "\n\r"}) {
      SCOPED_TRACE(std::to_string(piece) + " " + after);
      TBodyBudget budget(1024);
      TRequestParser parser(1024, budget, 8080);
      FeedInPieces(parser, head + "5\r\nhello" + after + "0\r\n\r\n", piece);
      EXPECT_FALSE(parser.Complete);
      EXPECT_EQ(parser.Error, 400);
    }
  }
}

// A declared length takes nothing; the bytes that come are taken, fixed length and chunked
// alike, and are given back with the request.
TEST(RequestParser, BudgetIsTakenAsTheBodyComes) {
  const std::string sized = "POST /p HTTP/1.1\r\nHost: a\r\nContent-Length: 900\r\n\r\n";
  const std::string chunked =
      "POST /p HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n384\r\n";
  for (const std::string& head : {sized, chunked}) {
    SCOPED_TRACE(head);
    TBodyBudget budget(300);
    TRequestParser parser(1000, budget, 8080);
    FeedInPieces(parser, head, 7);
    EXPECT_EQ(parser.Error, 0);
    TRequestParser other(1000, budget, 8080);
    FeedInPieces(other, sized + std::string(250, 'x'), 64);
    EXPECT_EQ(other.Error, 0);
    FeedInPieces(parser, std::string(100, 'x'), 7);
    EXPECT_EQ(parser.Error, 503);
    parser.Reset();
    other.Reset();
    TRequestParser third(1000, budget, 8080);
    FeedInPieces(third, sized + std::string(290, 'x'), 64);
    EXPECT_EQ(third.Error, 0);
  }
}

}  // namespace
}  // namespace Qvz::Host
