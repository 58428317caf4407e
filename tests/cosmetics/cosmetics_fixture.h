// A fresh world per test with the log captured and the audio play log on, stepping the real
// frame loop at a fixed dt; helpers for renderer objects and silent named clips.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/mesh_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace cosmeticstest {

inline engine::audio::ClipPtr Clip(const std::string& name, double seconds = 0.5) {
  auto frames = static_cast<size_t>(seconds * engine::audio::AudioClip::kSampleRate);
  return std::make_shared<const engine::audio::AudioClip>(name, 1, std::vector<float>(frames, 0.0f));
}

// Only whole lines that equal the text count, not lines that merely contain it, so the caller must
// give the full message with its prefix. SetUp clears the recent lines, so the number covers the
// current test alone.
inline int CountLogged(const std::string& line) {
  auto lines = engine::log::recent();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class CosmeticsWorld : public ::testing::Test {
 protected:
  // The log and the play log outlive a single world, so both are emptied here to keep one test's
  // lines out of the next. A derived fixture that overrides this must call it first, as SwipeTest
  // does.
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    engine::audio::setPlayLogEnabled(true);
    engine::audio::clearPlayLog();
    world.input().setScreenSize(720, 1280);
  }
  void TearDown() override { engine::audio::clearPlayLog(); }

  engine::GameObject* Renderable(const std::string& name, engine::GameObject* parent = nullptr,
                                 engine::MaterialPtr material = nullptr) {
    engine::GameObject* o = world.createObject(name, parent);
    // Each call without a material makes a new one, so changing one object's material cannot show
    // on another's.
    if (!material) material = std::make_shared<engine::Material>(engine::ShaderKind::Lit);
    o->addComponent<engine::MeshRenderer>(engine::meshes::sphere(0.12f), material);
    return o;
  }
  void Frame() { world.step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  engine::World world;
  // Read afresh on each Frame, so a test may set it before it starts stepping.
  float dt = 0.02f;
};

}  // namespace cosmeticstest
