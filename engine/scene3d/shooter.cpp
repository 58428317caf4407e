/*
 * Turns a JSON description of a jointed figure into a checked definition, then into scene objects.
 * Parsing runs materials first, then joints with their parts, then the ball and clips, because
 * each step checks its names against what the earlier ones collected. Building walks the joints in
 * the same order, so a parent object exists before its children ask for it. Exceptions raised
 * while loading become an error string, whereas a clip that fails during building is only recorded
 * and skipped. Part meshes come from a cache shared by all builds.
 */
#include "engine/scene3d/shooter.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/clip_loader.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/json_fields.h"
#include "engine/scene3d/material_json.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/texture.h"

#include <fmt/format.h>

#include <set>

namespace engine {

using nlohmann::json;

namespace {

const std::set<std::string> kShapes{"box", "roundedBox", "sphere", "capsule", "cylinder"};

// Needs def.materials to be filled already, since a part may only name a material found there.
// Each optional field passes its current value as the fallback, so the defaults live in
// ShooterPart alone.
ShooterPart parsePart(const JsonFields& in, const json& v, const std::string& f, const ShooterDef& def) {
  in.object(v, f);
  ShooterPart p;
  p.name = in.text(in.member(v, f, "name"), JsonFields::join(f, "name"));
  p.shape = in.text(in.member(v, f, "shape"), JsonFields::join(f, "shape"));
  if (!kShapes.count(p.shape)) in.fail(JsonFields::join(f, "shape"), "unknown shape \"" + p.shape + "\"");
  p.size = in.vec3(v, f, "size", p.size);
  p.radius = in.number(v, f, "radius", p.radius);
  p.height = in.number(v, f, "height", p.height);
  p.topRadius = in.number(v, f, "topRadius", p.topRadius);
  if (p.radius < 0) in.fail(JsonFields::join(f, "radius"), "must not be negative");
  if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) in.fail(JsonFields::join(f, "size"), "must be positive");
  p.position = in.vec3(v, f, "position", p.position);
  p.rotation = in.vec3(v, f, "rotation", p.rotation);
  p.material = in.text(in.member(v, f, "material"), JsonFields::join(f, "material"));
  if (!def.materials.count(p.material))
    in.fail(JsonFields::join(f, "material"), "unknown material \"" + p.material + "\"");
  p.castShadows = in.boolean(v, f, "castShadows", true);
  return p;
}

ShooterDef parseShooter(const JsonFields& in, const json& doc) {
  in.object(doc, "");
  ShooterDef def;
  def.name = in.text(doc, "", "name", def.name);
  const json& mats = in.object(in.member(doc, "", "materials"), "materials");
  for (auto& [key, value] : mats.items()) {
    MaterialPtr m = materialFromJson(in, value, JsonFields::join("materials", key));
    // The material's own name wins; the JSON key stands in when it has none. Parts refer to the
    // key in either case.
    if (m->name.empty()) m->name = key;
    def.materials[key] = std::move(m);
  }
  const json& joints = in.array(in.member(doc, "", "joints"), "joints");
  std::set<std::string> names;
  for (size_t i = 0; i < joints.size(); ++i) {
    std::string f = JsonFields::index("joints", i);
    const json& j = in.object(joints[i], f);
    ShooterJoint joint;
    joint.name = in.text(in.member(j, f, "name"), JsonFields::join(f, "name"));
    // The slash is reserved because jointPath uses it to separate levels; a joint called "a/b"
    // would be indistinguishable from b under a.
    if (joint.name.empty() || joint.name.find('/') != std::string::npos)
      in.fail(JsonFields::join(f, "name"), "must be a non-empty name without '/'");
    if (names.count(joint.name)) in.fail(JsonFields::join(f, "name"), "joint \"" + joint.name + "\" appears twice");
    joint.parent = in.text(j, f, "parent", "");
    // At this point names holds only the joints read before this one, as the insert comes at the
    // end of the loop. That rules out forward references, a joint that is its own parent, and
    // therefore cycles.
    if (!joint.parent.empty() && !names.count(joint.parent))
      in.fail(JsonFields::join(f, "parent"), "unknown joint \"" + joint.parent + "\" (parents come first)");
    joint.position = in.vec3(j, f, "position", joint.position);
    joint.rotation = in.vec3(j, f, "rotation", joint.rotation);
    if (in.has(j, "parts")) {
      std::string pf = JsonFields::join(f, "parts");
      const json& parts = in.array(j["parts"], pf);
      for (size_t k = 0; k < parts.size(); ++k)
        joint.parts.push_back(parsePart(in, parts[k], JsonFields::index(pf, k), def));
    }
    names.insert(joint.name);
    def.joints.push_back(std::move(joint));
  }
  if (def.joints.empty()) in.fail("joints", "needs at least one joint");
  const json& ball = in.object(in.member(doc, "", "ball"), "ball");
  def.ballJoint = in.text(in.member(ball, "ball", "joint"), "ball.joint");
  if (!names.count(def.ballJoint)) in.fail("ball.joint", "unknown joint \"" + def.ballJoint + "\"");
  def.ballRadius = in.number(ball, "ball", "radius", def.ballRadius);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with zero and negatives.
  if (!(def.ballRadius > 0)) in.fail("ball.radius", "must be greater than 0");
  if (in.has(ball, "look")) def.ballLook = in.integer(ball["look"], "ball.look");
  if (in.has(doc, "clips")) {
    const json& clips = in.array(doc["clips"], "clips");
    for (size_t i = 0; i < clips.size(); ++i) def.clips.push_back(in.text(clips[i], JsonFields::index("clips", i)));
  }
  return def;
}

// Primitive meshes are shared by every part (and every shooter) with the same dimensions.
MeshPtr partMesh(const ShooterPart& p) {
  // Entries are not removed, so each distinct mesh stays for the rest of the run.
  static std::map<std::string, MeshPtr> cache;
  // The key lists all dimensions, even those the shape ignores: two boxes of equal size but
  // different radius get separate entries.
  std::string key = fmt::format("{}:{},{},{}:{}:{}:{}", p.shape, p.size.x, p.size.y, p.size.z, p.radius, p.height,
                                p.topRadius);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  MeshPtr m;
  if (p.shape == "box") m = meshes::box(p.size);
  else if (p.shape == "roundedBox") m = meshes::roundedBox(p.size, p.radius, 3);
  else if (p.shape == "sphere") m = meshes::sphere(p.radius, 16, 10);
  else if (p.shape == "capsule") m = meshes::capsule(p.radius, p.height, 10, 3);
  else m = meshes::cylinder(p.radius, p.height, 10, true, p.topRadius);
  cache[key] = m;
  return m;
}

}  // namespace

// Climbs from the joint to its root, putting each parent in front: "Chest", "Spine/Chest",
// "Hips/Spine/Chest". The guard allows one step more than there are joints, so a hand-built
// definition with a parent cycle still ends. A parent name that matches no joint gives an empty
// path, not a partial one.
std::string ShooterDef::jointPath(const std::string& joint) const {
  std::string path;
  std::string at = joint;
  for (size_t guard = 0; guard <= joints.size() && !at.empty(); ++guard) {
    const ShooterJoint* j = nullptr;
    for (const ShooterJoint& candidate : joints)
      if (candidate.name == at) j = &candidate;
    if (!j) return {};
    path = path.empty() ? j->name : j->name + "/" + path;
    at = j->parent;
  }
  return path;
}

// The catch covers reading the file as well as checking its fields, so callers see a null def with
// a message and not an exception from either.
ShooterLoad loadShooterFile(const std::string& path) {
  JsonFields in(path);
  try {
    json doc = in.parseFile();
    return {std::make_shared<const ShooterDef>(parseShooter(in, doc)), {}};
  } catch (const std::exception& e) {
    return {nullptr, in.unexpected(e)};
  }
}

ShooterLoad loadShooter() { return loadShooterFile(contentFile("shooter/shooter.json")); }

// Expects a definition that meets the loader's rules. The at() lookups throw std::out_of_range for
// an unknown parent, material or ball joint, or for a child listed before its parent, and objects
// created up to then stay in the world.
BuiltShooter buildShooter(World& world, const ShooterDef& def, GameObject* parent) {
  BuiltShooter out;
  out.root = world.createObject(def.name, parent);
  std::map<std::string, GameObject*> joints;
  for (const ShooterJoint& j : def.joints) {
    GameObject* p = j.parent.empty() ? out.root : joints.at(j.parent);
    GameObject* o = world.createObject(j.name, p);
    o->transform().setLocalPosition(j.position);
    o->transform().setLocalEulerAngles(j.rotation);
    joints[j.name] = o;
    for (const ShooterPart& part : j.parts) {
      GameObject* po = world.createObject(part.name, o);
      po->transform().setLocalPosition(part.position);
      po->transform().setLocalEulerAngles(part.rotation);
      auto* r = po->addComponent<MeshRenderer>(partMesh(part), def.materials.at(part.material));
      r->castShadows = part.castShadows;
    }
  }
  out.ballJoint = joints.at(def.ballJoint);
  out.ball = world.createObject("Ball", out.ballJoint);
  auto ballMaterial = std::make_shared<Material>(ShaderKind::Lit);
  ballMaterial->name = "HandBall";
  ballMaterial->mainTexture = textures::ballLook(def.ballLook, 128);
  out.ball->addComponent<MeshRenderer>(meshes::sphere(def.ballRadius, 24, 16), ballMaterial);

  out.animation = out.root->addComponent<Animation>();
  for (const std::string& name : def.clips) {
    // A failed clip does not stop the build: the figure is returned with the clips that did load,
    // and the caller finds the failures in errors.
    ClipLoad load = loadClip(name);
    if (!load.clip) {
      log::error(load.error);
      out.errors.push_back(load.error);
      continue;
    }
    out.animation->addClip(load.clip);
  }
  return out;
}

}  // namespace engine
