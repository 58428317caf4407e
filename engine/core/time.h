// Frame timing: game (scaled) time, frame time, the fixed physics step, time scale and
// unscaled real time since start.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  double time = 0;            // game time at the start of this frame
  double fixedTime = 0;       // game time of the current physics step
  double unscaledTime = 0;    // unscaled time since start
  float frameDeltaTime = 0;   // scaled, clamped time of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1.0f;
  uint64_t frameCount = 0;    // frames completed before this one
  uint64_t physicsSteps = 0;  // physics steps run so far
  bool inFixedStep = false;

  // Game time as seen by the running hook (the physics step's time inside fixedUpdate).
  double now() const { return inFixedStep ? fixedTime : time; }
  // The frame's dt, or the fixed step inside physics-step updates.
  float deltaTime() const { return inFixedStep ? kFixedDeltaTime : frameDeltaTime; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  // Real time since start; in headless runs this is the sum of unscaled frame times.
  double realtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace engine
