// Form bodies through RESTinio's helpers: the one unit that uses RESTinio.
#include "host/FormBody.h"

#include <optional>
#include <restinio/all.hpp>
#include <restinio/helpers/http_field_parsers/content-disposition.hpp>
#include <restinio/helpers/multipart_body.hpp>

namespace Qvz::Host {
namespace {

namespace mp = restinio::multipart_body;
namespace hfp = restinio::http_field_parsers;

// Matches may overlap, as the search goes on one character after each hit; callers use the number
// as an upper bound on fields before they parse.
std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// As browsers and servers decode a form: "+" is a blank, "%XX" a byte, a "%" without two
// hex digits and every other byte stand for themselves.
std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Fields are separated by "&" only; a field without "=" has an empty value, an empty one is
// no field.
bool ParseUrlEncoded(Rest::THttpRequest& request) {
  const std::string_view body = request.Body;
  if (Count(body, "&") + 1 > MaxFormFields) return false;
  std::size_t at = 0;
  while (at <= body.size()) {
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string_view field = body.substr(at, end - at);
    if (!field.empty()) {
      const std::size_t eq = std::min(field.find('='), field.size());
      request.FormFields.emplace_back(FormDecode(field.substr(0, eq)),
                                      FormDecode(field.substr(std::min(eq + 1, field.size()))));
    }
    at = end + 1;
  }
  return true;
}

// One part of a multipart body: its header fields and its content, both within the body.
struct TPart {
  std::string_view Disposition;
  std::string_view ContentType;
  std::size_t Begin = 0;  // of the content, in the body
  std::size_t Size = 0;
};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The part between two delimiters (without the CRLF before the next one): header fields,
// an empty line, the content. False when the empty line is missing or a field is malformed.
bool ReadPart(std::string_view body, std::size_t begin, std::size_t end, TPart& part) {
  const std::string_view text = body.substr(begin, end - begin);
  std::size_t headEnd = 0;
  if (text.empty() || text.rfind("\r\n", 0) == 0) {
    headEnd = text.size() < 2 ? 0 : 2;  // no header fields
  } else {
    const std::size_t blank = text.find("\r\n\r\n");
    if (blank == std::string_view::npos) return false;
    headEnd = blank + 4;
    std::string_view head = text.substr(0, blank);
    while (!head.empty()) {
      const std::size_t eol = std::min(head.find("\r\n"), head.size());
      const std::string_view line = head.substr(0, eol);
      head.remove_prefix(std::min(eol + 2, head.size()));
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos || colon == 0) return false;
      const std::string_view name = line.substr(0, colon);
      const std::string_view value = TrimBlanks(line.substr(colon + 1));
      if (SameText(name, "Content-Disposition"))
        part.Disposition = value;
      else if (SameText(name, "Content-Type"))
        part.ContentType = value;
    }
  }
  part.Begin = begin + headEnd;
  part.Size = text.size() - headEnd;
  return true;
}

// The parts between the delimiters "--" boundary, as RFC 2046 has them: a delimiter starts
// the body or a line, blanks may follow it, the close delimiter ends the parts whatever
// comes after it. Nothing when the body is malformed or has more than MaxFormFields parts.
std::optional<std::vector<TPart>> SplitParts(std::string_view body, std::string_view mark) {
  const std::string lineMark = "\r\n" + std::string(mark);
  std::size_t at = body.rfind(mark, 0) == 0 ? 0 : body.find(lineMark);
  if (at == std::string_view::npos) return std::nullopt;
  at += body.compare(at, 2, "\r\n") == 0 ? lineMark.size() : mark.size();
  std::vector<TPart> parts;
  for (;;) {
    if (body.compare(at, 2, "--") == 0) return parts;  // the close delimiter
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
    if (body.compare(at, 2, "\r\n") != 0) return std::nullopt;
    const std::size_t begin = at + 2;
    const std::size_t next = body.find(lineMark, begin);
    if (next == std::string_view::npos || parts.size() == MaxFormFields) return std::nullopt;
    TPart part;
    if (!ReadPart(body, begin, next, part)) return std::nullopt;
    parts.push_back(part);
    at = next + lineMark.size();
  }
}

struct TDisposition {
  std::string Name;
  std::optional<std::string> FileName;
};

// The field name and file name of a part; nothing for a part without a name, false when
// the disposition is malformed.
bool ReadDisposition(const TPart& part, std::optional<TDisposition>& out) {
  if (part.Disposition.empty()) return true;
  const auto parsed = hfp::content_disposition_value_t::try_parse(part.Disposition);
  if (!parsed) return false;
  const auto name = hfp::find_first(parsed->parameters, "name");
  if (!name) return true;
  out.emplace();
  out->Name = std::string(name->data(), name->size());
  if (const auto filename = hfp::find_first(parsed->parameters, "filename"))
    out->FileName = std::string(filename->data(), filename->size());
  return true;
}

// The content of the largest file part takes over the body's buffer instead of a copy, so
// that an upload is held once, not twice.
std::size_t LargestFile(const std::vector<TPart>& parts,
                        const std::vector<std::optional<TDisposition>>& dispositions) {
  std::size_t largest = parts.size();
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (dispositions[i] && dispositions[i]->FileName &&
        (largest == parts.size() || parts[i].Size > parts[largest].Size))
      largest = i;
  return largest;
}

bool ParseMultipart(Rest::THttpRequest& request, const std::string& contentType) {
  const auto type = hfp::content_type_value_t::try_parse(contentType);
  if (!type) return false;
  const auto boundary = hfp::find_first(type->media_type.parameters, "boundary");
  if (!boundary || mp::check_boundary_value(*boundary)) return false;
  const std::string mark = "--" + std::string(boundary->data(), boundary->size());
  const auto parts = SplitParts(request.Body, mark);
  if (!parts || parts->empty()) return false;
  std::vector<std::optional<TDisposition>> dispositions(parts->size());
  for (std::size_t i = 0; i < parts->size(); ++i)
    if (!ReadDisposition((*parts)[i], dispositions[i])) return false;

  const std::size_t largest = LargestFile(*parts, dispositions);
  std::size_t largestFile = 0;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    if (!dispositions[i]) continue;
    const TPart& part = (*parts)[i];
    auto& d = *dispositions[i];
    if (!d.FileName) {
      request.FormFields.emplace_back(std::move(d.Name),
                                      request.Body.substr(part.Begin, part.Size));
      continue;
    }
    if (i == largest) largestFile = request.Files.size();
    Rest::TFormFile f;
    f.FieldName = std::move(d.Name);
    f.FileName = std::move(*d.FileName);
    f.ContentType = std::string(part.ContentType);
    if (i != largest) f.Bytes = request.Body.substr(part.Begin, part.Size);
    request.Files.push_back(std::move(f));
  }
  if (largest < parts->size()) {
    const TPart& part = (*parts)[largest];
    request.Body.resize(part.Begin + part.Size);
    request.Body.erase(0, part.Begin);
    request.Files[largestFile].Bytes = std::move(request.Body);
  }
  return true;
}

}  // namespace

bool ParseFormBody(Rest::THttpRequest& request) {
  const std::string contentType = request.Header("Content-Type");
  const std::string lower = Rest::LowerCase(contentType);
  bool parsed = false;
  // Tests the prefix only, so parameters such as a charset may follow.
  if (lower.rfind("application/x-www-form-urlencoded", 0) == 0)
    parsed = ParseUrlEncoded(request);
  else if (lower.rfind("multipart/form-data", 0) == 0)
    parsed = ParseMultipart(request, contentType);
  else
    return true;
  // The fields now hold what the handler reads; the body would only double the memory.
  std::string().swap(request.Body);
  return parsed;
}

}  // namespace Qvz::Host
