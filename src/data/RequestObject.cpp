#include "data/RequestObject.h"

#include <cstdint>

#include "base/Exceptions.h"

namespace Qvz::Data {
namespace {

// Builds the document as the library does, but a number with a fraction or an exponent
// keeps the text it was sent as: the app's digits are the value, not a double's rendering
// of them ("12.5" stays "12.5", "1.0" is no integer). Nesting deeper than the app's flat
// objects ever are is refused while parsing: the library copies and compares documents
// recursively, so a deep one would overflow the stack.
class TNumberTextSax : public nlohmann::detail::json_sax_dom_parser<TJson> {
 public:
  using TBase = nlohmann::detail::json_sax_dom_parser<TJson>;
  using TBase::TBase;
  bool number_float(TJson::number_float_t, const TJson::string_t& text) {
    TJson::string_t copy = text;
    return TBase::string(copy);
  }
  bool start_object(std::size_t n) { return Enter() && TBase::start_object(n); }
  bool start_array(std::size_t n) { return Enter() && TBase::start_array(n); }
  bool end_object() {
    --FDepth;
    return TBase::end_object();
  }
  bool end_array() {
    --FDepth;
    return TBase::end_array();
  }

 private:
  bool Enter() {
    if (++FDepth > MaxRequestObjectDepth)
      throw Exception("Das JSON-Objekt ist zu tief verschachtelt (mehr als " +
                      std::to_string(MaxRequestObjectDepth) + " Ebenen).");
    return true;
  }
  std::size_t FDepth = 0;
};

}  // namespace

TJson ParseRequestObject(const std::string& AText) {
  TJson object;
  try {
    TNumberTextSax sax(object);
    if (!TJson::sax_parse(AText.begin(), AText.end(), &sax))
      throw Exception("Ungültiges JSON-Objekt");
  } catch (const nlohmann::json::exception&) {
    throw Exception("Ungültiges JSON-Objekt");
  }
  if (!object.is_object()) throw Exception("Ungültiges JSON-Objekt");
  return object;
}

std::string GetJsonText(const TJson& AObject, const std::string& AKey) {
  const auto it = AObject.find(AKey);
  if (it == AObject.end()) throw Exception("Der Wert \"" + AKey + "\" fehlt im JSON-Objekt.");
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  if (it->is_null()) return "";
  throw Exception("Der Wert \"" + AKey + "\" ist kein Text.");
}

}  // namespace Qvz::Data
