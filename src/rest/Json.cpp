/*
 * Turns JSON documents into text and back. ToText walks the value recursively, appending to one
 * string that is passed down by reference, and sends both member names and string values through
 * the same escaping as Quote. Parsing is left to nlohmann, whose exceptions are replaced by the
 * application's own.
 */
#include "rest/Json.h"

#include <cmath>
#include <cstdio>

#include "base/Exceptions.h"
#include "base/Utf8.h"

namespace Qvz::Json {
namespace {

// The mask limits the value to four hex digits, so the six characters and the terminator fit into
// the buffer.
void AppendEscape(std::string& out, unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", v & 0xFFFF);
  out += buf;
}

void WriteCodePoint(std::string& out, char32_t c) {
  switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '/':
      out += "\\/";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c > 0xFFFF) {
        // Beyond 0xFFFF a character needs a surrogate pair. U+1F600 leaves 0xF600: the upper bits
        // 0x3D give D83D, the lower ten bits 0x200 give DE00.
        const char32_t v = c - 0x10000;
        AppendEscape(out, 0xD800 + static_cast<unsigned>(v >> 10));
        AppendEscape(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
      } else if (c < 0x20 || c > 0x7E) {
        // Covers the remaining control characters, 0x7F and everything up to 0xFFFF, which keeps
        // the output pure ASCII.
        AppendEscape(out, static_cast<unsigned>(c));
      } else {
        out += static_cast<char>(c);
      }
  }
}

bool NeedsNoEscape(unsigned char c) {
  return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\' && c != '/';
}

// Runs of printable ASCII go out as they are; bytes from 0x80 on are decoded a run at a
// time (an ASCII byte never belongs to a multi-byte character, so each run decodes as the
// whole text would).
void WriteString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t k = i;
    while (k < text.size() && NeedsNoEscape(static_cast<unsigned char>(text[k]))) ++k;
    out.append(text.data() + i, k - i);
    if (k == text.size()) break;
    i = k;
    // The plain run ended at a quote, backslash, slash or control character, which is one byte
    // long, or at the start of a multi-byte run.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      WriteCodePoint(out, static_cast<unsigned char>(text[i++]));
      continue;
    }
    while (k < text.size() && static_cast<unsigned char>(text[k]) >= 0x80) ++k;
    for (char32_t c : Utf8::Decode(text.substr(i, k - i))) WriteCodePoint(out, c);
    i = k;
  }
  out += '"';
}

void WriteNumber(std::string& out, double v) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Whole numbers print without fraction or exponent: 5.0 becomes "5". From 1e15 on the search
  // below decides, and 1e15 itself becomes "1e+15".
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    out += buf;
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  // Shortest text that reads back as the same number.
  for (int prec = 1; prec <= 17; ++prec) {
    char tryBuf[32];
    std::snprintf(tryBuf, sizeof tryBuf, "%.*g", prec, v);
    // 0.1 already matches with one digit, whereas 0.1 + 0.2 needs all 17 and gives
    // 0.30000000000000004.
    if (std::strtod(tryBuf, nullptr) == v) {
      out += tryBuf;
      return;
    }
  }
  out += buf;
}

void Write(std::string& out, const TJson& v) {
  switch (v.type()) {
    case TJson::value_t::null:
      out += "null";
      break;
    case TJson::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case TJson::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      break;
    case TJson::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      break;
    case TJson::value_t::number_float:
      WriteNumber(out, v.get<double>());
      break;
    case TJson::value_t::string:
      WriteString(out, v.get_ref<const std::string&>());
      break;
    case TJson::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        Write(out, e);
      }
      out += ']';
      break;
    }
    case TJson::value_t::object: {
      out += '{';
      bool first = true;
      // An ordered_json yields its members in insertion order, so the code that builds a document
      // fixes the order in the reply.
      for (const auto& [key, e] : v.items()) {
        if (!first) out += ',';
        first = false;
        WriteString(out, key);
        out += ':';
        Write(out, e);
      }
      out += '}';
      break;
    }
    // Binary and discarded values have no JSON text and come out as null.
    default:
      out += "null";
      break;
  }
}

}  // namespace

std::string ToText(const TJson& value) {
  std::string out;
  Write(out, value);
  return out;
}

std::string Quote(std::string_view text) {
  std::string out;
  WriteString(out, text);
  return out;
}

TJson Parse(std::string_view text) {
  try {
    // The whole text must be one JSON value; trailing characters or empty input throw as well.
    return TJson::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception&) {
    throw Exception("Ungültiges JSON-Objekt");
  }
}

}  // namespace Qvz::Json
