/*
 * Turns ":Name" parameters into "?" markers in one pass from left to right. Each branch of the
 * loop takes a whole construct and moves i behind it, so a colon inside a literal, bracket or
 * comment is copied as it is. For example "a=:x and b=':y'" gives the text "a=? and b=':y'" and
 * the single name "x".
 */
#include "data/SqlParameters.h"

namespace QvzADODatabase {

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

TParsedSQL ParseParameters(const std::string& sql) {
  TParsedSQL out;
  out.Text.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
      const char close = c == '[' ? ']' : c;
      out.Text += c;
      ++i;
      while (i < sql.size()) {
        out.Text += sql[i];
        if (sql[i] == close) {
          // A doubled quote stays inside the literal.
          if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
            out.Text += sql[++i];
            ++i;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      continue;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t end = sql.find('\n', i);
      const size_t stop = end == std::string::npos ? sql.size() : end;
      out.Text.append(sql, i, stop - i);
      i = stop;
      continue;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? sql.size() : end + 2;
      out.Text.append(sql, i, stop - i);
      i = stop;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      out.Text += "::";
      i += 2;
      continue;
    }
    if (c == ':' && i + 1 < sql.size() && IsIdentStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < sql.size() && IsIdentChar(sql[j])) ++j;
      // A name used twice is entered twice, which keeps Names parallel to the markers.
      out.Names.push_back(sql.substr(i + 1, j - i - 1));
      out.Text += '?';
      i = j;
      continue;
    }
    out.Text += c;
    ++i;
  }
  return out;
}

}  // namespace QvzADODatabase
