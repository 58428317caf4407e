// Reading content JSON with one-line errors that name the file and the field, e.g.
// "clips/Tap.json: tracks[2].keys[0]: expected [time, x, y, z]". Internal to loaders: they
// catch ContentError and hand the message back; nothing escapes to game code.
#pragma once

#include "engine/core/math.h"
#include "engine/scene3d/color.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class JsonFields {
 public:
  explicit JsonFields(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }

  // Reads and parses the file; throws ContentError naming it when missing or malformed.
  nlohmann::json parseFile() const;
  // Parses bytes already read from the file, with the same errors.
  nlohmann::json parseText(std::string_view bytes) const;

  [[noreturn]] void fail(const std::string& field, const std::string& what) const;
  // The one-line error for anything a reader threw: a ContentError as it is, any other
  // exception (a JSON type or range fault) as a line naming the file.
  std::string unexpected(const std::exception& e) const;

  // `field` is the path of `obj` itself ("" for the top level); members are named below it.
  static std::string join(const std::string& field, const std::string& key);
  static std::string index(const std::string& field, size_t i);

  const nlohmann::json& object(const nlohmann::json& v, const std::string& field) const;
  const nlohmann::json& array(const nlohmann::json& v, const std::string& field) const;
  // Required member of an object.
  const nlohmann::json& member(const nlohmann::json& obj, const std::string& field, const char* key) const;
  bool has(const nlohmann::json& obj, const char* key) const { return obj.is_object() && obj.contains(key); }

  float number(const nlohmann::json& v, const std::string& field) const;
  int integer(const nlohmann::json& v, const std::string& field) const;
  bool boolean(const nlohmann::json& v, const std::string& field) const;
  std::string text(const nlohmann::json& v, const std::string& field) const;
  Vec2 vec2(const nlohmann::json& v, const std::string& field) const;
  Vec3 vec3(const nlohmann::json& v, const std::string& field) const;
  // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
  Color color(const nlohmann::json& v, const std::string& field) const;

  // Optional members with defaults.
  float number(const nlohmann::json& obj, const std::string& field, const char* key, float fallback) const;
  bool boolean(const nlohmann::json& obj, const std::string& field, const char* key, bool fallback) const;
  std::string text(const nlohmann::json& obj, const std::string& field, const char* key, std::string fallback) const;
  Vec3 vec3(const nlohmann::json& obj, const std::string& field, const char* key, Vec3 fallback) const;

 private:
  std::string file_;
};

}  // namespace engine
