#include "data/RequestObject.h"

#include <cstdint>

#include "base/Exceptions.h"
#include "base/Regional.h"

namespace Qvz::Data {

TJson ParseRequestObject(const std::string& AText) {
  TJson object = Json::Parse(AText);
  if (!object.is_object()) throw Exception("Ungültiges JSON-Objekt");
  return object;
}

std::string GetJsonText(const TJson& AObject, const std::string& AKey) {
  const auto it = AObject.find(AKey);
  if (it == AObject.end()) throw Exception("Der Wert \"" + AKey + "\" fehlt im JSON-Objekt.");
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_number()) return FloatToStr(it->get<double>());
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  if (it->is_null()) return "";
  throw Exception("Der Wert \"" + AKey + "\" ist kein Text.");
}

}  // namespace Qvz::Data
