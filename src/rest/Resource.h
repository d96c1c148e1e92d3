#pragma once
// Route declarations of resource classes, read by the dispatcher. A resource class
// declares its routes in one table beside the class:
//
//   Route<TTermin>("Qvz.Models.Termin", "TTermin", "Termin")
//       .Get("/{AUserID}", Roles("admin"), "application/json", &TTermin::Get,
//            PathParam<int>("AUserID"))
//
// and the registry learns it under the lower-cased qualified name.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/DateTime.h"
#include "rest/Http.h"
#include "rest/Token.h"

namespace Qvz::Rest {

class TMARSApplication;

// What a resource method sees of its request besides its arguments.
struct TRequestContext {
  const THttpRequest* Request = nullptr;
  THttpResponse* Response = nullptr;
  const TMARSApplication* Application = nullptr;
  std::string URL;
};

// Base of every class the dispatcher creates: one instance per request.
class TResource {
 public:
  virtual ~TResource() = default;
  // Context field: the request's token.
  TMARSToken* Token = nullptr;
  const TRequestContext* Context = nullptr;
};

// Bytes of a stream result.
struct TStreamResult {
  std::string Bytes;
};

// One entry of all form parts of a request.
struct TFormParam {
  std::string FieldName;
  std::string Value;  // text fields
  bool IsFile = false;
  std::string FileName;
  std::string ContentType;
  std::string Bytes;
};

using TMethodResult = std::variant<std::string, TStreamResult, TMARSToken*>;

struct TBindContext {
  THttpRequest& Request;                             // its files' bytes move into the arguments
  const std::vector<std::string>& TemplateSegments;  // of the whole template URL
  const std::vector<std::string>& RequestSegments;   // URL-decoded
  TMARSToken& Token;
};

// Conversions of path segments and form values.
int ParamToInt(const std::string& text);
long long ParamToInt64(const std::string& text);
bool ParamToBool(const std::string& text);
double ParamToFloat(const std::string& text);
TDateTime ParamToDateTime(const std::string& text);  // throws Qvz::EConvertError

template <class T>
T ConvertParam(const std::string& text) {
  if constexpr (std::is_same_v<T, std::string>)
    return text;
  else if constexpr (std::is_same_v<T, bool>)
    return ParamToBool(text);
  else if constexpr (std::is_same_v<T, int>)
    return ParamToInt(text);
  else if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, long>)
    return static_cast<T>(ParamToInt64(text));
  else if constexpr (std::is_same_v<T, double>)
    return ParamToFloat(text);
  else if constexpr (std::is_same_v<T, TDateTime>)
    return ParamToDateTime(text);
  else
    static_assert(sizeof(T) == 0, "unsupported parameter type");
}

// The empty value of a type, for a path parameter that the template does not name.
template <class T>
T EmptyParam() {
  if constexpr (std::is_same_v<T, TDateTime>)
    return TDateTime(0.0);
  else
    return T{};
}

// Index of the placeholder "{name}" in the template, compared without regard to case.
std::optional<size_t> FindPlaceholder(const std::vector<std::string>& segments,
                                      const std::string& name);
// The value of the form field (names compared without regard to case), empty when absent.
const std::string& FormFieldValue(const THttpRequest& request, const std::string& name);
// Moves the bytes of the request's files into the list; the files keep their names.
std::vector<TFormParam> AllFormParams(THttpRequest& request);

template <class T>
struct PathParam {
  using type = T;
  std::string Name;
  explicit PathParam(std::string name) : Name(std::move(name)) {}
  T Convert(const TBindContext& c) const {
    const auto index = FindPlaceholder(c.TemplateSegments, Name);
    if (!index || *index >= c.RequestSegments.size()) return EmptyParam<T>();
    return ConvertParam<T>(c.RequestSegments[*index]);
  }
};

template <class T = std::string>
struct FormParam {
  using type = T;
  static constexpr bool ReadsForm = true;
  std::string Name;
  explicit FormParam(std::string name) : Name(std::move(name)) {}
  T Convert(const TBindContext& c) const {
    return ConvertParam<T>(FormFieldValue(c.Request, Name));
  }
};

struct FormParams {
  using type = std::vector<TFormParam>;
  static constexpr bool ReadsForm = true;
  type Convert(const TBindContext& c) const { return AllFormParams(c.Request); }
};

// A parameter that is declared but not bound: it gets its type's empty value.
template <class T>
struct Unbound {
  using type = T;
  T Convert(const TBindContext&) const { return EmptyParam<T>(); }
};

struct TAuthDecl {
  bool DenyAll = false;
  bool PermitAll = false;
  std::vector<std::string> Roles;
};
// "RolesAllowed": the list text is split at ",", " " and ";".
TAuthDecl Roles(const std::string& list);
TAuthDecl PermitAll();
TAuthDecl DenyAll();
TAuthDecl NoRoles();

using TInvoker = std::function<TMethodResult(TResource&)>;

struct TMethodInfo {
  std::string Name;                // e.g. "Get"
  std::vector<std::string> Verbs;  // upper case
  std::string PathTemplate;        // e.g. "/{AID}"
  TAuthDecl Auth;
  std::vector<std::string> Produces;  // declared media types, in order
  bool BindsForm = false;             // a parameter reads the form body
  bool NeedsDatabase = true;          // false: served without waiting for the database
  // Converts the request's values into arguments; the returned call runs the method.
  std::function<TInvoker(const TBindContext&)> Bind;
};

struct TResourceInfo {
  std::string UnitName;   // e.g. "Qvz.Models.Termin"
  std::string ClassName;  // e.g. "TTermin"
  std::string Route;      // e.g. "Termin"
  TAuthDecl Auth;
  std::vector<std::string> Produces;
  std::vector<TMethodInfo> Methods;  // in declaration order
  std::function<std::unique_ptr<TResource>()> Factory;
  std::string QualifiedName() const { return UnitName + "." + ClassName; }
};

template <class D, class = void>
struct TReadsForm : std::false_type {};
template <class D>
struct TReadsForm<D, std::void_t<decltype(D::ReadsForm)>> : std::bool_constant<D::ReadsForm> {};

template <class R>
class Route {
 public:
  Route(std::string unitName, std::string className, std::string route) {
    FInfo.UnitName = std::move(unitName);
    FInfo.ClassName = std::move(className);
    FInfo.Route = std::move(route);
    FInfo.Factory = [] { return std::unique_ptr<TResource>(std::make_unique<R>()); };
  }
  Route& ClassAuth(TAuthDecl auth) {
    FInfo.Auth = std::move(auth);
    return *this;
  }
  Route& ClassProduces(std::vector<std::string> types) {
    FInfo.Produces = std::move(types);
    return *this;
  }
  // Methods that the class inherits from a base (declared after its own).
  Route& Inherit(const std::vector<TMethodInfo>& methods) {
    for (const auto& m : methods) FInfo.Methods.push_back(m);
    return *this;
  }

  template <class Ret, class... P, class... D>
  Route& Method(std::string name, std::vector<std::string> verbs, std::string tmpl, TAuthDecl auth,
                std::vector<std::string> produces, Ret (R::*fn)(P...), D... descriptors) {
    static_assert(sizeof...(P) == sizeof...(D), "one binding per parameter");
    TMethodInfo m;
    m.Name = std::move(name);
    m.Verbs = std::move(verbs);
    m.PathTemplate = std::move(tmpl);
    m.Auth = std::move(auth);
    m.Produces = std::move(produces);
    m.BindsForm = (TReadsForm<D>::value || ...);
    m.Bind = [fn, descriptors...](const TBindContext& c) -> TInvoker {
      // Braced initialisation converts the arguments from left to right.
      auto args = std::tuple<typename D::type...>{descriptors.Convert(c)...};
      return [fn, args = std::move(args)](TResource& resource) mutable -> TMethodResult {
        R& self = static_cast<R&>(resource);
        // Called once: the arguments move into the method.
        return std::apply(
            [&](auto&... a) -> TMethodResult {
              if constexpr (std::is_same_v<Ret, TMARSToken&>)
                return &(self.*fn)(std::move(a)...);
              else
                return TMethodResult((self.*fn)(std::move(a)...));
            },
            args);
      };
    };
    FInfo.Methods.push_back(std::move(m));
    return *this;
  }

  template <class Ret, class... P, class... D>
  Route& Get(std::string tmpl, TAuthDecl auth, std::string produces, Ret (R::*fn)(P...), D... d) {
    return Method("Get", {"GET"}, std::move(tmpl), std::move(auth), {std::move(produces)}, fn,
                  d...);
  }
  template <class Ret, class... P, class... D>
  Route& Post(std::string tmpl, TAuthDecl auth, std::string produces, Ret (R::*fn)(P...), D... d) {
    return Method("Post", {"POST"}, std::move(tmpl), std::move(auth), {std::move(produces)}, fn,
                  d...);
  }
  template <class Ret, class... P, class... D>
  Route& Put(std::string tmpl, TAuthDecl auth, std::string produces, Ret (R::*fn)(P...), D... d) {
    return Method("Put", {"PUT"}, std::move(tmpl), std::move(auth), {std::move(produces)}, fn,
                  d...);
  }
  template <class Ret, class... P, class... D>
  Route& Delete(std::string tmpl, TAuthDecl auth, std::string produces, Ret (R::*fn)(P...),
                D... d) {
    return Method("Delete", {"DELETE"}, std::move(tmpl), std::move(auth), {std::move(produces)}, fn,
                  d...);
  }

  // The method declared last touches no database: it is answered even while the database
  // is unreachable or every worker waits for it.
  Route& WithoutDatabase() {
    FInfo.Methods.back().NeedsDatabase = false;
    return *this;
  }

  const TResourceInfo& Info() const { return FInfo; }
  operator TResourceInfo() const { return FInfo; }

 private:
  TResourceInfo FInfo;
};

// The process-wide registry of resource classes, filled while the server starts and only
// read afterwards. Key: the lower-cased qualified class name.
class TMARSResourceRegistry {
 public:
  static TMARSResourceRegistry& Instance();
  void Register(TResourceInfo info);
  const TResourceInfo* Find(const std::string& lowerKey) const;
  // Keys in registration order.
  const std::vector<std::string>& Keys() const { return FKeys; }

 private:
  std::vector<std::string> FKeys;
  std::vector<std::unique_ptr<TResourceInfo>> FInfos;
};

}  // namespace Qvz::Rest
