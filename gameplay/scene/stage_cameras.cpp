// Cameras and light: the gameplay camera (placed per level), the menu's moving camera under
// its rig, the UI camera for the canvases, an environment camera slot, and the sun.
#include "gameplay/scene/stage_build.h"

#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"

namespace stage {

void BuildCamerasAndLights(engine::World& w, const StageConfig& s, const PlayConfig& p, SideControlParts& parts) {
  const uint32_t sceneMask = ~(1u << kUiLayer);

  parts.userCamera = w.createObject("UserCamera");
  parts.userCamera->tag = "MainCamera";
  parts.userCamera->transform().setPosition(p.gameplayCamPosition);
  parts.userCamera->transform().setEulerAngles(p.gameplayCamEuler);
  auto* cam = parts.userCamera->addComponent<engine::Camera>();
  cam->fieldOfView = p.gameplayFov;
  cam->minHorizontalFieldOfView = p.gameplayMinAcrossFov;
  cam->nearClip = 0.1f;
  cam->farClip = 300;
  cam->depth = 0;
  cam->backgroundColor = p.backgroundColor;
  cam->cullingMask = sceneMask;

  // The menu fly-around: the rig carries CameraMovement, its child the moving camera.
  parts.mainCam = w.createObject("MainCam");
  parts.movingCam = w.createObject("MovingCam", parts.mainCam);
  auto* moving = parts.movingCam->addComponent<engine::Camera>();
  moving->fieldOfView = p.gameplayFov;
  moving->nearClip = 0.1f;
  moving->farClip = 300;
  moving->depth = 1;
  moving->backgroundColor = p.backgroundColor;
  moving->cullingMask = sceneMask;
  if (!p.menuLegs.empty()) {
    const CameraMovingInfo& first = p.menuLegs[static_cast<size_t>(p.menuStartLeg)];
    parts.movingCam->transform().setLocalPosition(first._V3Startposi);
    parts.movingCam->transform().setLocalEulerAngles(first._V3StartRotation);
  }

  parts.uiCamera = w.createObject("UICamera");
  parts.uiCamera->layer = kUiLayer;
  auto* ui = parts.uiCamera->addComponent<engine::Camera>();
  ui->projection = engine::Projection::Orthographic;
  ui->orthographicSize = 640;
  ui->nearClip = 0.1f;
  ui->farClip = 1000;
  ui->depth = 10;
  ui->clearFlags = engine::ClearFlags::DepthOnly;
  ui->cullingMask = 1u << kUiLayer;

  // Kept for the scene's object collection; it draws nothing of its own.
  parts.enviCamera = w.createObject("EnviCamera");
  parts.enviCamera->setActive(false);

  engine::GameObject* sun = w.createObject("Directional Light");
  sun->transform().setEulerAngles(s.lightEuler);
  auto* light = sun->addComponent<engine::DirectionalLight>();
  light->color = s.lightColor;
  light->intensity = s.lightIntensity;
  light->shadowStrength = s.shadowStrength;
  parts.directionalLights.push_back(sun);
}

}  // namespace stage
