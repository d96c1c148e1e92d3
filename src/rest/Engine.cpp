#include "rest/Engine.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/Exceptions.h"
#include "base/Settings.h"

namespace Qvz::Rest {
namespace {

// Empty parts are dropped, so "/rest//app/" gives "rest" and "app". Callers can therefore join
// paths without minding doubled slashes.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> out;
  size_t i = 0;
  // The end position is allowed too: after a trailing slash i equals the size, nothing is added
  // and the loop breaks.
  while (i <= path.size()) {
    const size_t slash = path.find('/', i);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > i) out.emplace_back(path.substr(i, end - i));
    if (slash == std::string_view::npos) break;
    i = slash + 1;
  }
  return out;
}

bool IsPlaceholder(const std::string& s) {
  return s.size() >= 2 && s.front() == '{' && s.back() == '}';
}

std::string Format(std::string text, std::initializer_list<std::string> args) {
  // "%s" placeholders in order; a value is never read as a format itself.
  std::string out;
  auto it = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    // Once the values are used up, a further "%s" is copied as it stands.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && it != args.end()) {
      out += *it++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ErrorReply(THttpResponse& response, int status, const std::string& text) {
  // A server error carries the error's German message.
  SetTextReply(response, status, text, status >= 500 ? TCharset::Utf8 : TCharset::Unnamed);
}

// Compares segment by segment without regard to case, and a segment in braces on either side fits
// anything. A final "{*}" takes the rest of the path, also an empty one.
bool TemplateMatches(const std::vector<std::string>& tmpl, const std::vector<std::string>& req) {
  const bool wildcard = !tmpl.empty() && tmpl.back() == "{*}";
  const size_t fixed = wildcard ? tmpl.size() - 1 : tmpl.size();
  // With a wildcard the request needs at least the fixed segments, otherwise exactly as many:
  // "a/{x}" does not match "a" or "a/b/c".
  if (wildcard ? req.size() < fixed : req.size() != fixed) return false;
  for (size_t i = 0; i < fixed; ++i) {
    if (IsPlaceholder(tmpl[i]) || IsPlaceholder(req[i])) continue;
    if (!SameText(tmpl[i], req[i])) return false;
  }
  return true;
}

struct TAcceptEntry {
  std::string Type;
  double Quality;
  size_t Order;
};

// Ranks the types of an Accept header by quality. "text/html;q=0.5, application/json" puts
// application/json first, because a missing q counts as 1.0.
std::vector<TAcceptEntry> ParseAccept(const std::string& header) {
  std::vector<TAcceptEntry> out;
  std::stringstream ss(header);
  std::string part;
  size_t order = 0;
  while (std::getline(ss, part, ',')) {
    std::string type = part.substr(0, part.find(';'));
    // For a blank part both searches find nothing, the text ends up empty and the entry is dropped
    // below.
    type.erase(0, type.find_first_not_of(" \t"));
    type.erase(type.find_last_not_of(" \t") + 1);
    double q = 1.0;
    size_t qpos = part.find("q=");
    if (qpos != std::string::npos) q = std::atof(part.c_str() + qpos + 2);
    if (!type.empty()) out.push_back({type, q, order++});
  }
  // The stable sort keeps types of equal quality in the order of the header.
  std::stable_sort(out.begin(), out.end(), [](const TAcceptEntry& a, const TAcceptEntry& b) {
    return a.Quality > b.Quality;
  });
  return out;
}

// A declared media type that the Accept header names literally, the best ranked first;
// else the first declared one.
std::string ChooseStreamType(const std::vector<std::string>& declared, const std::string& accept) {
  for (const auto& accepted : ParseAccept(accept))
    for (const auto& d : declared)
      if (d == accepted.Type) return d;
  return declared.empty() ? "application/octet-stream" : declared.front();
}

}  // namespace

// Matches the whole text against a mask with *, ? and [...], case-sensitively. Only the last star
// is remembered: on a mismatch it swallows one more character and the comparison restarts behind
// it. For "abcbd" and "a*bd" the star first takes nothing, fails at "c", then grows to "bc", after
// which "bd" fits.
bool MatchesMask(std::string_view text, std::string_view mask) {
  size_t t = 0, m = 0, starM = std::string_view::npos, starT = 0;
  auto matchOne = [&](size_t& mi, char c) -> bool {
    if (mask[mi] == '?') {
      ++mi;
      return true;
    }
    if (mask[mi] == '[') {
      // A "[" without a closing bracket is compared as an ordinary character further down.
      const size_t close = mask.find(']', mi + 1);
      if (close != std::string_view::npos) {
        bool neg = false;
        size_t k = mi + 1;
        if (k < close && mask[k] == '!') {
          neg = true;
          ++k;
        }
        bool hit = false;
        for (; k < close; ++k) {
          // A dash forms a range only with a character on both sides before the bracket: "[a-c]"
          // accepts "b", while "[a-]" accepts just "a" and "-".
          if (k + 2 < close && mask[k + 1] == '-') {
            if (c >= mask[k] && c <= mask[k + 2]) hit = true;
            k += 2;
          } else if (mask[k] == c) {
            hit = true;
          }
        }
        mi = close + 1;
        // Negation flips the result, so "[!a]" accepts every character but "a".
        return hit != neg;
      }
    }
    if (mask[mi] == c) {
      ++mi;
      return true;
    }
    return false;
  };
  while (t < text.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starT = t;
      continue;
    }
    // matchOne may move its index even when the character does not fit, so it works on a copy and
    // m advances only on success.
    size_t mi = m;
    if (m < mask.size() && matchOne(mi, text[t])) {
      m = mi;
      ++t;
      continue;
    }
    // Without an earlier star there is nothing to widen, and the mismatch is final.
    if (starM == std::string_view::npos) return false;
    m = starM + 1;
    t = ++starT;
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The key is the first route segment in lower case. The first resource under a key stays and a
// later one is refused. Only the pointer is stored, so the info must outlive the application.
bool TMARSApplication::AddResource(const TResourceInfo* info) {
  const auto segments = SplitPath(info->Route);
  const std::string key = LowerCase(segments.empty() ? "" : segments.front());
  if (FResources.count(key)) return false;
  FResources.emplace(key, info);
  FOrder.push_back(info);
  return true;
}

// The caller has to pass the key in lower case, as AddResource stores it.
const TResourceInfo* TMARSApplication::FindResource(const std::string& lowerKey) const {
  const auto it = FResources.find(lowerKey);
  return it == FResources.end() ? nullptr : it->second;
}

TMARSEngine::TMARSEngine(std::string name, std::string basePath, TEngineParameters parameters)
    : FName(std::move(name)), FBasePath(std::move(basePath)), FParameters(std::move(parameters)) {}

TMARSApplication& TMARSEngine::AddApplication(const std::string& name, const std::string& basePath,
                                              const std::vector<std::string>& patterns,
                                              const TMARSResourceRegistry& registry) {
  auto app = std::make_unique<TMARSApplication>(name, basePath);
  for (const auto& raw : patterns) {
    const std::string pattern = LowerCase(raw);
    // A lone "[" does not make a mask; the pattern is then looked up as a plain name.
    const bool isMask =
        pattern.find_first_of("*?") != std::string::npos ||
        (pattern.find('[') != std::string::npos && pattern.find(']') != std::string::npos);
    if (isMask) {
      // Patterns may overlap. A resource that an earlier one has brought in is refused by
      // AddResource, and that result is ignored here.
      for (const auto& key : registry.Keys())
        if (MatchesMask(key, pattern)) app->AddResource(registry.Find(key));
    } else if (const auto* info = registry.Find(pattern)) {
      app->AddResource(info);
    }
  }
  // Has to take the form that ResolveTarget builds from a request: "/rest" and "/Default" become
  // "/rest/default". A base path with more or fewer segments would not be found.
  const std::string key = LowerCase(FBasePath + basePath);
  if (FApplications.count(key))
    throw Exception("Die Applikation " + key + " ist bereits registriert.");
  // Taken before the move. The object stays at its address, since only the owning pointer goes
  // into the map.
  auto& ref = *app;
  FApplications.emplace(key, std::move(app));
  return ref;
}

// The request resolved to its application: the URL as the engine builds it, the decoded
// path segments and the resource segment.
struct TMARSEngine::TTarget {
  std::string Url;
  std::string AppPath;
  const TMARSApplication* App = nullptr;
  // Includes the segments of the engine and the application, so that the resource stands at index
  // 2.
  std::vector<std::string> Segments;
  std::string ResourceSegment;
};

// The resource class and method chosen for a request, with the template that matched.
struct TMARSEngine::TChosen {
  const TResourceInfo* Info = nullptr;
  const TMethodInfo* Method = nullptr;
  std::vector<std::string> Template;
};

// Returns false only for a path that cannot be decoded, and then leaves the response untouched. An
// unknown base path or application throws out of this method, because the resolving happens before
// the try block. From there on every std::exception becomes an error reply.
bool TMARSEngine::HandleRequest(THttpRequest& request, THttpResponse& response) const {
  TTarget target;
  if (!ResolveTarget(request, target)) return false;
  TRequestContext context{&request, &response, target.App, target.Url};
  TMARSToken token(FParameters.Token, request, response, target.AppPath + "/");
  try {
    TChosen chosen;
    if (!ChooseMethod(target, request.Method, chosen, response)) return true;
    if (!Admit(chosen, token, response)) return true;
    BindAndCall(chosen, target, request, token, context, response);
  } catch (const EHttpError& e) {
    // This type brings its own status; the handlers below answer with 500.
    ErrorReply(response, e.Status(), RelativeToServerDirectory(e.what()));
  } catch (const Qvz::Exception& e) {
    ErrorReply(
        response, 500,
        "Internal server error: [" + e.ClassName() + "] " + RelativeToServerDirectory(e.what()));
  } catch (const std::exception& e) {
    ErrorReply(response, 500,
               "Internal server error: [Exception] " + RelativeToServerDirectory(e.what()));
  }
  return true;
}

// Finds the method a request would reach, without a token check or a call. The reply of a failed
// choice is thrown away, and a failure of any kind gives nullptr.
const TMethodInfo* TMARSEngine::FindMethod(const THttpRequest& request) const {
  try {
    TTarget target;
    TChosen chosen;
    THttpResponse ignored;
    if (ResolveTarget(request, target) && ChooseMethod(target, request.Method, chosen, ignored))
      return chosen.Method;
  } catch (const std::exception&) {
  }
  return nullptr;
}

bool TMARSEngine::ResolveTarget(const THttpRequest& request, TTarget& target) const {
  target.Url = "http://" + request.Host + ":" + request.Port + request.PathInfo;
  if (!request.Query.empty()) target.Url += "?" + request.Query;

  const std::string lowerPath = LowerCase(request.PathInfo);
  if (lowerPath.rfind(LowerCase(FBasePath), 0) != 0)
    throw EHttpError(
        404, Format("Bad request [%s] does not match engine URL [%s]", {target.Url, FBasePath}));

  // The path is split before it is decoded, so an encoded slash stays inside its segment: "a%2Fb"
  // remains one value.
  const auto rawSegments = SplitPath(request.PathInfo);
  target.AppPath = "/";
  if (!rawSegments.empty()) target.AppPath += rawSegments[0];
  target.AppPath += "/";
  if (rawSegments.size() > 1) target.AppPath += rawSegments[1];
  // "/Rest/Default/Kennzahlen/5" leads to "/rest/default". The second slash is added even when no
  // second segment follows.
  target.AppPath = LowerCase(target.AppPath);
  const auto appIt = FApplications.find(target.AppPath);
  if (appIt == FApplications.end())
    throw EHttpError(
        404, Format("Bad request [%s]: unknown application [%s]", {target.Url, target.AppPath}));
  target.App = appIt->second.get();

  // The activation needs the decoded segments; a path that does not decode gets none.
  for (const auto& raw : rawSegments) {
    std::string decoded;
    // A decoded zero character is refused like a failed decoding.
    if (!TryUrlDecode(raw, decoded) || decoded.find('\0') != std::string::npos) return false;
    target.Segments.push_back(std::move(decoded));
  }
  if (target.Segments.size() > 2) target.ResourceSegment = target.Segments[2];
  return true;
}

// The first declared method whose verb and template both fit wins, so the order of declaration
// matters where templates overlap. Info and Method point into the registered data and are not
// owned.
bool TMARSEngine::ChooseMethod(const TTarget& target, const std::string& verb, TChosen& chosen,
                               THttpResponse& response) const {
  chosen.Info = target.App->FindResource(LowerCase(target.ResourceSegment));
  if (!chosen.Info) {
    ErrorReply(response, 404, Format("Resource [%s] not found", {target.ResourceSegment}));
    return false;
  }
  for (const auto& m : chosen.Info->Methods) {
    if (std::find(m.Verbs.begin(), m.Verbs.end(), verb) == m.Verbs.end()) continue;
    // For "/rest/default", "Kennzahlen" and "/{AMandantID}" this gives four segments, which line
    // up by index with those of the request.
    auto tmpl = SplitPath(target.AppPath + "/" + chosen.Info->Route + m.PathTemplate);
    if (TemplateMatches(tmpl, target.Segments)) {
      chosen.Method = &m;
      chosen.Template = std::move(tmpl);
      return true;
    }
  }
  ErrorReply(
      response, 404,
      Format("[%s] No implementation found for http method %s", {target.ResourceSegment, verb}));
  return false;
}

// Joins the declarations of class and method, so a role named at either place is enough for
// admission and a DenyAll at either place refuses.
bool TMARSEngine::Admit(const TChosen& chosen, TMARSToken& token, THttpResponse& response) const {
  TAuthDecl auth;
  for (const TAuthDecl* decl : {&chosen.Info->Auth, &chosen.Method->Auth}) {
    auth.DenyAll = auth.DenyAll || decl->DenyAll;
    auth.PermitAll = auth.PermitAll || decl->PermitAll;
    for (const auto& r : decl->Roles) auth.Roles.push_back(r);
  }

  token.Load();

  // Comes before PermitAll is looked at: as soon as a role is declared, even a permitted route
  // needs a verified token.
  if (!auth.Roles.empty() && (token.Token().empty() || !token.IsVerified())) {
    token.Clear();
    ErrorReply(response, 403, "Token missing, not valid or expired");
    return false;
  }
  // A route without roles and without DenyAll is open to callers that have no token.
  if (auth.Roles.empty() && !auth.DenyAll) return true;
  bool admitted = false;
  // DenyAll outranks PermitAll and the roles. Otherwise one matching role is sufficient.
  if (!auth.DenyAll) {
    if (auth.PermitAll)
      admitted = true;
    else
      for (const auto& r : auth.Roles)
        if (token.HasRole(r)) admitted = true;
  }
  if (!admitted) ErrorReply(response, 403, "Forbidden");
  return admitted;
}

void TMARSEngine::BindAndCall(const TChosen& chosen, const TTarget& target, THttpRequest& request,
                              TMARSToken& token, const TRequestContext& context,
                              THttpResponse& response) const {
  // The form is read only now, for a route that binds it and after its token check.
  if (chosen.Method->BindsForm && !request.ReadForm()) {
    ErrorReply(response, 400, "Bad Request");
    return;
  }
  // Each call gets its own instance, so fields of a resource do not carry over to another request.
  std::unique_ptr<TResource> instance = chosen.Info->Factory();
  TInvoker invoke;
  // The try covers only the binding. What the method itself throws passes on to HandleRequest and
  // gets its reply there.
  try {
    invoke = chosen.Method->Bind(TBindContext{request, chosen.Template, target.Segments, token});
  } catch (const std::exception& e) {
    ErrorReply(response, 500,
               Format("Bad parameter value for method %s.%s (%s). %s",
                      {chosen.Info->ClassName, chosen.Method->Name, chosen.Method->PathTemplate,
                       RelativeToServerDirectory(e.what())}));
    return;
  }
  // Both must be set before the call. They point to objects of HandleRequest and are valid only
  // until it returns.
  instance->Token = &token;
  instance->Context = &context;
  WriteResult(chosen, request, invoke(*instance), response);
}

// The kind of result decides the reply: text, raw bytes, a token as JSON, or a 500 for a kind
// without a writer.
void TMARSEngine::WriteResult(const TChosen& chosen, const THttpRequest& request,
                              TMethodResult result, THttpResponse& response) const {
  const TMethodInfo& method = *chosen.Method;
  const TResourceInfo& info = *chosen.Info;
  if (auto* text = std::get_if<std::string>(&result)) {
    // The method's first declared type goes before that of the class, and "text/plain" is the last
    // resort.
    std::string type = !method.Produces.empty() && !method.Produces.front().empty()
                           ? method.Produces.front()
                       : !info.Produces.empty() ? info.Produces.front()
                                                : "text/plain";
    // "text/plain" becomes "text/plain; charset=utf-8", while a type that already names a charset
    // is kept.
    if (LowerCase(type).find("charset") == std::string::npos) type += "; charset=utf-8";
    response.Status = 200;
    response.ContentType = type;
    response.Body = std::move(*text);
  } else if (auto* stream = std::get_if<TStreamResult>(&result)) {
    std::vector<std::string> declared = method.Produces;
    // The class's types count only when the method declares none; the two lists are not merged.
    if (declared.empty()) declared = info.Produces;
    response.Status = 200;
    response.ContentType = ChooseStreamType(declared, request.Header("Accept"));
    response.Body = std::move(stream->Bytes);
  } else if (auto* tok = std::get_if<TMARSToken*>(&result)) {
    response.Status = 200;
    response.ContentType = "application/json; charset=utf-8";
    response.Body = Json::ToText((*tok)->ToJson());
  } else {
    ErrorReply(response, 500,
               Format("MessageBodyWriter not found for method %s of resource %s",
                      {method.Name, info.ClassName}));
  }
}

}  // namespace Qvz::Rest
