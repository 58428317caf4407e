// The low-poly shooter: a joint hierarchy whose joints carry rounded primitives, described
// in content/shooter/shooter.json, and the builder that makes its scene objects, puts the
// ball in its hand and gives it an Animation with the shooter's clips.
//
// shooter.json: {"name": "Shooter", "materials": {"skin": {<material>}, ...},
//   "joints": [{"name": "Hips", "parent": "", "position": [x, y, z], "rotation": [x, y, z],
//               "parts": [{"name": "Body", "shape": "roundedBox", "size": [x, y, z], "radius": r,
//                          "height": h, "topRadius": r, "position": [..], "rotation": [..],
//                          "material": "shirt", "castShadows": true}]}],
//   "ball": {"joint": "BallPoint", "radius": 0.12, "look": 0},
//   "clips": ["Tap", "Idle", ...]}
// Shapes: "box", "roundedBox", "sphere", "capsule", "cylinder". Parents come before children.
#pragma once

#include "engine/core/math.h"
#include "engine/scene3d/material.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animation;
class GameObject;
class World;

struct ShooterPart {
  std::string name;
  std::string shape;
  Vec3 size{0.1f};
  float radius = 0.05f;
  float height = 0.1f;
  float topRadius = -1;
  Vec3 position{0};
  Vec3 rotation{0};
  std::string material;
  bool castShadows = true;
};

struct ShooterJoint {
  std::string name;
  std::string parent;  // "" for the root
  Vec3 position{0};
  Vec3 rotation{0};
  std::vector<ShooterPart> parts;
};

struct ShooterDef {
  std::string name = "Shooter";
  std::map<std::string, MaterialPtr> materials;
  std::vector<ShooterJoint> joints;
  std::string ballJoint;
  float ballRadius = 0.12f;
  int ballLook = 0;
  std::vector<std::string> clips;

  // "Hips/Spine/Chest" for a joint name, as clip tracks address it; "" when unknown.
  std::string jointPath(const std::string& joint) const;
};

struct ShooterLoad {
  std::shared_ptr<const ShooterDef> def;  // null on error
  std::string error;                      // one line naming the file and field
};

ShooterLoad loadShooterFile(const std::string& path);
// content/shooter/shooter.json under the content root.
ShooterLoad loadShooter();

struct BuiltShooter {
  GameObject* root = nullptr;
  Animation* animation = nullptr;  // on the root; clip paths start below it
  GameObject* ballJoint = nullptr;
  GameObject* ball = nullptr;      // the hand ball ("Ball"), a child of the ball joint
  std::vector<std::string> errors; // clips that failed to load (each also logged)
};

// Makes the shooter's objects under `parent` (or at the top level). Clips load from
// content/clips/<name>.json; a clip that fails is left out and reported.
BuiltShooter buildShooter(World& world, const ShooterDef& def, GameObject* parent = nullptr);

}  // namespace engine
