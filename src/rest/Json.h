#pragma once
// JSON documents are nlohmann::ordered_json (member order is part of the replies); they
// are written by our own writer: compact, pure ASCII, "\u" escapes with upper-case hex
// digits and "/" written as "\/", as the app has always received them.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Qvz::Json {

using TJson = nlohmann::ordered_json;

std::string ToText(const TJson& value);
// A text as a JSON string literal, quotes included.
std::string Quote(std::string_view text);
// Parses a request's JSON text; throws Qvz::Exception with a German message when it is not JSON.
TJson Parse(std::string_view text);

}  // namespace Qvz::Json
