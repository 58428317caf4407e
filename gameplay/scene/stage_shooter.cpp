// The shooter: his root (placed per level), the animated model with the hand ball, the shot
// controller, and the success camera with its own cheering copy of the model. Also the goal
// point the shooter's arc is centred on.
#include "gameplay/scene/stage_build.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/shooter.h"

namespace stage {
namespace {

// The model is loaded once per process: every scene load builds from the same definition.
const engine::ShooterLoad& CachedShooter() {
  static engine::ShooterLoad load = engine::loadShooter();
  return load;
}

}  // namespace

bool BuildShooter(engine::World& w, const StageConfig& s, const PlayConfig& p, SideControlParts& parts,
                  std::string& error) {
  const engine::ShooterLoad& load = CachedShooter();
  if (!load.def) {
    error = load.error;
    return false;
  }

  parts.goalObject = w.createObject("GoalPoint");
  parts.goalObject->transform().setPosition(s.rimCentre);
  parts.goalObject->transform().setEulerAngles({0, p.goalYaw, 0});

  // Placed on his arc by PlayerHandler once the scene's components are in.
  parts.player = w.createObject("Player");

  engine::BuiltShooter model = engine::buildShooter(w, *load.def, parts.player);
  for (const std::string& e : model.errors) engine::log::warningf("SideControl: shooter: {}", e);
  parts.playerAnimation = model.animation;
  parts.ballPoint = model.ballJoint;
  parts.handBall = model.ball;
  if (model.root) model.root->setName("PlayerModel");
  parts.ballRadius = load.def->ballRadius;

  parts.controller = w.createObject("Controller", parts.player);
  parts.controller->transform().setLocalPosition(p.controllerLocalPos);

  // The success camera looks back at the shooter; its cheering copy stands where he stands,
  // and shows only while the camera does.
  parts.successCamera = w.createObject("SuccessCamera", parts.player);
  parts.successCamera->transform().setLocalPosition(p.successCamLocalPosition);
  parts.successCamera->transform().setLocalEulerAngles(p.successCamLocalEuler);
  auto* cam = parts.successCamera->addComponent<engine::Camera>();
  cam->fieldOfView = 40;
  cam->depth = 5;
  cam->backgroundColor = p.backgroundColor;
  cam->cullingMask = ~(1u << kUiLayer);
  engine::BuiltShooter cheer = engine::buildShooter(w, *load.def, parts.successCamera);
  if (cheer.root) {
    cheer.root->setName("SuccessPlayer");
    const engine::Quat inv = glm::inverse(parts.successCamera->transform().localRotation());
    cheer.root->transform().setLocalRotation(inv);
    cheer.root->transform().setLocalPosition(inv * -p.successCamLocalPosition);
  }
  parts.successAnimationObject = cheer.root;
  parts.successAnimation = cheer.animation;
  parts.successCamera->setActive(false);
  return true;
}

}  // namespace stage
