// Uploads of signatures, pictures, reports and releases: the "json" part wherever it
// stands, every "image" file part stored whole, pictures read back byte for byte on the
// embedded database and through ODBC, and nothing written for a refused body.
#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "data/Connection.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// The rows of a table start with different pictures where a write to the wrong row has to show.
// AppBilder has a row 0 because an upload without a "json" part writes to key 0.
const std::string UploadSeed = R"(
INSERT INTO teDokuArtenAnTerminTeilnehmern (ID, Bild) VALUES (1, X'00');
INSERT INTO teDokuArtenAnTerminTeilnehmern (ID, Bild) VALUES (2, X'0102');
INSERT INTO AppBilder (ID, Bild) VALUES (0, NULL);
INSERT INTO AppBilder (ID, Bild) VALUES (1, X'FFFF');
INSERT INTO AppBilder (ID, Bild) VALUES (2, NULL);
INSERT INTO AppUnterschriften (ID, ErstelltVon, ErstelltAm, Bild) VALUES (1, NULL, NULL, NULL);
INSERT INTO AppUnterschriften (ID, ErstelltVon, ErstelltAm, Bild) VALUES (2, NULL, NULL, NULL);
INSERT INTO AppBerichte (ID, EingabeText) VALUES (1, 'alt');
INSERT INTO AppFreigaben (ID, Freigegeben) VALUES (1, 0);
)";

// The standard fixes the output of mt19937 for a given seed, so a failure can be repeated. The
// bytes cover the full range, including NUL, CR and LF.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// Without file name and media type the part is a text field. Tests pass another name to try letter
// case, or to send a text part called "image".
TMultipartPart Json(const std::string& text, const std::string& name = "json") {
  return {name, text, "", ""};
}
// The file name makes this a file part, whatever its name and content are. Passing "json" as the
// name gives the file part that uploads must refuse.
TMultipartPart Image(const std::string& bytes, const std::string& name = "image") {
  return {name, bytes, "bild.png", "image/png"};
}

// The picture column of a row as hex, "<null>" when NULL.
std::string Picture(TTestServer& server, const std::string& table, int id) {
  // hex() of NULL is an empty string in SQLite, the same as for an empty picture, so NULL is given
  // its own text. The table name becomes part of the statement; callers pass fixed names.
  const auto rows =
      server.Home().Rows("SELECT CASE WHEN Bild IS NULL THEN '<null>' ELSE hex(Bild) END FROM " +
                         table + " WHERE ID = " + std::to_string(id));
  return rows.empty() ? "<no row>" : rows[0][0];
}

// Upper case digits, as hex() in SQLite writes them, so the result can be compared with Picture.
// The loop variable is unsigned because a byte such as 0xFF would be negative as a signed char and
// give a negative index; here it yields 15 and 15, "FF".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The extra headers follow the admin's credentials, so a test can add an Accept header without
// losing access.
THttpResult GetPicture(TTestServer& server, int id, const THeaders& extra = {}) {
  THeaders headers = AdminAuth();
  headers.insert(headers.end(), extra.begin(), extra.end());
  return server.Get("/rest/default/UnterschriftBild/" + std::to_string(id), headers);
}

TEST(UnterschriftBild, LargePictureRoundTripByteForByte) {
  TTestServer server(UploadSeed);
  const std::string bytes = RandomBytes(2 * 1024 * 1024, 16);
  const auto r = server.PostMultipart("/rest/default/UnterschriftBild",
                                      {Json(R"({"ID":"2"})"), Image(bytes)}, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, "");
  const auto back = GetPicture(server, 2);
  ASSERT_EQ(back.Status, 200);
  EXPECT_EQ(back.Body.size(), bytes.size());
  // Compared as a boolean, so that a failure does not print two megabytes of binary data.
  EXPECT_TRUE(back.Body == bytes);
  // The neighbouring row keeps its picture: the update is bound to the ID from the "json" part.
  EXPECT_EQ(Picture(server, "teDokuArtenAnTerminTeilnehmern", 1), "00");
}

TEST(UnterschriftBild, MediaTypeOfTheReplyFollowsTheAcceptHeader) {
  TTestServer server(UploadSeed);
  const struct {
    const char* Accept;
    const char* Type;
  } cases[] = {
      {"", "multipart/form-data"},
      {"application/json", "application/json"},
      {"image/png, application/json;q=0.5, multipart/form-data;q=0.9", "multipart/form-data"},
      {"*/*", "multipart/form-data"},
  };
  for (const auto& c : cases) {
    THeaders accept;
    // An empty string stands for a request with no Accept header, not for one with an empty value.
    if (*c.Accept) accept.emplace_back("Accept", c.Accept);
    const auto r = GetPicture(server, 2, accept);
    EXPECT_EQ(r.Status, 200) << c.Accept;
    EXPECT_EQ(r.ContentType, c.Type) << c.Accept;
    // The type changes the header alone: the body is the two stored bytes in every case, without
    // JSON or multipart around them.
    EXPECT_EQ(r.Body, std::string("\x01\x02", 2)) << c.Accept;
  }
  // No row: an empty body.
  const auto none = GetPicture(server, 99);
  EXPECT_EQ(none.Status, 200);
  EXPECT_EQ(none.Body, "");
}

TEST(PushBild, PartOrderings) {
  // The second picture holds a NUL, a line break and the two dashes that begin a delimiter. Its
  // length is given as 10 because the constructor without a length would stop at the NUL after
  // "bild".
  const std::string a = "bild-a", b = std::string("bild\0b\r\n--", 10);
  const std::string leer = "<null>", alt = "FFFF";
  const struct {
    const char* Name;
    std::vector<TMultipartPart> Parts;
    std::vector<std::string> Rows;  // pictures of the rows 0, 1 and 2
  } cases[] = {
      {"json before image", {Json(R"({"ID":2})"), Image(a)}, {leer, alt, Hex(a)}},
      {"image before json", {Image(a), Json(R"({"ID":"2"})")}, {leer, alt, Hex(a)}},
      {"names in other letter case",
       {Image(a, "Image"), Json(R"({"ID":2})", "JSON")},
       {leer, alt, Hex(a)}},
      {"the later json part counts",
       {Json(R"({"ID":1})"), Image(a), Json(R"({"ID":2})")},
       {leer, alt, Hex(a)}},
      {"several images: the last remains",
       {Json(R"({"ID":1})"), Image(a), Image(b)},
       {leer, Hex(b), leer}},
      {"a text part named image is ignored",
       {Json(R"({"ID":1})"), Json("kein Bild", "image")},
       {leer, alt, leer}},
      {"no json part: key 0", {Json("x", "notiz"), Image(a)}, {Hex(a), alt, leer}},
  };
  for (const auto& c : cases) {
    // The cases write to the same rows, so each one gets a database of its own.
    TTestServer server(UploadSeed);
    const auto r = server.PostMultipart("/rest/default/PushBild", c.Parts, AdminAuth());
    ASSERT_EQ(r.Status, 200) << c.Name << ": " << r.Body;
    EXPECT_EQ(r.Body, "") << c.Name;
    // All three rows are read, so a picture stored in a wrong or additional row fails the case as
    // well.
    const std::vector<std::string> rows = {Picture(server, "AppBilder", 0),
                                           Picture(server, "AppBilder", 1),
                                           Picture(server, "AppBilder", 2)};
    EXPECT_EQ(rows, c.Rows) << c.Name;
  }
}

TEST(PushBild, BadBodiesWriteNothing) {
  const struct {
    const char* Name;
    std::vector<TMultipartPart> Parts;
    int Status;
    const char* Body;
  } cases[] = {
      {"a file part named json",
       {Json(R"({"ID":2})"), Image(R"({"ID":1})", "json"), Image("x")},
       500,
       "Internal server error: [Exception] Der Teil \"json\" ist eine Datei, kein Text."},
      {"json not an object",
       {Image("x"), Json("[2]")},
       500,
       "Internal server error: [Exception] Ungültiges JSON-Objekt"},
      {"an earlier json part without its key",
       {Json(R"({"Nr":1})"), Image("x"), Json(R"({"ID":2})")},
       500,
       "Internal server error: [Exception] Der Wert \"ID\" fehlt im JSON-Objekt."},
      {"ID not an integer",
       {Json(R"({"ID":"zwei"})"), Image("x")},
       500,
       "Internal server error: [EConvertError] 'zwei' ist kein gültiger Integerwert"},
  };
  for (const auto& c : cases) {
    TTestServer server(UploadSeed);
    const auto r = server.PostMultipart("/rest/default/PushBild", c.Parts, AdminAuth());
    EXPECT_EQ(r.Status, c.Status) << c.Name;
    EXPECT_EQ(r.Body, c.Body) << c.Name;
    // Rows 1 and 2 are the ones the bodies name; both must keep what the seed gave them, also
    // where an image came before the bad part.
    EXPECT_EQ(Picture(server, "AppBilder", 1), "FFFF") << c.Name;
    EXPECT_EQ(Picture(server, "AppBilder", 2), "<null>") << c.Name;
  }
}

TEST(PushBild, BodyCutShortIsRefusedAndWritesNothing) {
  TTestServer server(UploadSeed);
  const std::string boundary = "xyzBoundary";
  // The body ends within the picture, with no closing delimiter after "abcdef". The "json" part
  // before it is complete, so a server that stored what it had would write six bytes to row 2.
  const std::string body =
      "--" + boundary +
      "\r\nContent-Disposition: form-data; name=\"json\"\r\n\r\n{\"ID\":2}\r\n--" + boundary +
      "\r\nContent-Disposition: form-data; name=\"image\"; "
      "filename=\"b.png\"\r\nContent-Type: image/png\r\n\r\nabcdef";
  const auto r = server.Request("POST", "/rest/default/PushBild", body,
                                "multipart/form-data; boundary=" + boundary, AdminAuth());
  // A malformed body is the client's error and gives 400, unlike the bad values inside a
  // well-formed body, which give 500.
  EXPECT_EQ(r.Status, 400);
  EXPECT_EQ(Picture(server, "AppBilder", 2), "<null>");
}

TEST(PushBild, BodyOverTheLimitIsRefusedAndWritesNothing) {
  auto home = std::make_unique<TTestHome>(UploadSeed);
  // The limit is set on the home before the server is built on it and started. The first picture
  // is four times as large, at 256 KiB.
  home->Settings.MaxBodyBytes = 64 * 1024;
  TTestServer server(std::move(home));
  server.Start();
  int status = 0;
  // The server may refuse and close while the client is still sending. The client then sees either
  // the 413 or a broken connection, depending on timing, and both count as a refusal.
  try {
    status =
        server
            .PostMultipart("/rest/default/PushBild",
                           {Json(R"({"ID":2})"), Image(RandomBytes(256 * 1024, 3))}, AdminAuth())
            .Status;
  } catch (const Poco::Exception&) {
    status = -1;  // the connection was closed before a reply
  }
  EXPECT_TRUE(status == 413 || status == -1) << status;
  EXPECT_EQ(Picture(server, "AppBilder", 2), "<null>");
  // A body within the limit still goes through.
  const auto r = server.PostMultipart("/rest/default/PushBild",
                                      {Json(R"({"ID":2})"), Image("klein")}, AdminAuth());
  EXPECT_EQ(r.Status, 200) << r.Body;
  // The same server and the same row as before: the refused upload has neither stopped the server
  // nor left the row unusable.
  EXPECT_EQ(Picture(server, "AppBilder", 2), Hex("klein"));
}

TEST(PushUnterschrift, SignerAndTimeWrittenWithEveryPicture) {
  TTestServer server(UploadSeed);
  // The image stands before the "json" part here, and the ID comes as a string while the signer is
  // a number. Neither may matter.
  auto r = server.PostMultipart(
      "/rest/default/PushUnterschrift",
      {Image("sig"),
       Json(R"({"DatenID":"2","ErstelltVon":102,"ErstelltAm":"05.03.2024 10:15:00"})")},
      AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, "");
  // The time arrives in German notation and is stored as year, month, day, so 05.03.2024 is 5
  // March and becomes 2024-03-05.
  EXPECT_EQ(server.Home().Rows("SELECT ErstelltVon, ErstelltAm || '', hex(Bild) FROM "
                               "AppUnterschriften WHERE ID = 2"),
            (std::vector<std::vector<std::string>>{{"102", "2024-03-05 10:15:00", Hex("sig")}}));
  // Without an image part nothing at all is written.
  r = server.PostMultipart("/rest/default/PushUnterschrift",
                           {Json(R"({"DatenID":1,"ErstelltVon":103,"ErstelltAm":"06.03.2024"})")},
                           AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  // The reply is 200 although row 1 stays as it was: signer and time are written together with a
  // picture or not at all. COALESCE makes the NULLs visible as text.
  EXPECT_EQ(server.Home().Rows("SELECT COALESCE(ErstelltVon, '<null>'), COALESCE(Bild, "
                               "'<null>') FROM AppUnterschriften WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"<null>", "<null>"}}));
}

TEST(PushUnterschrift, BadKeyValuesWriteNothing) {
  const struct {
    const char* Json;
    const char* Body;
  } cases[] = {
      {R"({"DatenID":1,"ErstelltVon":"x","ErstelltAm":"05.03.2024"})",
       "Internal server error: [EConvertError] 'x' ist kein gültiger Integerwert"},
      {R"({"DatenID":1,"ErstelltVon":5,"ErstelltAm":"2024-03-05"})",
       "Internal server error: [EConvertError] '2024-03-05' ist kein gültiges Datum und Zeit"},
      {R"({"DatenID":1,"ErstelltVon":5})",
       "Internal server error: [Exception] Der Wert \"ErstelltAm\" fehlt im JSON-Objekt."},
  };
  for (const auto& c : cases) {
    TTestServer server(UploadSeed);
    const auto r = server.PostMultipart("/rest/default/PushUnterschrift",
                                        {Json(c.Json), Image("sig")}, AdminAuth());
    EXPECT_EQ(r.Status, 500) << c.Json;
    EXPECT_EQ(r.Body, c.Body) << c.Json;
    // Counts rows with a signer or a picture, so a half-finished write of either one is noticed.
    EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM AppUnterschriften WHERE ErstelltVon IS "
                                 "NOT NULL OR Bild IS NOT NULL"),
              (std::vector<std::vector<std::string>>{{"0"}}));
  }
}

TEST(PushBerichtUndFreigabe, UpdateTheNamedRow) {
  TTestServer server(UploadSeed);
  // The fixed reply of both routes. It carries no hint whether a row was found.
  const std::string envelope = R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0"}])";
  auto r = server.PutForm("/rest/default/PushBericht",
                          {{"BerichtInfo", R"({"DatenID":1,"EingabeText":"Patient ruhig."})"}},
                          AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  EXPECT_EQ(r.Body, envelope);
  // The ID and the flag come as strings here, while the report above sent its ID as a number; both
  // forms are accepted.
  r = server.PutForm("/rest/default/PushFreigabe",
                     {{"FreigabeInfo", R"({"DatenID":"1","Freigegeben":"1"})"}}, AdminAuth());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.Body, envelope);
  // A row that does not exist: the same reply, nothing written.
  r = server.PutForm("/rest/default/PushBericht",
                     {{"BerichtInfo", R"({"DatenID":9,"EingabeText":"x"})"}}, AdminAuth());
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, envelope);
  // Read without a WHERE: the request for row 9 must not have inserted it, and row 1 must keep its
  // new text.
  EXPECT_EQ(server.Home().Rows("SELECT ID, EingabeText FROM AppBerichte"),
            (std::vector<std::vector<std::string>>{{"1", "Patient ruhig."}}));
  EXPECT_EQ(server.Home().Rows("SELECT Freigegeben || '' FROM AppFreigaben"),
            (std::vector<std::vector<std::string>>{{"1"}}));
  // A row that does not exist is accepted silently, but a missing DatenID is an error.
  r = server.PutForm("/rest/default/PushFreigabe", {{"FreigabeInfo", R"({"Freigegeben":"1"})"}},
                     AdminAuth());
  EXPECT_EQ(r.Status, 500);
  EXPECT_EQ(r.Body,
            "Internal server error: [Exception] Der Wert \"DatenID\" fehlt im JSON-Objekt.");
}

// A report text as the app's encoders leave it: JavaScript's encodeURIComponent keeps
// "! ' ( ) ~", curl's --data-urlencode "~", other encoders "/" and "?" too, and some send
// raw UTF-8.
TEST(PushBericht, ReportTextAsCommonEncodersSendIt) {
  // Holds the characters on which encoders disagree, and an umlaut, which is two bytes in UTF-8.
  const std::string text = "Gespräch (Einzel) abgesagt! Termin ~14:00 / siehe Notiz?";
  // Letters, digits and "-_." stay as they are, along with the characters in keep; every other
  // byte becomes "%" and two hex digits. It works byte by byte, so "ä" turns into "%C3%A4", and to
  // keep it raw both of its bytes have to be in keep.
  const auto encode = [](const std::string& value, const std::string& keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
      if (std::isalnum(c) || std::string("-_.").find(static_cast<char>(c)) != std::string::npos ||
          keep.find(static_cast<char>(c)) != std::string::npos) {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  };
  // Each "%20" here stands for a blank, because a "%" in the text itself has already become "%25".
  // A plus sign would have become "%2B", so the new "+" is unambiguous too.
  const auto plusForBlank = [](std::string encoded) {
    for (auto at = encoded.find("%20"); at != std::string::npos; at = encoded.find("%20", at))
      encoded.replace(at, 3, "+");
    return encoded;
  };
  // The text is put between the quotes unescaped, which works as long as it contains no quote,
  // backslash or control character.
  const std::string info = R"({"DatenID":1,"EingabeText":")" + text + R"("})";
  const struct {
    const char* Encoder;
    std::string Body;
  } cases[] = {
      {"encodeURIComponent", "BerichtInfo=" + encode(info, "!'()~*")},
      {"curl --data-urlencode", "BerichtInfo=" + encode(info, "~")},
      {"keeps / and ?", "BerichtInfo=" + encode(info, "~/?")},
      {"raw UTF-8 and raw blanks", "BerichtInfo=" + encode(info, "~/?!() \xC3\xA4")},
      {"blanks as +", "BerichtInfo=" + plusForBlank(encode(info, "~"))},
  };
  // Whatever the encoder, the stored text must equal the original, so each body has to decode to
  // the same JSON.
  for (const auto& c : cases) {
    TTestServer server(UploadSeed);
    const auto r = server.Request("PUT", "/rest/default/PushBericht", c.Body,
                                  "application/x-www-form-urlencoded", AdminAuth());
    ASSERT_EQ(r.Status, 200) << c.Encoder << ": " << c.Body;
    EXPECT_EQ(server.Home().Rows("SELECT EingabeText FROM AppBerichte WHERE ID = 1"),
              (std::vector<std::vector<std::string>>{{text}}))
        << c.Encoder;
  }
}

// Bodies that RFC 2046 allows, as they come on the wire.
TEST(PushBild, MultipartBodiesAsRfc2046AllowsThem) {
  const std::string boundary = "xyzBoundary";
  // The delimiter without its line break; the cases add the CRLF, blanks or closing dashes that
  // differ between them.
  const std::string d = "--" + boundary;
  const std::string json = "Content-Disposition: form-data; name=\"json\"\r\n\r\n{\"ID\":2}";
  const std::string image =
      "Content-Disposition: form-data; name=\"image\"; filename=\"b.png\"\r\n"
      "Content-Type: image/png\r\n\r\n";
  // A delimiter counts only at the start of a line after CRLF. This picture contains
  // "--xyzBoundary" after a blank and again after a lone LF, the second time with closing dashes,
  // and both belong to the data. A parser that looks for the bare delimiter would cut the picture
  // after 5 bytes. The length 7 keeps the NUL in the string.
  const std::string picture = std::string("PNG\0 --", 7) + boundary + " \n--" + boundary + "--";
  const struct {
    const char* Name;
    std::string Body;
  } cases[] = {
      {"the delimiter inside the picture",
       d + "\r\n" + json + "\r\n" + d + "\r\n" + image + picture + "\r\n" + d + "--\r\n"},
      {"no CRLF after the close delimiter",
       d + "\r\n" + json + "\r\n" + d + "\r\n" + image + picture + "\r\n" + d + "--"},
      {"blanks after the delimiters",
       d + "  \r\n" + json + "\r\n" + d + "\t\r\n" + image + picture + "\r\n" + d + "-- \r\n"},
  };
  for (const auto& c : cases) {
    TTestServer server(UploadSeed);
    const auto r = server.Request("POST", "/rest/default/PushBild", c.Body,
                                  "multipart/form-data; boundary=" + boundary, AdminAuth());
    ASSERT_EQ(r.Status, 200) << c.Name << ": " << r.Body;
    // Compared in full, so neither the CRLF before the closing delimiter nor any padding may end
    // up in the picture.
    EXPECT_EQ(Picture(server, "AppBilder", 2), Hex(picture)) << c.Name;
  }
}

// A "json" part sent as a file is refused also when no text field comes with it, on every
// picture upload, and nothing is stored.
TEST(Uploads, JsonAsTheOnlyFilePartIsRefused) {
  const char* const routes[] = {"UnterschriftBild", "PushUnterschrift", "PushBild"};
  for (const char* route : routes) {
    TTestServer server(UploadSeed);
    // The object holds the keys of all three routes, so it would be valid for each one if it came
    // as text. What remains to refuse is that it is a file.
    const auto r = server.PostMultipart(
        std::string("/rest/default/") + route,
        {Image(R"({"ID":2,"DatenID":2,"ErstelltVon":1,"ErstelltAm":"05.03.2024"})", "json"),
         Image("x")},
        AdminAuth());
    EXPECT_EQ(r.Status, 500) << route;
    EXPECT_EQ(r.Body,
              "Internal server error: [Exception] Der Teil \"json\" ist eine Datei, kein Text.")
        << route;
    // The three tables are checked after each route, whichever of them the route writes to.
    EXPECT_EQ(Picture(server, "AppBilder", 2), "<null>") << route;
    EXPECT_EQ(Picture(server, "teDokuArtenAnTerminTeilnehmern", 2), "0102") << route;
    EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM AppUnterschriften WHERE ErstelltVon IS "
                                 "NOT NULL OR Bild IS NOT NULL"),
              (std::vector<std::vector<std::string>>{{"0"}}))
        << route;
  }
}

TEST(Uploads, AdminOnly) {
  TTestServer server(UploadSeed);
  // The upload would be valid for an admin, so the 403 is down to the credentials. Reading a
  // picture without any credentials is refused in the same way.
  const auto r =
      server.PostMultipart("/rest/default/PushBild", {Json(R"({"ID":2})"), Image("x")}, UserAuth());
  EXPECT_EQ(r.Status, 403);
  EXPECT_EQ(Picture(server, "AppBilder", 2), "<null>");
  EXPECT_EQ(server.Get("/rest/default/UnterschriftBild/2").Status, 403);
}

// The same round trip with the server's queries on an ODBC session to the database file.
TEST(UnterschriftBild, RoundTripThroughOdbc) {
  TTestServer server(UploadSeed);
  ASSERT_EQ(GetPicture(server, 2).Status, 200);  // the process set-up has run
  // Kept so that it can be put back. The server connection is shared by the whole process, and
  // later tests would otherwise run over ODBC.
  const auto embedded = Data::ServerConnection();
  Data::TConnectionParams odbc;
  odbc.Connector = "ODBC";
  // The connector is ODBC but the database behind it is still SQLite, so the statements must stay
  // in the SQLite dialect.
  odbc.Dialect = Data::TDialectKind::SQLite;
  odbc.ConnectionString = "Driver=SQLite3;Database=" + server.Home().DatabasePath().string() + ";";
  Data::SetServerConnection(std::make_shared<Data::TServerConnection>(odbc));
  const std::string bytes = RandomBytes(2 * 1024 * 1024, 61);
  const auto r = server.PostMultipart("/rest/default/UnterschriftBild",
                                      {Image(bytes), Json(R"({"ID":1})")}, AdminAuth());
  const auto back = GetPicture(server, 1);
  // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
  // skip this line.
  Data::SetServerConnection(embedded);
  ASSERT_EQ(r.Status, 200) << r.Body;
  ASSERT_EQ(back.Status, 200) << back.Body;
  EXPECT_EQ(back.Body.size(), bytes.size());
  EXPECT_TRUE(back.Body == bytes);
  // Looks at the stored column itself: bytes altered on writing and altered back on reading would
  // pass the round trip above, but not this.
  EXPECT_EQ(Picture(server, "teDokuArtenAnTerminTeilnehmern", 1), Hex(bytes));
}

}  // namespace
}  // namespace Qvz::Testing
