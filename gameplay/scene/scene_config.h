// The scene's geometry and tunables, read from content/scene/stage.json (court, basket, net,
// light, stadium) and content/scene/play.json (shooter, flick, dots, cameras, fly-around,
// walk-in, shot bound, obstacles, shooter looks). Every field is required; a missing or bad
// one gives one line naming the file and the field.
#pragma once

#include "gameplay/levels/camera_moving_info.h"

#include "engine/core/math.h"
#include "engine/scene3d/color.h"

#include <string>
#include <vector>

struct StageConfig {
  // Court: a hardwood court on a larger apron floor, the floor collider covering both.
  engine::Vec2 floorSize{60, 60};
  engine::Vec3 courtCentre{0, 0, -12.125f};
  float courtYaw = 90;  // the texture's near end (its u = 0 side) faces the basket
  engine::Color woodLight, woodDark, courtLine, apron;
  // Basket: the rim's centre with the pole standing still.
  engine::Vec3 rimCentre{0, 3.05f, 0};
  float rimInnerRadius = 0.225f, rimTube = 0.012f;
  int rimSegments = 16;
  engine::Vec3 boardSize{1.8f, 1.05f, 0.03f};
  float boardCentreY = 0.30f;  // above the rim
  float boardFrontZ = 0.375f;  // the board's face behind the rim's centre
  float poleBackZ = 1.2f;      // the pole's post behind the rim's centre
  float poleRadius = 0.1f;
  engine::Color rimColor, boardColor, boardFrameColor, poleColor, padColor;
  // Triggers, relative to the rim's centre.
  float ringTriggerY = -0.03f, ringTriggerRadius = 0.20f, ringTriggerHeight = 0.04f;
  float goalTriggerY = -0.30f, goalTriggerRadius = 0.15f, goalTriggerHeight = 0.06f;
  float missTriggerHeight = 0.4f;  // a slab over the whole floor
  // Net.
  float netTopRadius = 0.225f, netBottomRadius = 0.13f, netLength = 0.42f;
  int netRings = 7, netSegments = 12;
  engine::Color netColor;
  // Light.
  engine::Vec3 lightEuler{50, -30, 0};
  engine::Color lightColor;
  float lightIntensity = 1.0f, shadowStrength = 0.5f;
  // Stadium backdrop.
  int standTiers = 8;
  float standDistance = 10;  // from the court's edge
  engine::Color standColor, wallColor;
  std::vector<engine::Color> crowdColors;
  engine::Color skyColor;
};

struct PlayConfig {
  // Shooter placement.
  int minArcRadius = 3, maxArcRadius = 8;
  int arcRadius = 5, posNumber = 1;  // where he stands before any level
  float goalYaw = 90;  // the goal's right axis points at position 1
  // Flick.
  float minVelocityMag = 1, maxVelocityMag = 9;
  float dragSpan = 1;  // world length of a drag across the screen's shorter side
  engine::Vec3 ballLocalPos{0, 2.2f, 0.3f};  // in the shooter's frame, x = 0
  engine::Vec3 controllerLocalPos{0, 1.4f, 0};
  int dotCount = 14;
  float dotRadius = 0.045f;
  engine::Color dotColor, ghostDotColor;
  engine::Color dotHaloColor;  // the dark rim round each aim dot
  float dotHaloScale = 1.5f;   // its size against the dot's (1: none)
  // Cameras.
  float gameplayFov = 60;
  float gameplayMinAcrossFov = 0;  // the gameplay view's narrowest width in degrees (tall screens)
  engine::Vec3 gameplayCamPosition{0}, gameplayCamEuler{0};
  engine::Vec3 successCamLocalPosition{0, 1.5f, 3.2f}, successCamLocalEuler{8, 180, 0};
  engine::Color backgroundColor;
  // Menu fly-around.
  int menuStartLeg = 0;
  std::vector<CameraMovingInfo> menuLegs;
  // Walk-in.
  float walkSpeed = 2.5f;
  engine::Vec3 walkPlayerStart{0}, walkPlayerEnd{0};
  engine::Vec3 walkCamStartPosition{0}, walkCamStartEuler{0};
  engine::Vec3 walkCamEndPosition{0}, walkCamEndEuler{0};
  engine::Vec3 walkCamLevelPosition{0}, walkCamLevelEuler{0};
  // Shot bound: a ball in flight longer than this, or out of the box, ends its shot.
  engine::Vec3 boundCentre{0, 8, -10}, boundSize{60, 20, 60};
  float maxFlightSeconds = 6;
  // Obstacles.
  float obstacleFirstShotDelay = 1.5f;
  float firedBallLifetime = 8;
  engine::Color obstacleSkin, obstacleSleeve;
  // Shooter looks by number: body and hair/boots colours.
  struct Look {
    engine::Color body, hairBoots;
  };
  std::vector<Look> shooterLooks;
  int ballCount = 5;
};

struct SideControlConfig {
  StageConfig stage;
  PlayConfig play;
  std::string error;  // one line naming the file and field; empty when both files are good
  bool ok() const { return error.empty(); }
};

SideControlConfig loadSideControlConfig(const std::string& stagePath, const std::string& playPath);
// content/scene/stage.json and content/scene/play.json under the content root.
SideControlConfig loadSideControlConfig();
