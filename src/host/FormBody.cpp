// Form bodies through RESTinio's helpers: the one unit that uses RESTinio.
#include "host/FormBody.h"

#include <restinio/all.hpp>
#include <restinio/helpers/http_field_parsers/content-disposition.hpp>
#include <restinio/helpers/multipart_body.hpp>

namespace Qvz::Host {
namespace {

namespace mp = restinio::multipart_body;
namespace hfp = restinio::http_field_parsers;

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool ParseUrlEncoded(Rest::THttpRequest& request) {
  if (Count(request.Body, "&") + Count(request.Body, ";") >= MaxFormFields) return false;
  auto params =
      restinio::try_parse_query<restinio::parse_query_traits::x_www_form_urlencoded>(request.Body);
  if (!params) return false;
  std::string().swap(request.Body);  // the parameters hold a decoded copy
  for (const auto& [name, value] : *params)
    request.FormFields.emplace_back(std::string(name), std::string(value));
  return true;
}

// One part into FormFields or Files; false when its disposition is malformed.
bool TakePart(const mp::parsed_part_t& part, Rest::THttpRequest& request) {
  const auto disposition = part.fields.opt_value_of(restinio::http_field::content_disposition);
  if (!disposition) return true;
  const auto parsed = hfp::content_disposition_value_t::try_parse(*disposition);
  if (!parsed) return false;
  const auto name = hfp::find_first(parsed->parameters, "name");
  if (!name) return true;
  const auto filename = hfp::find_first(parsed->parameters, "filename");
  if (filename) {
    Rest::TFormFile f;
    f.FieldName = std::string(name->data(), name->size());
    f.FileName = std::string(filename->data(), filename->size());
    f.ContentType = std::string(part.fields.get_field_or(restinio::http_field::content_type, ""));
    f.Bytes = std::string(part.body);
    request.Files.push_back(std::move(f));
  } else {
    request.FormFields.emplace_back(std::string(name->data(), name->size()),
                                    std::string(part.body));
  }
  return true;
}

bool ParseMultipart(Rest::THttpRequest& request, const std::string& contentType) {
  const auto type = hfp::content_type_value_t::try_parse(contentType);
  if (!type) return false;
  const auto boundary = hfp::find_first(type->media_type.parameters, "boundary");
  if (!boundary || mp::check_boundary_value(*boundary)) return false;
  const std::string mark = "--" + std::string(boundary->data(), boundary->size());
  if (Count(request.Body, mark) > MaxFormFields + 1) return false;
  const auto parts = mp::split_multipart_body(request.Body, mark);
  if (parts.empty()) return false;
  for (const auto& raw : parts) {
    const auto part = mp::try_parse_part(raw);
    if (!part || !TakePart(*part, request)) return false;
  }
  return true;
}

}  // namespace

bool ParseFormBody(Rest::THttpRequest& request) {
  const std::string contentType = request.Header("Content-Type");
  const std::string lower = Rest::LowerCase(contentType);
  bool parsed = false;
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
