// One scripted game in this process, run through the same session loop as the game binary's
// headless mode (the game's areas registered the same way, no backend server), with the frame
// loop timed and, on request, a bare copy of its physics stepped beside it and its allocations
// counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class World;
}

namespace hvbench {

class BarePhysics;

struct SessionOptions {
  std::string script;           // the scripted-play file
  BarePhysics* bare = nullptr;  // steps the bare copy before every physics step of the game
  bool census = false;          // count operator new per frame
  bool sites = false;           // and remember where each came from
  // Called before every frame once the game is in play; the frames it returns true for are
  // timed on their own (windowWallSeconds, windowFrames).
  std::function<bool(engine::World&)> eachPlayFrame;
};

struct SessionResult {
  int exitCode = 0;
  uint64_t frames = 0;         // frames stepped
  uint64_t physicsSteps = 0;   // fixed steps the game's physics ran
  uint64_t playFrames = 0;     // frames in the GamePlay state
  size_t shots = 0;
  size_t goals = 0;
  double gameSeconds = 0;
  // The frame loop from the first frame's start to the last frame's start (frames - 1 frames).
  double loopWallSeconds = 0;
  double loopCpuSeconds = 0;
  double physicsSeconds = 0;   // inside the game's physics steps (our layer, contacts to the game included)
  double bareSeconds = 0;      // inside the bare copy's steps
  double copySeconds = 0;      // bringing the copy up to date (the bench's own work, not the game's)
  uint64_t bareSteps = 0;
  double windowWallSeconds = 0;  // the frames eachPlayFrame asked to time
  uint64_t windowFrames = 0;
};

SessionResult playInProcess(const SessionOptions& options);

}  // namespace hvbench
