#pragma once
// The JSON object that a write method receives in one form field, and the texts of its keys.
#include <cstddef>
#include <string>

#include "rest/Json.h"

namespace Qvz::Data {

using Json::TJson;

// Levels of objects and arrays that a request object may nest; the app's objects are flat.
inline constexpr std::size_t MaxRequestObjectDepth = 64;

// The form field of a write method as a JSON object; throws for anything else, also for one
// nested deeper than MaxRequestObjectDepth.
TJson ParseRequestObject(const std::string& AText);
// The text of a key's JSON value (a string or a number); throws when the key is missing.
std::string GetJsonText(const TJson& AObject, const std::string& AKey);

}  // namespace Qvz::Data
