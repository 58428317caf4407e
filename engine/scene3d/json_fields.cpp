/*
 * Reads JSON values with type and range checks, and reports the first fault as a ContentError
 * naming file and field. parseFile and parseText produce the document; loaders then walk it with
 * object, array and member, building the field path with join and index as they descend. The keyed
 * overloads treat a member as optional and pass a present one to the matching strict reader.
 * unexpected turns whatever was caught into the final line.
 */
#include "engine/scene3d/json_fields.h"

#include "engine/core/content_file.h"
#include "engine/core/json_text.h"
#include "engine/core/utf8.h"
#include "engine/scene3d/content_prefetch.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <fstream>
#include <sstream>

namespace engine {

using nlohmann::json;

json JsonFields::parseFile() const {
  std::string reason;
  std::optional<std::string> bytes = readContentFile(file_, reason);
  if (!bytes) throw ContentError(fmt::format("{}: cannot be opened", file_));
  return parseText(*bytes);
}

json JsonFields::parseText(std::string_view bytes) const {
  // A line number rather than a byte offset: that is what an author looks for.
  JsonTextError why;
  // May hand over a document already parsed ahead for this path, provided it came from these same
  // bytes, so file_ must be spelled as it was when prefetched.
  std::optional<json> doc = parseContentJson(file_, bytes, why);
  if (!doc) throw ContentError(fmt::format("{}: (document): not valid JSON {}", file_, why.describe()));
  return std::move(*doc);
}

std::string JsonFields::unexpected(const std::exception& e) const {
  // A ContentError already carries the file and field, so adding a prefix would name the file
  // twice.
  if (dynamic_cast<const ContentError*>(&e)) return e.what();
  // A reader met a value it did not check for; still one line naming the file.
  return fmt::format("{}: (document): unreadable value ({})", file_, validUtf8(e.what()));
}

// Does not return, which is why the readers below can use a value straight after their check
// without an else.
void JsonFields::fail(const std::string& field, const std::string& what) const {
  throw ContentError(fmt::format("{}: {}: {}", file_, field.empty() ? "(document)" : field, what));
}

std::string JsonFields::join(const std::string& field, const std::string& key) {
  // The top level has an empty path, so "name" stays "name", while "tracks[2]" and "keys" give
  // "tracks[2].keys".
  return field.empty() ? key : field + "." + key;
}

std::string JsonFields::index(const std::string& field, size_t i) { return fmt::format("{}[{}]", field, i); }

const json& JsonFields::object(const json& v, const std::string& field) const {
  if (!v.is_object()) fail(field, "expected an object");
  return v;
}

const json& JsonFields::array(const json& v, const std::string& field) const {
  if (!v.is_array()) fail(field, "expected an array");
  return v;
}

const json& JsonFields::member(const json& obj, const std::string& field, const char* key) const {
  // Checked first so that a wrong type is reported as such rather than as a missing member.
  object(obj, field);
  auto it = obj.find(key);
  if (it == obj.end()) fail(join(field, key), "missing");
  return *it;
}

float JsonFields::number(const json& v, const std::string& field) const {
  if (!v.is_number()) fail(field, "expected a number");
  // Read as a double so the range can be tested before narrowing: 1e39 is finite here but does not
  // fit a float.
  double d = v.get<double>();
  if (!std::isfinite(d)) fail(field, "expected a finite number");
  if (std::fabs(d) > std::numeric_limits<float>::max()) fail(field, "number out of range");
  return static_cast<float>(d);
}

int JsonFields::integer(const json& v, const std::string& field) const {
  // A value held as floating point, such as 2.5, is refused here rather than rounded.
  if (!v.is_number_integer()) fail(field, "expected an integer");
  long long n = 0;
  if (!readWholeNumber(v, INT32_MIN, INT32_MAX, n)) fail(field, "integer out of range");
  return static_cast<int>(n);
}

bool JsonFields::boolean(const json& v, const std::string& field) const {
  if (!v.is_boolean()) fail(field, "expected true or false");
  return v.get<bool>();
}

std::string JsonFields::text(const json& v, const std::string& field) const {
  if (!v.is_string()) fail(field, "expected a text");
  return v.get<std::string>();
}

Vec2 JsonFields::vec2(const json& v, const std::string& field) const {
  // The size must be known before indexing, since reading past the end of a const JSON array is
  // undefined.
  if (!v.is_array() || v.size() != 2) fail(field, "expected [x, y]");
  return {number(v[0], index(field, 0)), number(v[1], index(field, 1))};
}

Vec3 JsonFields::vec3(const json& v, const std::string& field) const {
  if (!v.is_array() || v.size() != 3) fail(field, "expected [x, y, z]");
  return {number(v[0], index(field, 0)), number(v[1], index(field, 1)), number(v[2], index(field, 2))};
}

Color JsonFields::color(const json& v, const std::string& field) const {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The search starts at 1 to skip the '#'. Together with the length test this leaves 6 or 8 hex
    // digits, so stoul cannot throw and the value fits 32 bits.
    bool hexDigits = s.size() >= 2 && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9) || !hexDigits)
      fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    uint32_t value = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    if (s.size() == 7) return Color::hex(value);
    // Alpha is the lowest byte: "#FF000080" gives red 255, green 0, blue 0, alpha 128.
    return Color::rgba8(static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value));
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    Color c(number(v[0], index(field, 0)), number(v[1], index(field, 1)), number(v[2], index(field, 2)),
            v.size() == 4 ? number(v[3], index(field, 3)) : 1.0f);
    return c;
  }
  fail(field, "expected a colour \"#RRGGBB\" or [r, g, b, a]");
}

// The fallback covers only an absent key. A member that is present with the wrong type, null
// included, is still an error; the other keyed overloads behave the same way.
float JsonFields::number(const json& obj, const std::string& field, const char* key, float fallback) const {
  return has(obj, key) ? number(obj[key], join(field, key)) : fallback;
}

bool JsonFields::boolean(const json& obj, const std::string& field, const char* key, bool fallback) const {
  return has(obj, key) ? boolean(obj[key], join(field, key)) : fallback;
}

std::string JsonFields::text(const json& obj, const std::string& field, const char* key, std::string fallback) const {
  return has(obj, key) ? text(obj[key], join(field, key)) : fallback;
}

Vec3 JsonFields::vec3(const json& obj, const std::string& field, const char* key, Vec3 fallback) const {
  return has(obj, key) ? vec3(obj[key], join(field, key)) : fallback;
}

}  // namespace engine
