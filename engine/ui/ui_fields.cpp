/*
 * Reads typed values out of parsed JSON and throws a UiTemplateError naming the file and the field
 * when a value is bad. The readers come in two forms: one takes the value and its path, the other
 * an object, a key and a fallback. In the second form a missing key gives the fallback, while a
 * key with a bad value still throws. Those readers first try a cheap read and hand over to the
 * strict form, which words the error, only when that fails.
 */
#include "engine/ui/ui_fields.h"

#include "engine/core/json_text.h"
#include "engine/ui/rich_text.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The value number() reads, when it reads one without a fault; field paths are built only for
// the error line, so a good value never pays for one.
bool quickNumber(const nlohmann::json& v, float& out) {
  // These tests must match those in number(): a value accepted here is never shown to number(), so
  // a looser test would let a bad one through without an error.
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// A value that is not an object also gives null, so the optional readers return their fallback for
// it. A member holding a JSON null does count as present and goes on to the type checks.
const nlohmann::json* memberOrNull(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

}  // namespace

// Always throws, so the callers run on after it without a return. An empty path stands for the
// document's root.
void UiFields::fail(const std::string& field, const std::string& what) const {
  throw UiTemplateError(file_ + ": " + (field.empty() ? std::string("(top level)") : field) + ": " + what);
}

// At the top level the key stands alone: "" and "rect" give "rect", then "rect" and "size" give
// "rect.size".
std::string UiFields::join(const std::string& field, const std::string& key) {
  return field.empty() ? key : field + "." + key;
}

std::string UiFields::index(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

// Turns a misspelt key into an error; the optional readers would take it for a missing one and
// quietly use the fallback.
void UiFields::allowOnly(const json& obj, const std::string& field, std::initializer_list<const char*> keys) const {
  object(obj, field);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys)
      if (it.key() == k) known = true;
    if (!known) fail(join(field, it.key()), "unknown field");
  }
}

const UiFields::json& UiFields::object(const json& v, const std::string& field) const {
  if (!v.is_object()) fail(field, "expected an object");
  return v;
}

const UiFields::json& UiFields::array(const json& v, const std::string& field) const {
  if (!v.is_array()) fail(field, "expected an array");
  return v;
}

// The result refers into obj, so it must not outlive it.
const UiFields::json& UiFields::member(const json& obj, const std::string& field, const char* key) const {
  object(obj, field);
  auto it = obj.find(key);
  if (it == obj.end()) fail(join(field, key), "missing");
  return *it;
}

float UiFields::number(const json& v, const std::string& field) const {
  if (!v.is_number()) fail(field, "expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) fail(field, "expected a finite number");
  // Checked before the cast, since converting a double beyond the float range is undefined: 1e39
  // is finite as a double but fails here.
  if (std::fabs(d) > std::numeric_limits<float>::max()) fail(field, "number out of range");
  return static_cast<float>(d);
}

int UiFields::integer(const json& v, const std::string& field) const {
  // Goes by how the number was written: 2 passes, while 2.0 is stored as floating point and is
  // refused.
  if (!v.is_number_integer()) fail(field, "expected a whole number");
  long long i = 0;
  if (!readWholeNumber(v, -2147483647LL, 2147483647LL, i)) fail(field, "number out of range");
  return static_cast<int>(i);
}

bool UiFields::boolean(const json& v, const std::string& field) const {
  if (!v.is_boolean()) fail(field, "expected true or false");
  return v.get<bool>();
}

std::string UiFields::text(const json& v, const std::string& field) const {
  if (!v.is_string()) fail(field, "expected a string");
  return v.get<std::string>();
}

Vec2 UiFields::vec2(const json& v, const std::string& field) const {
  if (!v.is_array() || v.size() != 2) fail(field, "expected [x, y]");
  // Paths such as "pos[1]" are built only on the line below, which reads both elements again so
  // that the faulty one is named in the error.
  if (float x, y; quickNumber(v[0], x) && quickNumber(v[1], y)) return {x, y};
  return {number(v[0], index(field, 0)), number(v[1], index(field, 1))};
}

Vec3 UiFields::vec3(const json& v, const std::string& field) const {
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) fail(field, "expected [x, y] or [x, y, z]");
  if (float x, y, z = 0.0f; (v.size() == 2 || quickNumber(v[2], z)) && quickNumber(v[0], x) && quickNumber(v[1], y))
    return {x, y, z};
  // Two elements are enough, and z is then 0.
  float z = v.size() == 3 ? number(v[2], index(field, 2)) : 0.0f;
  return {number(v[0], index(field, 0)), number(v[1], index(field, 1)), z};
}

Color UiFields::color(const json& v, const std::string& field) const {
  if (v.is_string()) {
    Color c;
    if (!parseUiColor(v.get<std::string>(), c)) fail(field, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or a name)");
    return c;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) fail(field, "expected a colour string or [r, g, b(, a)]");
  // Alpha keeps its 1 when only three channels are given.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!quickNumber(v[i], ch[i])) ch[i] = number(v[i], index(field, i));
    // Channels are fractions, so a byte-style value such as 255 is an error and is not scaled
    // down.
    if (ch[i] < 0 || ch[i] > 1) fail(index(field, i), "colour channels lie in 0..1");
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

// Takes three forms: the string "linear" for a straight line from (0, 0) to (1, 1), a bare array
// of keys that clamps at both ends, or an object with "keys" and optional "pre" and "post" wrap
// modes. At least one key is needed.
Curve UiFields::curve(const json& v, const std::string& field) const {
  if (v.is_string()) {
    if (v.get<std::string>() == "linear") return Curve::linear(0, 0, 1, 1);
    fail(field, "expected a curve (keys, an object with keys, or \"linear\")");
  }
  const json* keys = &v;
  std::string keysField = field;
  WrapMode pre = WrapMode::Clamp, post = WrapMode::Clamp;
  if (v.is_object()) {
    allowOnly(v, field, {"keys", "pre", "post"});
    // The path moves along with the pointer, so that key errors read "fade.keys[2]" for the object
    // form and "fade[2]" for a bare array.
    keysField = join(field, "keys");
    keys = &member(v, field, "keys");
    auto wrap = [&](const char* key) {
      if (!has(v, key)) return WrapMode::Clamp;
      return choice<WrapMode>(v[key], join(field, key),
                              {{"clamp", WrapMode::Clamp}, {"loop", WrapMode::Loop}, {"pingpong", WrapMode::PingPong}});
    };
    pre = wrap("pre");
    post = wrap("post");
  }
  if (!keys->is_array() || keys->empty()) fail(keysField, "expected a non-empty array of keys [time, value(, in, out)]");
  std::vector<Keyframe> out;
  // Lower than every finite time, so the first key may lie anywhere, even below zero.
  float last = -INFINITY;
  for (size_t i = 0; i < keys->size(); ++i) {
    const json& k = (*keys)[i];
    // A lambda, so that the path is put together only when an error needs it.
    auto kf = [&] { return index(keysField, i); };
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) fail(kf(), "expected [time, value] or [time, value, in, out]");
    Keyframe key;
    auto read = [&](size_t at, float& to) {
      if (!quickNumber(k[at], to)) to = number(k[at], index(kf(), at));
    };
    read(0, key.time);
    read(1, key.value);
    // Tangents come as a pair or not at all; a key of two elements keeps the Keyframe's own
    // defaults for them.
    if (k.size() == 4) {
      read(2, key.inTangent);
      read(3, key.outTangent);
    }
    // Equal times are refused as well: for times 0, 0.5, 0.5 the error points at element [2][0].
    // The comparison is made on floats, so two times that round to the same float count as equal.
    if (key.time <= last) fail(index(kf(), 0), "key times must increase");
    last = key.time;
    out.push_back(key);
  }
  return Curve(std::move(out), pre, post);
}

// A member's field path is built only when the member is there and not a plain good value.
float UiFields::number(const json& obj, const std::string& field, const char* key, float fallback) const {
  const json* v = memberOrNull(obj, key);
  if (!v) return fallback;
  if (float f; quickNumber(*v, f)) return f;
  return number(*v, join(field, key));
}
int UiFields::integer(const json& obj, const std::string& field, const char* key, int fallback) const {
  const json* v = memberOrNull(obj, key);
  if (!v) return fallback;
  // The bounds must stay the same as in the strict reader, which takes over on failure and tells a
  // wrong type from a number out of range.
  if (long long i = 0; v->is_number_integer() && readWholeNumber(*v, -2147483647LL, 2147483647LL, i)) return static_cast<int>(i);
  return integer(*v, join(field, key));
}
bool UiFields::boolean(const json& obj, const std::string& field, const char* key, bool fallback) const {
  const json* v = memberOrNull(obj, key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  return boolean(*v, join(field, key));
}
std::string UiFields::text(const json& obj, const std::string& field, const char* key, std::string fallback) const {
  const json* v = memberOrNull(obj, key);
  if (!v) return fallback;
  if (v->is_string()) return v->get<std::string>();
  return text(*v, join(field, key));
}
Vec2 UiFields::vec2(const json& obj, const std::string& field, const char* key, Vec2 fallback) const {
  const json* v = memberOrNull(obj, key);
  if (!v) return fallback;
  // The array and size tests come before the indexing, which is valid only for elements that
  // exist.
  if (float x, y; v->is_array() && v->size() == 2 && quickNumber((*v)[0], x) && quickNumber((*v)[1], y)) return {x, y};
  return vec2(*v, join(field, key));
}
Vec3 UiFields::vec3(const json& obj, const std::string& field, const char* key, Vec3 fallback) const {
  const json* v = memberOrNull(obj, key);
  if (!v) return fallback;
  // For two elements the size test ends the condition early, so index 2 is not touched and z stays
  // 0.
  if (float x, y, z = 0.0f; v->is_array() && (v->size() == 2 || v->size() == 3) &&
                            (v->size() == 2 || quickNumber((*v)[2], z)) && quickNumber((*v)[0], x) &&
                            quickNumber((*v)[1], y))
    return {x, y, z};
  return vec3(*v, join(field, key));
}
Color UiFields::color(const json& obj, const std::string& field, const char* key, Color fallback) const {
  const json* v = memberOrNull(obj, key);
  // There is no cheap read here: the path is built whenever the member is present, and the strict
  // reader does all the work.
  return v ? color(*v, join(field, key)) : fallback;
}

}  // namespace engine
