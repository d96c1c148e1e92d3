#pragma once
// The JSON object that a write method receives in one form field, and the texts of its keys.
#include <string>

#include "rest/Json.h"

namespace Qvz::Data {

using Json::TJson;

// The form field of a write method as a JSON object; throws for anything else.
TJson ParseRequestObject(const std::string& AText);
// The text of a key's JSON value (a string or a number); throws when the key is missing.
std::string GetJsonText(const TJson& AObject, const std::string& AKey);

}  // namespace Qvz::Data
