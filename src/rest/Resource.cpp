/*
 * Turns the texts of a request into typed arguments and keeps the table of resource classes. The
 * binding templates find a path segment through FindPlaceholder or a field through FormFieldValue,
 * then pass its text to one of the conversions. Numbers and booleans that do not parse become 0 or
 * false, while a bad date throws. The registry holds keys and infos in two parallel vectors, so an
 * index found in one is used in the other.
 */
#include "rest/Resource.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/Regional.h"

namespace Qvz::Rest {
namespace {

// With "," as separator a text that also holds "." is refused, so "1.234,5" fails instead of being
// read as a different number.
bool ParseFloatWith(const std::string& text, char sep, double& out) {
  if (text.empty()) return false;
  std::string t = text;
  if (sep != '.') {
    if (t.find('.') != std::string::npos) return false;
    for (auto& c : t)
      if (c == sep) c = '.';
  }
  // Unlike this filter, strtod would also accept leading blanks, hex, "inf" and "nan".
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  // Rejects a text read only in part, such as "1-2", and values outside the range of double.
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

namespace {

// A path segment is a decimal number only: no blanks, no hex.
bool IsDecimal(const std::string& text) {
  const size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (start >= text.size()) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

int ParamToInt(const std::string& text) {
  return IsDecimal(text) ? TryStrToInt(text).value_or(0) : 0;
}

long long ParamToInt64(const std::string& text) {
  return IsDecimal(text) ? TryStrToInt64(text).value_or(0) : 0;
}

// A number counts as true unless it is zero: "2" is true, "0.0" false.
bool ParamToBool(const std::string& text) {
  if (SameText(text, "true")) return true;
  if (SameText(text, "false")) return false;
  double v = 0;
  if (ParseFloatWith(text, '.', v)) return v != 0;
  return false;
}

// "3,5" fails the first pass at the comma; the second turns it into "3.5".
double ParamToFloat(const std::string& text) {
  double v = 0;
  if (ParseFloatWith(text, '.', v)) return v;
  if (ParseFloatWith(text, ',', v)) return v;
  return 0;
}

TDateTime ParamToDateTime(const std::string& text) {
  if (auto v = TryISO8601ToDateTime(text)) return *v;
  throw EConvertError("'" + text + "' ist kein gültiges Datum im Format ISO 8601");
}

// PathParam uses this index on the request's segments too, so template and request must line up
// segment by segment.
std::optional<size_t> FindPlaceholder(const std::vector<std::string>& segments,
                                      const std::string& name) {
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto& s = segments[i];
    if (s.size() >= 2 && s.front() == '{' && s.back() == '}' &&
        SameText(std::string_view(s).substr(1, s.size() - 2), name))
      return i;
  }
  return std::nullopt;
}

// The static empty string gives the returned reference something to refer to when no field
// matches.
const std::string& FormFieldValue(const THttpRequest& request, const std::string& name) {
  static const std::string empty;
  for (const auto& [k, v] : request.FormFields)
    if (SameText(k, name)) return v;
  return empty;
}

std::vector<TFormParam> AllFormParams(THttpRequest& request) {
  std::vector<TFormParam> out;
  if (request.FormFields.empty()) return out;
  for (const auto& [k, v] : request.FormFields) {
    TFormParam p;
    p.FieldName = k;
    p.Value = v;
    out.push_back(std::move(p));
  }
  for (auto& f : request.Files) {
    TFormParam p;
    p.FieldName = f.FieldName;
    p.IsFile = true;
    p.FileName = f.FileName;
    p.ContentType = f.ContentType;
    p.Bytes = std::move(f.Bytes);
    out.push_back(std::move(p));
  }
  return out;
}

namespace {
TAuthDecl Split(const std::string& list) {
  TAuthDecl a;
  std::string cur;
  for (char c : list) {
    // For "admin, user" the comma stores "admin", the blank finds nothing collected, and "user" is
    // stored after the loop.
    if (c == ',' || c == ' ' || c == ';') {
      if (!cur.empty()) a.Roles.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) a.Roles.push_back(cur);
  return a;
}
}  // namespace

TAuthDecl Roles(const std::string& list) { return Split(list); }
TAuthDecl PermitAll() {
  TAuthDecl a;
  a.PermitAll = true;
  return a;
}
TAuthDecl DenyAll() {
  TAuthDecl a;
  a.DenyAll = true;
  return a;
}
TAuthDecl NoRoles() { return {}; }

TMARSResourceRegistry& TMARSResourceRegistry::Instance() {
  static TMARSResourceRegistry registry;
  return registry;
}

// Registering a key again assigns into the existing object: its position stays, and pointers
// obtained from Find stay valid but see the new contents.
void TMARSResourceRegistry::Register(TResourceInfo info) {
  const std::string key = LowerCase(info.QualifiedName());
  for (size_t i = 0; i < FKeys.size(); ++i) {
    if (FKeys[i] == key) {
      *FInfos[i] = std::move(info);
      return;
    }
  }
  FKeys.push_back(key);
  FInfos.push_back(std::make_unique<TResourceInfo>(std::move(info)));
}

const TResourceInfo* TMARSResourceRegistry::Find(const std::string& lowerKey) const {
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == lowerKey) return FInfos[i].get();
  return nullptr;
}

}  // namespace Qvz::Rest
