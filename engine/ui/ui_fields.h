// Reading template JSON with one-line errors naming the file and the field, e.g.
// "ui/test/TestScreen.json: root.children[2].image.fill.amount: expected a number".
// Parsers throw UiTemplateError; the template loader catches it and hands the line back.
#pragma once

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/ui/ui_color.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

struct UiTemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class UiFields {
 public:
  using json = nlohmann::json;
  explicit UiFields(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }

  [[noreturn]] void fail(const std::string& field, const std::string& what) const;
  static std::string join(const std::string& field, const std::string& key);
  static std::string index(const std::string& field, size_t i);

  // Checks that an object has only these members.
  void allowOnly(const json& obj, const std::string& field, std::initializer_list<const char*> keys) const;
  const json& object(const json& v, const std::string& field) const;
  const json& array(const json& v, const std::string& field) const;
  const json& member(const json& obj, const std::string& field, const char* key) const;
  static bool has(const json& obj, const char* key) { return obj.is_object() && obj.contains(key); }

  float number(const json& v, const std::string& field) const;
  int integer(const json& v, const std::string& field) const;
  bool boolean(const json& v, const std::string& field) const;
  std::string text(const json& v, const std::string& field) const;
  Vec2 vec2(const json& v, const std::string& field) const;
  // Two or three numbers (z defaults to 0).
  Vec3 vec3(const json& v, const std::string& field) const;
  // "#RRGGBB", "#RRGGBBAA", "#RGB", a colour name, or [r, g, b] / [r, g, b, a] in 0..1.
  Color color(const json& v, const std::string& field) const;
  // [[t, v], [t, v, inTangent, outTangent], ...] or {"keys": [...], "pre": "clamp"|"loop"|"pingpong",
  // "post": ...}, or "linear" for 0 -> 1 over 0..1.
  Curve curve(const json& v, const std::string& field) const;

  template <typename E>
  E choice(const json& v, const std::string& field, std::initializer_list<std::pair<const char*, E>> options) const {
    std::string s = text(v, field);
    std::string names;
    for (const auto& [name, value] : options) {
      if (s == name) return value;
      names += names.empty() ? "" : ", ";
      names += name;
    }
    fail(field, "unknown value \"" + s + "\" (expected one of " + names + ")");
  }

  // Optional members.
  float number(const json& obj, const std::string& field, const char* key, float fallback) const;
  int integer(const json& obj, const std::string& field, const char* key, int fallback) const;
  bool boolean(const json& obj, const std::string& field, const char* key, bool fallback) const;
  std::string text(const json& obj, const std::string& field, const char* key, std::string fallback) const;
  Vec2 vec2(const json& obj, const std::string& field, const char* key, Vec2 fallback) const;
  Vec3 vec3(const json& obj, const std::string& field, const char* key, Vec3 fallback) const;
  Color color(const json& obj, const std::string& field, const char* key, Color fallback) const;

 private:
  std::string file_;
};

}  // namespace engine
