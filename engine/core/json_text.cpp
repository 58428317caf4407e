/*
 * Parses JSON text and turns the parser's exceptions into a line number and a short reason.
 * parseJsonText() checks bracket depth first, so text nested too deeply is refused before the
 * parser runs, and then treats each kind of exception by how much it tells about the position.
 * Writing and range-checked integer reading are separate helpers.
 */
#include "engine/core/json_text.h"

#include "engine/core/utf8.h"

#include <fmt/format.h>

namespace engine {
namespace {

using nlohmann::json;

// Lines count from 1, and a newline at `offset` itself belongs to the line it ends.
size_t lineAt(std::string_view text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// nlohmann's message without its tag and without the "last read" part, which quotes raw bytes.
std::string plainReason(const std::string& what) {
  std::string s = what;
  if (s.rfind("[json.exception.", 0) == 0) {
    size_t close = s.find("] ");
    if (close != std::string::npos) s.erase(0, close + 2);
  }
  if (size_t at = s.find(": syntax error"); at != std::string::npos && s.rfind("parse error", 0) == 0) s.erase(0, at + 2);
  if (size_t last = s.find("; last read"); last != std::string::npos) s.erase(last);
  return validUtf8(s);
}

// Finds nesting deeper than `maxDepth` outside strings; the offset of the first bracket too deep.
std::optional<size_t> tooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      // Surplus closing brackets can take this below zero; the parser reports them afterwards.
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string JsonTextError::describe() const { return fmt::format("near line {}: {}", line, what); }

std::optional<json> parseJsonText(std::string_view text, JsonTextError& error, int maxDepth) {
  if (auto at = tooDeepAt(text, maxDepth)) {
    error = {lineAt(text, *at), fmt::format("nested deeper than {} levels", maxDepth)};
    return std::nullopt;
  }
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // The parser's byte position counts from 1, with 0 for none, while lineAt() takes an offset
    // from 0.
    error = {lineAt(text, e.byte > 0 ? static_cast<size_t>(e.byte - 1) : 0), plainReason(e.what())};
  } catch (const json::out_of_range& e) {
    // The only range fault of parsing: a number a double cannot hold ("number overflow parsing '1e400'").
    std::string what = e.what();
    std::string number;
    size_t q1 = what.find('\''), q2 = what.rfind('\'');
    if (q1 != std::string::npos && q2 > q1) number = what.substr(q1 + 1, q2 - q1 - 1);
    // This exception carries no position, so the line is that of the number's first occurrence in
    // the text.
    size_t offset = number.empty() ? 0 : text.find(number);
    error = {offset == std::string_view::npos ? 1 : lineAt(text, offset),
             number.empty() ? "a number beyond the range of a double"
                            : fmt::format("a number beyond the range of a double ({})", validUtf8(number))};
  } catch (const json::exception& e) {
    error = {1, plainReason(e.what())};
  } catch (const std::exception& e) {
    error = {1, validUtf8(e.what())};
  }
  return std::nullopt;
}

std::string dumpJson(const json& value, int indent) {
  // Invalid UTF-8 in strings is written as the replacement character; the default handler would
  // throw.
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

bool readWholeNumber(const json& value, long long lo, long long hi, long long& out) {
  // Tested first because is_number_integer() is also true for unsigned values, and those above the
  // signed range must not be converted.
  if (value.is_number_unsigned()) {
    const auto u = value.get<unsigned long long>();
    // A negative `hi` cast to unsigned would become huge and let everything pass.
    if (hi < 0 || u > static_cast<unsigned long long>(hi)) return false;
    out = static_cast<long long>(u);
  } else if (value.is_number_integer()) {
    out = value.get<long long>();
  } else {
    return false;
  }
  // On a false result from here `out` already holds the value, so callers must go by the return.
  return out >= lo && out <= hi;
}

}  // namespace engine
