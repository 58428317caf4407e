/*
 * Builds a Material from a JSON object, field by field, and wraps that in a loader that opens a
 * file and hands failures back as text. Optional fields that are absent leave the defaults of
 * Material in place, so content needs to list just what differs. The path in `field` gets longer
 * at each level of nesting, which lets an error point at the exact value.
 */
#include "engine/scene3d/material_json.h"

namespace engine {

using nlohmann::json;

MaterialPtr materialFromJson(const JsonFields& in, const json& v, const std::string& field) {
  in.object(v, field);
  ShaderKind kind = ShaderKind::Lit;
  if (in.has(v, "shader")) {
    std::string name = in.text(v["shader"], JsonFields::join(field, "shader"));
    if (!parseShaderKind(name, kind)) in.fail(JsonFields::join(field, "shader"), "unknown shader \"" + name + "\"");
  }
  auto m = std::make_shared<Material>(kind);
  m->name = in.text(v, field, "name", "");
  if (in.has(v, "color")) m->color = in.color(v["color"], JsonFields::join(field, "color"));
  m->doubleSided = in.boolean(v, field, "doubleSided", false);
  m->fadeWithAlpha = in.boolean(v, field, "fadeWithAlpha", false);
  if (in.has(v, "renderQueue")) m->renderQueue = in.integer(v["renderQueue"], JsonFields::join(field, "renderQueue"));
  if (in.has(v, "floats")) {
    std::string f = JsonFields::join(field, "floats");
    for (auto& [key, value] : in.object(v["floats"], f).items()) m->setFloat(key, in.number(value, JsonFields::join(f, key)));
  }
  if (in.has(v, "colors")) {
    std::string f = JsonFields::join(field, "colors");
    for (auto& [key, value] : in.object(v["colors"], f).items()) m->setColor(key, in.color(value, JsonFields::join(f, key)));
  }
  return m;
}

// Anything derived from std::exception that is thrown while parsing or converting ends up in
// `error` with a null material; on success `error` stays empty.
MaterialLoad loadMaterialFile(const std::string& path) {
  JsonFields in(path);
  try {
    json doc = in.parseFile();
    return {materialFromJson(in, doc, ""), {}};
  } catch (const std::exception& e) {
    return {nullptr, in.unexpected(e)};
  }
}

}  // namespace engine
