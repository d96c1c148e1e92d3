// Form bodies as browsers and HTTP clients send them: URL-encoded fields decoded byte by
// byte, multipart bodies split at their delimiters as RFC 2046 has them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/FormBody.h"

namespace Qvz::Host {
namespace {

using TFields = std::vector<std::pair<std::string, std::string>>;

// Builds a request whose sole header is the given Content-Type. ParseFormBody gets nothing else to
// tell the kind of form by, so a case that needs another header has to add it itself.
Rest::THttpRequest Request(const std::string& contentType, std::string body) {
  Rest::THttpRequest r;
  r.Headers = {{"Content-Type", contentType}};
  r.Body = std::move(body);
  return r;
}

// Each case is parsed from a fresh request and compared as an ordered list of pairs, so order and
// repeated names count too. For example "&&a&=v&b=&" splits into six pieces. The three empty ones
// vanish, "a" gets an empty value, "=v" an empty name, and "b=" stays a field with an empty value.
// In "c=x=y" the first equals sign ends the name and the second belongs to the value.
TEST(FormBody, UrlEncodedFieldsAreDecodedAsBrowsersDo) {
  const struct {
    const char* Name;
    std::string Body;
    TFields Fields;
  } cases[] = {
      {"unreserved and sub-delimiters stay",
       "BerichtInfo=Gespr%C3%A4ch%20(Einzel)%20abgesagt!%20Termin%20~14%3A00%20/%20siehe%20Notiz",
       {{"BerichtInfo", "Gespräch (Einzel) abgesagt! Termin ~14:00 / siehe Notiz"}}},
      {"raw characters of every kind",
       "a=~!'()/?:,;@$[{ }]&b=Gespräch",
       {{"a", "~!'()/?:,;@$[{ }]"}, {"b", "Gespräch"}}},
      {"plus is a blank, %2B a plus", "a=1+2%2B3", {{"a", "1 2+3"}}},
      {"hex digits in either case", "a=%c3%a4%C3%A4", {{"a", "ää"}}},
      {"a malformed escape stands for itself",
       "a=100%&b=%G1%4&c=%",
       {{"a", "100%"}, {"b", "%G1%4"}, {"c", "%"}}},
      {"only & separates", "a=1;b=2&c=x=y", {{"a", "1;b=2"}, {"c", "x=y"}}},
      {"empty fields are none, a name alone has no value",
       "&&a&=v&b=&",
       {{"a", ""}, {"", "v"}, {"b", ""}}},
      {"names are decoded too", "Bericht%49nfo=1", {{"BerichtInfo", "1"}}},
      {"an empty body", "", {}},
  };
  for (const auto& c : cases) {
    // The charset parameter is there on purpose: the type has to be recognised with parameters
    // behind it.
    auto r = Request("application/x-www-form-urlencoded; charset=UTF-8", c.Body);
    ASSERT_TRUE(ParseFormBody(r)) << c.Name;
    EXPECT_EQ(r.FormFields, c.Fields) << c.Name;
    // A parsed body is used up: the data is then in FormFields alone, and code that runs after the
    // parser can't read the raw text any more.
    EXPECT_TRUE(r.Body.empty()) << c.Name;
  }
}

TEST(FormBody, UrlEncodedFieldsAreCountedByAmpersands) {
  // Makes a body with exactly the given number of fields: body(3) is "a=1&f=1&f=2". The name f
  // repeats, so the limit has to count fields, not distinct names.
  const auto body = [](std::size_t fields) {
    std::string b = "a=1";
    for (std::size_t i = 1; i < fields; ++i) b += "&f=" + std::to_string(i);
    return b;
  };
  auto atLimit = Request("application/x-www-form-urlencoded", body(MaxFormFields));
  ASSERT_TRUE(ParseFormBody(atLimit));
  EXPECT_EQ(atLimit.FormFields.size(), MaxFormFields);
  auto over = Request("application/x-www-form-urlencoded", body(MaxFormFields + 1));
  EXPECT_FALSE(ParseFormBody(over));
  // Semicolons are no separators, however many.
  auto semicolons = Request("application/x-www-form-urlencoded", "a=" + std::string(5000, ';'));
  // Were semicolons separators, this body would fall into 5001 pieces. It has no ampersand and so
  // is one field.
  ASSERT_TRUE(ParseFormBody(semicolons));
  EXPECT_EQ(semicolons.FormFields, (TFields{{"a", std::string(5000, ';')}}));
}

// The bare boundary as the header names it; in the body each delimiter line puts two dashes before
// it.
const std::string Boundary = "XyZ0815";
// Has to stay below Boundary: globals of one source file are initialised in the order of their
// definition, and this one reads the other.
const std::string MultipartType = "multipart/form-data; boundary=" + Boundary;
// Ends with the empty line that closes the part's header, so the content can be appended directly.
// The CRLF after the content belongs to the next delimiter, not to the content.
const std::string JsonHead = "Content-Disposition: form-data; name=\"json\"\r\n\r\n";
// The filename parameter makes the parser put this part into Files instead of FormFields.
const std::string ImageHead =
    "Content-Disposition: form-data; name=\"image\"; filename=\"b.png\"\r\n"
    "Content-Type: image/png\r\n\r\n";

// Flattens a parse result so that one comparison covers fields and files together, including a
// part that landed in the wrong list. File names and content types are left out here.
struct TParsed {
  TFields Fields;
  std::vector<std::string> Files;  // field name, ":", bytes
  bool operator==(const TParsed&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both sides of a
// failed comparison.
std::ostream& operator<<(std::ostream& os, const TParsed& p) {
  for (const auto& [k, v] : p.Fields) os << "[" << k << "=" << v << "]";
  for (const auto& f : p.Files) os << "[file " << f << "]";
  return os;
}

TEST(FormBody, MultipartBodiesAsRfc2046HasThem) {
  const std::string d = "--" + Boundary;
  // Holds the boundary three times without a CRLF before it: after a blank, after a lone LF, and
  // after a lone CR with just one dash. A search for the boundary text alone would cut the picture
  // short at one of them.
  const std::string picture = "a --" + Boundary + " b\n--" + Boundary + "--\r-" + Boundary;
  const struct {
    const char* Name;
    std::string Body;
    TParsed Parsed;
  } cases[] = {
      {"the delimiter inside a picture, not at a line start",
       d + "\r\n" + JsonHead + "{\"ID\":2}\r\n" + d + "\r\n" + ImageHead + picture + "\r\n" + d +
           "--\r\n",
       {{{"json", "{\"ID\":2}"}}, {"image:" + picture}}},
      {"no CRLF after the close delimiter",
       d + "\r\n" + JsonHead + "{\"ID\":2}\r\n" + d + "\r\n" + ImageHead + "abc\r\n" + d + "--",
       {{{"json", "{\"ID\":2}"}}, {"image:abc"}}},
      {"transport padding after the delimiters",
       d + " \t \r\n" + JsonHead + "{\"ID\":2}\r\n" + d + "\t\r\n" + ImageHead + "abc\r\n" + d +
           "--  \r\n",
       {{{"json", "{\"ID\":2}"}}, {"image:abc"}}},
      {"preamble and epilogue are ignored",
       "Vorspann\r\n" + d + "\r\n" + JsonHead + "1\r\n" + d + "--\r\nNachspann\r\n" + d + "\r\n" +
           JsonHead + "2\r\n",
       {{{"json", "1"}}, {}}},
      {"empty contents, a part without headers or name is skipped",
       d + "\r\n" + JsonHead + "\r\n" + d + "\r\n\r\nohne Kopf\r\n" + d + "\r\n" + ImageHead +
           "\r\n" + d + "--",
       {{{"json", ""}}, {"image:"}}},
      {"field names of the headers without regard to case",
       d + "\r\ncontent-disposition: form-data; name=\"notiz\"\r\n\r\nGespräch\r\n" + d + "--",
       {{{"notiz", "Gespräch"}}, {}}},
  };
  // The cases differ in where a delimiter counts. After the close delimiter even a well-formed
  // part is epilogue, so the "2" behind "Nachspann" must not appear. An empty content is a CRLF
  // straight after the header's empty line, and it still yields a field or file.
  for (const auto& c : cases) {
    auto r = Request(MultipartType, c.Body);
    ASSERT_TRUE(ParseFormBody(r)) << c.Name;
    TParsed parsed{r.FormFields, {}};
    for (const auto& f : r.Files) parsed.Files.push_back(f.FieldName + ":" + f.Bytes);
    EXPECT_EQ(parsed, c.Parsed) << c.Name;
    EXPECT_TRUE(r.Body.empty()) << c.Name;
  }
}

TEST(FormBody, FilePartsKeepNamesTypesAndOrder) {
  const std::string d = "--" + Boundary;
  // By far the largest part and placed in the middle, so that special treatment of the largest
  // file would show if it disturbed the order or the neighbours.
  const std::string big(100000, 'B');
  auto r = Request(MultipartType,
                   d + "\r\n" + ImageHead + "klein\r\n" + d +
                       "\r\nContent-Disposition: form-data; name=\"Image\"; filename=\"c.jpg\"\r\n"
                       "Content-Type: image/jpeg\r\n\r\n" +
                       big + "\r\n" + d + "\r\n" + ImageHead + "mittel\r\n" + d + "--\r\n");
  // Has to be taken before parsing, which empties the body. Afterwards the address is just
  // compared, never read through.
  const char* bodyBuffer = r.Body.data();
  ASSERT_TRUE(ParseFormBody(r));
  // The largest file takes over the body's buffer instead of a copy.
  EXPECT_EQ(r.Files[1].Bytes.data(), bodyBuffer);
  ASSERT_EQ(r.Files.size(), 3u);
  EXPECT_EQ(r.Files[0].Bytes, "klein");
  EXPECT_EQ(r.Files[1].FieldName, "Image");
  EXPECT_EQ(r.Files[1].FileName, "c.jpg");
  EXPECT_EQ(r.Files[1].ContentType, "image/jpeg");
  // Compared inside EXPECT_TRUE so that a failure doesn't print 100000 bytes twice.
  EXPECT_TRUE(r.Files[1].Bytes == big);
  // This content lay behind the big one in the body and "klein" before it. Both have to be copied
  // out before the shared buffer is reused for the big file.
  EXPECT_EQ(r.Files[2].Bytes, "mittel");
  EXPECT_EQ(r.Files[2].ContentType, "image/png");
}

TEST(FormBody, MalformedMultipartBodiesAreRefused) {
  const std::string d = "--" + Boundary;
  std::string tooMany;
  // Runs up to and including MaxFormFields and so makes one part more than allowed; atLimit below
  // has exactly the allowed number.
  for (std::size_t i = 0; i <= MaxFormFields; ++i) tooMany += d + "\r\n" + JsonHead + "x\r\n";
  tooMany += d + "--";
  std::string atLimit;
  for (std::size_t i = 0; i < MaxFormFields; ++i) atLimit += d + "\r\n" + JsonHead + "x\r\n";
  atLimit += d + "--";
  auto limit = Request(MultipartType, atLimit);
  // The counterpart to tooMany: the same parts, one fewer, are accepted, so the refusal further
  // down is due to the count and not to the way the parts are built.
  ASSERT_TRUE(ParseFormBody(limit));
  EXPECT_EQ(limit.FormFields.size(), MaxFormFields);

  const struct {
    const char* Name;
    std::string ContentType, Body;
  } cases[] = {
      {"no delimiter", MultipartType, "garbage"},
      {"no close delimiter", MultipartType, d + "\r\n" + JsonHead + "x\r\n"},
      {"cut short in a part", MultipartType, d + "\r\n" + ImageHead + "abc"},
      {"no empty line after the header fields", MultipartType,
       d + "\r\nContent-Disposition: form-data; name=\"json\"\r\nx\r\n" + d + "--"},
      {"a header field without a colon", MultipartType, d + "\r\nKaputt\r\n\r\nx\r\n" + d + "--"},
      {"text after a delimiter", MultipartType, d + "x\r\n" + JsonHead + "x\r\n" + d + "--"},
      {"a delimiter only", MultipartType, d + "--"},
      {"no boundary", "multipart/form-data", d + "\r\n" + JsonHead + "x\r\n" + d + "--"},
      {"a malformed disposition", MultipartType,
       d + "\r\nContent-Disposition: ;;\r\n\r\nx\r\n" + d + "--"},
      {"more parts than fields allowed", MultipartType, tooMany},
  };
  // A refusal is the return value false; what the request holds afterwards is not checked. EXPECT
  // instead of ASSERT lets the remaining cases run after a failure.
  for (const auto& c : cases) {
    auto r = Request(c.ContentType, c.Body);
    EXPECT_FALSE(ParseFormBody(r)) << c.Name;
  }
}

}  // namespace
}  // namespace Qvz::Host
