#include "rest/Engine.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/Exceptions.h"

namespace Qvz::Rest {
namespace {

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> out;
  size_t i = 0;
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
  response.Status = status;
  response.ContentType = "text/plain";
  response.Body = text;
}

bool TemplateMatches(const std::vector<std::string>& tmpl, const std::vector<std::string>& req) {
  const bool wildcard = !tmpl.empty() && tmpl.back() == "{*}";
  const size_t fixed = wildcard ? tmpl.size() - 1 : tmpl.size();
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

std::vector<TAcceptEntry> ParseAccept(const std::string& header) {
  std::vector<TAcceptEntry> out;
  std::stringstream ss(header);
  std::string part;
  size_t order = 0;
  while (std::getline(ss, part, ',')) {
    std::string type = part.substr(0, part.find(';'));
    type.erase(0, type.find_first_not_of(" \t"));
    type.erase(type.find_last_not_of(" \t") + 1);
    double q = 1.0;
    size_t qpos = part.find("q=");
    if (qpos != std::string::npos) q = std::atof(part.c_str() + qpos + 2);
    if (!type.empty()) out.push_back({type, q, order++});
  }
  std::stable_sort(out.begin(), out.end(), [](const TAcceptEntry& a, const TAcceptEntry& b) {
    return a.Quality > b.Quality;
  });
  return out;
}

}  // namespace

bool MatchesMask(std::string_view text, std::string_view mask) {
  size_t t = 0, m = 0, starM = std::string_view::npos, starT = 0;
  auto matchOne = [&](size_t& mi, char c) -> bool {
    if (mask[mi] == '?') {
      ++mi;
      return true;
    }
    if (mask[mi] == '[') {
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
          if (k + 2 < close && mask[k + 1] == '-') {
            if (c >= mask[k] && c <= mask[k + 2]) hit = true;
            k += 2;
          } else if (mask[k] == c) {
            hit = true;
          }
        }
        mi = close + 1;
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
    size_t mi = m;
    if (m < mask.size() && matchOne(mi, text[t])) {
      m = mi;
      ++t;
      continue;
    }
    if (starM == std::string_view::npos) return false;
    m = starM + 1;
    t = ++starT;
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool TMARSApplication::AddResource(const TResourceInfo* info) {
  const auto segments = SplitPath(info->Route);
  const std::string key = LowerCase(segments.empty() ? "" : segments.front());
  if (FResources.count(key)) return false;
  FResources.emplace(key, info);
  FOrder.push_back(info);
  return true;
}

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
    const bool isMask =
        pattern.find_first_of("*?") != std::string::npos ||
        (pattern.find('[') != std::string::npos && pattern.find(']') != std::string::npos);
    if (isMask) {
      for (const auto& key : registry.Keys())
        if (MatchesMask(key, pattern)) app->AddResource(registry.Find(key));
    } else if (const auto* info = registry.Find(pattern)) {
      app->AddResource(info);
    }
  }
  const std::string key = LowerCase(FBasePath + basePath);
  if (FApplications.count(key))
    throw Exception("Die Applikation " + key + " ist bereits registriert.");
  auto& ref = *app;
  FApplications.emplace(key, std::move(app));
  return ref;
}

bool TMARSEngine::HandleRequest(const THttpRequest& request, THttpResponse& response) const {
  std::string url = "http://" + request.Host + ":" + request.Port + request.PathInfo;
  if (!request.Query.empty()) url += "?" + request.Query;

  const std::string lowerPath = LowerCase(request.PathInfo);
  if (lowerPath.rfind(LowerCase(FBasePath), 0) != 0)
    throw EHttpError(404,
                     Format("Bad request [%s] does not match engine URL [%s]", {url, FBasePath}));

  const auto rawSegments = SplitPath(request.PathInfo);
  std::string appPath = "/";
  if (!rawSegments.empty()) appPath += rawSegments[0];
  appPath += "/";
  if (rawSegments.size() > 1) appPath += rawSegments[1];
  appPath = LowerCase(appPath);
  const auto appIt = FApplications.find(appPath);
  if (appIt == FApplications.end())
    throw EHttpError(404, Format("Bad request [%s]: unknown application [%s]", {url, appPath}));
  const TMARSApplication& app = *appIt->second;

  // The activation needs the decoded segments; a path that does not decode gets none.
  std::vector<std::string> segments;
  for (const auto& raw : rawSegments) {
    std::string decoded;
    if (!TryUrlDecode(raw, decoded) || decoded.find('\0') != std::string::npos) return false;
    segments.push_back(std::move(decoded));
  }

  TRequestContext context{&request, &response, &app, url};
  const std::string resourceSegment = segments.size() > 2 ? segments[2] : std::string();
  TTokenSettings tokenSettings = FParameters.Token;
  TMARSToken token(tokenSettings, request, response, appPath + "/");

  try {
    const TResourceInfo* info = app.FindResource(LowerCase(resourceSegment));
    if (!info) {
      ErrorReply(response, 404, Format("Resource [%s] not found", {resourceSegment}));
      return true;
    }

    const TMethodInfo* method = nullptr;
    std::vector<std::string> templateSegments;
    for (const auto& m : info->Methods) {
      if (std::find(m.Verbs.begin(), m.Verbs.end(), request.Method) == m.Verbs.end()) continue;
      auto tmpl = SplitPath(appPath + "/" + info->Route + m.PathTemplate);
      if (TemplateMatches(tmpl, segments)) {
        method = &m;
        templateSegments = std::move(tmpl);
        break;
      }
    }
    if (!method) {
      ErrorReply(response, 404,
                 Format("[%s] No implementation found for http method %s",
                        {resourceSegment, request.Method}));
      return true;
    }

    TAuthDecl auth;
    for (const TAuthDecl* decl : {&info->Auth, &method->Auth}) {
      auth.DenyAll = auth.DenyAll || decl->DenyAll;
      auth.PermitAll = auth.PermitAll || decl->PermitAll;
      for (const auto& r : decl->Roles) auth.Roles.push_back(r);
    }

    token.Load();

    if (!auth.Roles.empty() && (token.Token().empty() || !token.IsVerified())) {
      token.Clear();
      ErrorReply(response, 403, "Token missing, not valid or expired");
      return true;
    }
    if (!auth.Roles.empty() || auth.DenyAll) {
      bool admitted = false;
      if (!auth.DenyAll) {
        if (auth.PermitAll)
          admitted = true;
        else
          for (const auto& r : auth.Roles)
            if (token.HasRole(r)) admitted = true;
      }
      if (!admitted) {
        ErrorReply(response, 403, "Forbidden");
        return true;
      }
    }

    std::unique_ptr<TResource> instance = info->Factory();
    TInvoker invoke;
    try {
      invoke = method->Bind(TBindContext{request, templateSegments, segments, token});
    } catch (const std::exception& e) {
      ErrorReply(response, 500,
                 Format("Bad parameter value for method %s.%s (%s). %s",
                        {info->ClassName, method->Name, method->PathTemplate, e.what()}));
      return true;
    }
    instance->Token = &token;
    instance->Context = &context;

    TMethodResult result = invoke(*instance);

    if (auto* text = std::get_if<std::string>(&result)) {
      std::string type = !method->Produces.empty() && !method->Produces.front().empty()
                             ? method->Produces.front()
                         : !info->Produces.empty() ? info->Produces.front()
                                                   : "text/plain";
      if (LowerCase(type).find("charset") == std::string::npos) type += "; charset=utf-8";
      response.Status = 200;
      response.ContentType = type;
      response.Body = std::move(*text);
    } else if (auto* stream = std::get_if<TStreamResult>(&result)) {
      std::vector<std::string> declared = method->Produces;
      if (declared.empty()) declared = info->Produces;
      std::string type = declared.empty() ? "application/octet-stream" : declared.front();
      bool chosen = false;
      for (const auto& accepted : ParseAccept(request.Header("Accept"))) {
        for (const auto& d : declared)
          if (d == accepted.Type) {
            type = d;
            chosen = true;
            break;
          }
        if (chosen) break;
      }
      response.Status = 200;
      response.ContentType = type;
      response.Body = std::move(stream->Bytes);
    } else if (auto* tok = std::get_if<TMARSToken*>(&result)) {
      response.Status = 200;
      response.ContentType = "application/json; charset=utf-8";
      response.Body = Json::ToText((*tok)->ToJson());
    } else {
      ErrorReply(response, 500,
                 Format("MessageBodyWriter not found for method %s of resource %s",
                        {method->Name, info->ClassName}));
    }
  } catch (const EHttpError& e) {
    ErrorReply(response, e.Status(), e.what());
  } catch (const Qvz::Exception& e) {
    ErrorReply(response, 500, "Internal server error: [" + e.ClassName() + "] " + e.what());
  } catch (const std::exception& e) {
    ErrorReply(response, 500, std::string("Internal server error: [Exception] ") + e.what());
  }
  return true;
}

}  // namespace Qvz::Rest
