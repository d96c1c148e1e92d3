// Arbitrary bytes as the JSON object of a write method's form field. Invariants: reading
// never crashes and fails only with the server's own error; an object that is read has at
// most the allowed nesting, every key's text can be asked for, and the object written out
// reads back to the same document.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/Exceptions.h"
#include "data/RequestObject.h"

namespace {

std::size_t Depth(const Qvz::Data::TJson& value) {
  std::size_t deepest = 0;
  if (value.is_structured())
    for (const auto& child : value) deepest = std::max(deepest, Depth(child));
  return value.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Qvz::Data::TJson object;
  try {
    object = Qvz::Data::ParseRequestObject(input);
  } catch (const Qvz::Exception&) {
    return 0;
  }
  if (!object.is_object() || Depth(object) > Qvz::Data::MaxRequestObjectDepth) __builtin_trap();
  for (const auto& [key, value] : object.items()) {
    try {
      (void)Qvz::Data::GetJsonText(object, key);
    } catch (const Qvz::Exception&) {
      if (!value.is_structured()) __builtin_trap();  // only arrays and objects are no text
    }
  }
  if (Qvz::Data::ParseRequestObject(Qvz::Json::ToText(object)) != object) __builtin_trap();
  return 0;
}
