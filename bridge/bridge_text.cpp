/*
 * Splits protocol text into fields and reads whole strings as decimal ints, reporting a bad number
 * as an empty optional.
 */
#include "bridge/bridge_text.h"

#include <charconv>
#include <cctype>

std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, at - start));
    // After a trailing separator `start` equals the length, which still yields the last empty
    // field: "a_" gives "a" and "".
    start = at + 1;
  }
}

std::optional<int> ParseInt(std::string_view text) {
  // std::isspace is undefined for negative char values, hence the cast.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars refuses a plus sign, so it is dropped here; the inner check keeps "+-5" from
  // passing as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `ec` catches overflow, `end` catches leftovers as in "12a".
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
