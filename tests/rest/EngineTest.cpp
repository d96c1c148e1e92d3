// The dispatcher with resources of the test's own: routing, roles, binding and replies.
#include <gtest/gtest.h>

#include "rest/Engine.h"
#include "support/Tokens.h"

namespace Qvz::Rest {
namespace {

class TProbe : public TResource {
 public:
  std::string Get(int AUserID, TDateTime AVon, TDateTime ABis) {
    return "get " + std::to_string(AUserID) + " " + ToSqlText(AVon) + " " + ToSqlText(ABis);
  }
  std::string GetFlags(bool AFlag, double AValue, std::string AText) {
    return std::string(AFlag ? "true" : "false") + " " + std::to_string(AValue) + " " + AText;
  }
  std::string Post(std::string AInfo) { return "post " + AInfo; }
  std::string Fail() { throw EListError("Eintrag nicht gefunden"); }
  std::string Parts(std::vector<TFormParam> AParts) {
    std::string out;
    for (const auto& p : AParts) out += p.FieldName + "=" + (p.IsFile ? p.FileName : p.Value) + ";";
    if (!AParts.empty() && AParts.back().IsFile) LastFileBytes = AParts.back().Bytes.data();
    return out;
  }
  // Where the bytes of the last file part lay that the method saw.
  static inline const char* LastFileBytes = nullptr;
  TStreamResult Bild() { return {"PNGDATA"}; }
  std::string Wild() { return "wild"; }
};

class TAdminOnly : public TResource {
 public:
  std::string Get() { return "secret"; }
  std::string Delete() { return "gone"; }
};

// Registered under a path that starts with "probe", a key already taken. Were it used, a GET on
// /rest/default/Probe would answer "other", where the tests expect 404.
class TOther : public TResource {
 public:
  std::string Get() { return "other"; }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paths here are relative to the resource, and an empty one means the resource itself. Each
    // parameter binder is listed in the order of the method's arguments. The POST route needs the
    // role admin, while the other TProbe routes ask for none.
    registry.Register(
        Route<TProbe>("Test.Models.Probe", "TProbe", "Probe")
            .Get("/{AUserID}/{AVon}/{ABis}", NoRoles(), "application/json", &TProbe::Get,
                 PathParam<int>("AUserID"), PathParam<TDateTime>("AVon"),
                 PathParam<TDateTime>("ABis"))
            .Method("GetFlags", {"GET"}, "/flags/{AFlag}/{AValue}/{AText}", NoRoles(),
                    {"text/plain"}, &TProbe::GetFlags, PathParam<bool>("AFlag"),
                    PathParam<double>("AValue"), PathParam<std::string>("AText"))
            .Post("", Roles("admin"), "application/json", &TProbe::Post,
                  FormParam<std::string>("TerminInfo"))
            .Method("Fail", {"GET"}, "/fail", NoRoles(), {"text/plain"}, &TProbe::Fail)
            .Method("Parts", {"POST"}, "/parts", NoRoles(), {"text/plain"}, &TProbe::Parts,
                    FormParams())
            .Method("Bild", {"GET"}, "/bild", NoRoles(), {"image/jpeg", "image/png"}, &TProbe::Bild)
            .Method("Wild", {"GET"}, "/wild/{*}", NoRoles(), {}, &TProbe::Wild));
    registry.Register(Route<TAdminOnly>("Test.Models.AdminOnly", "TAdminOnly", "AdminOnly")
                          .ClassAuth(Roles("manager"))
                          .Get("", Roles("admin"), "text/plain", &TAdminOnly::Get)
                          .Delete("", DenyAll(), "text/plain", &TAdminOnly::Delete));
    // Claims the key "probe" again: the first class keeps it.
    registry.Register(Route<TOther>("Test.Models.Other", "TOther", "probe/x")
                          .Get("", PermitAll(), "text/plain", &TOther::Get));
    TEngineParameters params;
    // Must be the secret with which SignedToken signs by default, or the tokens made for these
    // tests would be refused.
    params.Token.Secret = Testing::TestSecret;
    engine = std::make_unique<TMARSEngine>("DefaultEngine", "/rest", params);
    // The names choose the classes from the registry as unit and class joined by a dot. They may
    // be masks, and the one in small letters shows that case does not matter.
    engine->AddApplication(
        "DefaultApp", "/default",
        {"Test.Models.Probe.*", "Test.Models.AdminOnly.*", "test.models.other.tother"}, registry);
  }

  // Sends one request through the engine without a network. The request is reset each time, so
  // headers and fields of an earlier call do not carry over. Exceptions from the engine pass
  // through to the test.
  THttpResponse Send(const std::string& method, const std::string& path,
                     std::vector<std::pair<std::string, std::string>> headers = {},
                     std::vector<std::pair<std::string, std::string>> form = {}) {
    request = THttpRequest{};
    request.Method = method;
    request.PathInfo = path;
    request.Host = "localhost";
    request.Port = "8080";
    request.Headers = std::move(headers);
    request.FormFields = std::move(form);
    THttpResponse response;
    // Kept apart from the reply, since the engine can also decline a request, and the response
    // then says nothing about it.
    handled = engine->HandleRequest(request, response);
    return response;
  }

  TMARSResourceRegistry registry;
  std::unique_ptr<TMARSEngine> engine;
  THttpRequest request;
  bool handled = false;
};

TEST_F(EngineTest, RoutesWithoutRegardToCaseAndBindsPathParameters) {
  // The engine path, the application and the resource are all written in another case than the one
  // they were registered with.
  const auto r = Send("GET", "/REST/Default/PROBE/5/2024-01-01T00:00:00/2024-01-31T12:30:00");
  EXPECT_TRUE(handled);
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "get 5 2024-01-01 00:00:00 2024-01-31 12:30:00");
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
}

TEST_F(EngineTest, ConvertsPathSegmentsByType) {
  struct Case {
    std::string path, body;
  };
  // For a flag, "true" in any case and a number other than 0 count as true; other words such as
  // "ja" give false. Decimals may use a point or a comma, and an unreadable one becomes 0.
  // Segments are percent-decoded, so x%20y arrives as "x y".
  const std::vector<Case> cases = {
      {"/rest/default/probe/flags/true/1.5/abc", "true 1.500000 abc"},
      {"/rest/default/probe/flags/FALSE/2,5/x%20y", "false 2.500000 x y"},
      {"/rest/default/probe/flags/3/zz/a", "true 0.000000 a"},
      {"/rest/default/probe/flags/0/-1/a", "false -1.000000 a"},
      {"/rest/default/probe/flags/ja/1/a", "false 1.000000 a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Send("GET", c.path).Body, c.body) << c.path;
  // An integer that cannot be read becomes 0 and is not an error. A date without a time means
  // midnight.
  EXPECT_EQ(Send("GET", "/rest/default/probe/abc/2024-01-01/2024-01-02").Body,
            "get 0 2024-01-01 00:00:00 2024-01-02 00:00:00");
  // An offset is converted to UTC.
  EXPECT_EQ(
      Send("GET", "/rest/default/probe/1/2024-01-01T10:00:00+02:00/2024-01-01T10:00:00Z").Body,
      "get 1 2024-01-01 08:00:00 2024-01-01 10:00:00");
}

TEST_F(EngineTest, BadDateSegmentIsABindingError) {
  const auto r = Send("GET", "/rest/default/probe/1/31.01.2024/2024-01-01");
  EXPECT_EQ(r.Status, 500);
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  EXPECT_EQ(
      r.Body.rfind("Bad parameter value for method TProbe.Get (/{AUserID}/{AVon}/{ABis}). ", 0), 0u)
      << r.Body;
}

TEST_F(EngineTest, ErrorRepliesForUnknownResourceAndMethod) {
  struct Case {
    std::string method, path;
    int status;
    std::string body;
  };
  // The name in brackets is spelled as in the request, hence both [Probe] and [probe]. A known
  // path with an unsupported verb gives 404, not 405, and OPTIONS is treated no differently. The
  // plain GET fails because TProbe has just a POST on its own path.
  const std::vector<Case> cases = {
      {"GET", "/rest/default/Nirgends", 404, "Resource [Nirgends] not found"},
      {"GET", "/rest/default", 404, "Resource [] not found"},
      {"GET", "/rest/default/Probe", 404, "[Probe] No implementation found for http method GET"},
      {"OPTIONS", "/rest/default/Probe/1/2024-01-01/2024-01-02", 404,
       "[Probe] No implementation found for http method OPTIONS"},
      {"PUT", "/rest/default/probe", 404, "[probe] No implementation found for http method PUT"},
  };
  for (const auto& c : cases) {
    const auto r = Send(c.method, c.path);
    EXPECT_EQ(r.Status, c.status) << c.path;
    EXPECT_EQ(r.Body, c.body) << c.path;
    EXPECT_EQ(r.ContentType, "text/plain");
  }
}

TEST_F(EngineTest, UrlErrorsLeaveTheEngine) {
  // A path outside the engine gives no reply but an exception, so the caller has to deal with it.
  // The URL in the message is put together from the host and port set in Send.
  try {
    Send("GET", "/foo/default/Probe");
    FAIL() << "no error";
  } catch (const EHttpError& e) {
    EXPECT_STREQ(
        e.what(),
        "Bad request [http://localhost:8080/foo/default/Probe] does not match engine URL [/rest]");
  }
  try {
    // The engine path matches here, but no application is registered under /other.
    Send("GET", "/rest/other/Probe");
    FAIL() << "no error";
  } catch (const EHttpError& e) {
    EXPECT_STREQ(
        e.what(),
        "Bad request [http://localhost:8080/rest/other/Probe]: unknown application [/rest/other]");
  }
}

TEST_F(EngineTest, DeclinesAPathThatDoesNotDecode) {
  // %zz is no valid percent escape. The engine returns false here instead of throwing, so the
  // caller can tell this apart from the URL errors above.
  Send("GET", "/rest/default/Probe/%zz");
  EXPECT_FALSE(handled);
}

TEST_F(EngineTest, MethodErrorsBecomeInternalServerError) {
  const auto r = Send("GET", "/rest/default/probe/fail");
  EXPECT_EQ(r.Status, 500);
  EXPECT_EQ(r.Body, "Internal server error: [EListError] Eintrag nicht gefunden");
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
}

TEST_F(EngineTest, RolesOfClassAndMethodAreUnitedAndComparedWithoutCase) {
  struct Case {
    std::string roles;
    int status;
    std::string body;
  };
  // The class asks for manager and the method for admin, and either one is enough. The roles in
  // the token are a list separated by commas, so "standard,admin" passes because of its second
  // entry.
  const std::vector<Case> cases = {
      {"standard", 403, "Forbidden"},
      {"standard,admin", 200, "secret"},
      {"ADMIN", 200, "secret"},
      {"Manager", 200, "secret"},
  };
  for (const auto& c : cases) {
    const auto r = Send("GET", "/rest/default/AdminOnly",
                        {{"Authorization", "Bearer " + Testing::SignedToken("u", c.roles, 3600)}});
    EXPECT_EQ(r.Status, c.status) << c.roles;
    EXPECT_EQ(r.Body, c.body) << c.roles;
  }
  // DenyAll on the method wins over roles: the token is valid and holds admin, yet the answer is
  // Forbidden.
  const auto denied =
      Send("DELETE", "/rest/default/AdminOnly",
           {{"Authorization", "Bearer " + Testing::SignedToken("admin", "admin", 3600)}});
  EXPECT_EQ(denied.Status, 403);
  EXPECT_EQ(denied.Body, "Forbidden");
}

TEST_F(EngineTest, TokenProblemsAnswer403) {
  const std::string missing = "Token missing, not valid or expired";
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> headers;
  };
  // Each case departs in one point from a token that is accepted elsewhere, and all get the same
  // text, so the caller does not learn the cause. A token without an expiry time is refused, and
  // so is one signed with HS512, although its secret is right. The sixth and seventh cases keep
  // the token from choosing its own algorithm.
  const std::vector<Case> cases = {
      {"none", {}},
      {"garbage", {{"Authorization", "Bearer abc.def.ghi"}}},
      {"expired", {{"Authorization", "Bearer " + Testing::SignedToken("admin", "admin", -60)}}},
      {"no exp",
       {{"Authorization", "Bearer " + Testing::SignedToken("admin", "admin", std::nullopt)}}},
      {"wrong secret",
       {{"Authorization",
         "Bearer " + Testing::SignedToken("admin", "admin", 3600, "other-secret")}}},
      {"HS512",
       {{"Authorization",
         "Bearer " + Testing::SignedToken("admin", "admin", 3600, Testing::TestSecret, "HS512")}}},
      {"alg none", {{"Authorization", "Bearer " + Testing::UnsignedToken("admin", "admin")}}},
      {"not bearer", {{"Authorization", "Basic " + Testing::SignedToken("admin", "admin", 3600)}}},
  };
  for (const auto& c : cases) {
    const auto r = Send("GET", "/rest/default/AdminOnly", c.headers);
    EXPECT_EQ(r.Status, 403) << c.name;
    EXPECT_EQ(r.Body, missing) << c.name;
  }
}

TEST_F(EngineTest, TokenFromCookieAndClearingCookie) {
  // The token is the second cookie in the header, so the engine has to look through the whole
  // list.
  const auto ok =
      Send("GET", "/rest/default/AdminOnly",
           {{"Cookie", "x=1; access_token=" + Testing::SignedToken("admin", "admin", 3600)}});
  EXPECT_EQ(ok.Status, 200);
  // A good token leaves the cookie as it is: no Set-Cookie is sent.
  EXPECT_TRUE(ok.Headers.empty());

  const auto expired =
      Send("GET", "/rest/default/AdminOnly",
           {{"Cookie", "access_token=" + Testing::SignedToken("admin", "admin", -5)}});
  EXPECT_EQ(expired.Status, 403);
  // Checked with ASSERT, as the lines below read the first header.
  ASSERT_EQ(expired.Headers.size(), 1u);
  EXPECT_EQ(expired.Headers[0].first, "Set-Cookie");
  // Domain is the host of the request, and Path is engine plus application; a browser replaces a
  // cookie only if these agree with the stored one. The comparison stops at "Expires=" because the
  // date after it varies.
  EXPECT_EQ(expired.Headers[0].second.rfind(
                "access_token=dummy; Domain=localhost; Path=/rest/default/; Expires=", 0),
            0u)
      << expired.Headers[0].second;
  EXPECT_NE(expired.Headers[0].second.find("HttpOnly; SameSite=Strict"), std::string::npos);

  // An expired token is cleared also on a route without roles.
  const auto open =
      Send("GET", "/rest/default/probe/fail",
           {{"Cookie", "access_token=" + Testing::SignedToken("admin", "admin", -5)}});
  // This route also ends in an exception, so the header must survive on an error reply too.
  ASSERT_EQ(open.Headers.size(), 1u);
  EXPECT_EQ(open.Headers[0].second.rfind("access_token=dummy;", 0), 0u);

  // Without a carried cookie nothing is cleared.
  EXPECT_TRUE(Send("GET", "/rest/default/AdminOnly").Headers.empty());
}

TEST_F(EngineTest, FormFieldsBindWithoutCase) {
  // The POST route is limited to admin, so both requests need a token.
  const auto token = Testing::SignedToken("admin", "admin", 3600);
  const auto r = Send("POST", "/rest/default/probe", {{"Authorization", "Bearer " + token}},
                      {{"termininfo", "{\"a\":1}"}});
  EXPECT_EQ(r.Body, "post {\"a\":1}");
  const auto missing = Send("POST", "/rest/default/probe", {{"Authorization", "Bearer " + token}});
  // A missing form field is bound as an empty string and the method still runs.
  EXPECT_EQ(missing.Body, "post ");
}

TEST_F(EngineTest, AllFormPartsTextFieldsFirst) {
  // Filled in by hand, because Send has no argument for files.
  request = THttpRequest{};
  request.Method = "POST";
  request.PathInfo = "/rest/default/probe/parts";
  // b stands before a on purpose: the fields must arrive in the order sent, not sorted, and the
  // file comes after them.
  request.FormFields = {{"b", "2"}, {"a", "1"}};
  request.Files = {TFormFile{"bild", "x.jpg", "image/jpeg", "JPG"}};
  THttpResponse r;
  engine->HandleRequest(request, r);
  EXPECT_EQ(r.Body, "b=2;a=1;bild=x.jpg;");

  // Files still holds the picture here; just the text fields are removed, and the expected body is
  // empty nonetheless.
  request.FormFields.clear();
  THttpResponse none;
  engine->HandleRequest(request, none);
  EXPECT_EQ(none.Body, "");
}

// An upload's bytes reach the method in the buffer that the request held, not in a copy.
TEST_F(EngineTest, FileBytesMoveIntoTheMethod) {
  request = THttpRequest{};
  request.Method = "POST";
  request.PathInfo = "/rest/default/probe/parts";
  request.FormFields = {{"json", "{}"}};
  request.Files = {TFormFile{"image", "x.jpg", "image/jpeg", std::string(1 << 20, 'B')}};
  const char* held = request.Files[0].Bytes.data();
  THttpResponse r;
  engine->HandleRequest(request, r);
  EXPECT_EQ(r.Body, "json={};image=x.jpg;");
  EXPECT_EQ(TProbe::LastFileBytes, held);
}

TEST_F(EngineTest, StreamMediaTypeFollowsAccept) {
  struct Case {
    std::string accept, type;
  };
  const std::vector<Case> cases = {
      {"", "image/jpeg"},
      {"image/png", "image/png"},
      {"image/jpeg;q=0.5, image/png", "image/png"},
      {"image/*", "image/jpeg"},
      {"text/html, image/png;q=0.9, image/jpeg;q=0.9", "image/png"},
  };
  for (const auto& c : cases) {
    const auto r = Send("GET", "/rest/default/probe/bild", {{"Accept", c.accept}});
    EXPECT_EQ(r.ContentType, c.type) << c.accept;
    EXPECT_EQ(r.Body, "PNGDATA");
  }
}

TEST_F(EngineTest, WildcardTemplateAndDefaultTextType) {
  // The star takes in the rest of the path, here three segments. The route lists no media type, so
  // a text reply gets the default one.
  const auto r = Send("GET", "/rest/default/probe/wild/a/b/c");
  EXPECT_EQ(r.Body, "wild");
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
}

TEST(EngineApplication, SecondApplicationOnTheSamePathFails) {
  TMARSResourceRegistry registry;
  TMARSEngine engine("E");
  engine.AddApplication("A", "/default", {}, registry);
  // The paths differ only in case. As requests are matched without regard to case, the second
  // application could not be told apart from the first.
  EXPECT_THROW(engine.AddApplication("B", "/DEFAULT", {}, registry), Qvz::Exception);
}

TEST(EngineMask, FileMaskRules) {
  struct Case {
    std::string text, mask;
    bool match;
  };
  // A mask has to cover the whole text, so "ab" does not match "abc". The dot is an ordinary
  // character: "qvz.models.termin.*" does not reach terminart, because an a stands where the mask
  // wants a dot. ? is one character, [!b] one that is not b, and * also matches nothing.
  const std::vector<Case> cases = {
      {"qvz.models.termin.ttermin", "qvz.models.termin.*", true},
      {"qvz.models.terminart.tterminart", "qvz.models.termin.*", false},
      {"qvz.models.termin.ttermin", "qvz.models.t?rmin.*", true},
      {"abc", "a[bx]c", true},
      {"abc", "a[!b]c", false},
      {"abc", "*", true},
      {"", "*", true},
      {"abc", "ab", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMask(c.text, c.mask), c.match) << c.text << " " << c.mask;
}

}  // namespace
}  // namespace Qvz::Rest
