// The scene as the player sees it, drawn offscreen: each level's camera shows the hardwood
// court, the orange rim, the board and the shooter; the menu camera shows the basket. The
// frames are kept under build/test-output/render for a look.
#include "scene_fixture.h"
#include "tests/render/render_fixture.h"

#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/level_pack_loader.h"

#include "engine/render/world_frame.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/screen.h"

#include <algorithm>
#include <cmath>

using namespace simtest;

namespace {

constexpr int kW = 360, kH = 640;

// A pixel of (200, 100, 40) passes; (200, 150, 40) fails on its green.
bool Orange(engine::render::Rgba8 c) { return c.r > 150 && c.g > 50 && c.g < 140 && c.b < 70; }
// Wood needs red, green and blue in falling order with gaps above 25 and 15: (180, 130, 90)
// passes, while a grey with equal channels fails.
bool Wood(engine::render::Rgba8 c) { return c.r > 120 && c.g > 70 && c.b > 25 && c.r > c.g + 25 && c.g > c.b + 15; }

class SceneLook : public hvtest::RenderTest {
 protected:
  void SetUp() override {
    hvtest::RenderTest::SetUp();
    // The tests use worldToScreenPoint results directly as picture pixels, so the screen must have
    // the size the frame is built with.
    engine::screen::setSize(kW, kH);
  }
  engine::render::Picture Draw(SceneFixture& f) {
    builder_.build(f.world, kW, kH, frame_);
    return draw(frame_);
  }
  engine::render::WorldFrameBuilder builder_;
  engine::render::RenderFrame frame_;
};

}  // namespace

TEST_F(SceneLook, EveryKindOfLevelShowsCourtRimAndShooter) {
  const LevelPackSet set = loadLevelPacks();
  ASSERT_TRUE(set.ok());
  struct Pick {
    const char* name;
    const LevelPackData* pack;
    size_t level;
  } picks[] = {{"first", &set.first[0], 1}, {"easy", &set.easy[0], 4}, {"medium", &set.medium[1], 2},
               {"hard", &set.hard[2], 3}};
  for (const Pick& p : picks) {
    // A new fixture for each pick gives it its own world, so nothing of one level carries over
    // into the next.
    SceneFixture f;
    const SideControlParts& parts = f.load();
    auto* editor = f.world.createObject("TestPack")->addComponent<LevelEditor>();
    editor->_bisLevelEditMode = true;
    editor->_Levels = p.pack->levels;
    ASSERT_FALSE(editor->LoadNextLevel(static_cast<int>(p.level)));
    f.run(0.3);
    const engine::render::Picture img = Draw(f);
    keep(img, std::string("side_control_") + p.name);
    auto* cam = parts.userCamera->getComponent<engine::Camera>();
    const Vec3 rim = cam->worldToScreenPoint(parts.ring->transform().position());
    // The box is 40 by 24 pixels around the projected rim: a rim at (180, 300) gives a corner at
    // (160, 288).
    const hvtest::PixelRect aroundRim{static_cast<int>(rim.x) - 20, static_cast<int>(rim.y) - 12, 40, 24};
    EXPECT_GT(hvtest::countPixels(img, aroundRim, Orange), 8) << p.name << ": the rim";
    // A twentieth of the picture is 360 * 640 / 20 = 11520 pixels.
    EXPECT_GT(hvtest::countPixels(img, Wood), kW * kH / 20) << p.name << ": the court";
    // The chest: a square as wide as a tenth of a metre on screen (the shooter is smaller on a
    // tall screen, where the lens widens).
    const Vec3 chestAt = parts.player->transform().position() + Vec3(0, 1.3f, 0);
    const Vec3 chest = cam->worldToScreenPoint(chestAt);
    const Vec3 above = cam->worldToScreenPoint(chestAt + Vec3(0, 0.1f, 0));
    const float tenth = std::hypot(above.x - chest.x, above.y - chest.y);
    // The projected length serves as half the side: 3.7 pixels gives half = 3 and a 6 by 6 square.
    // The clamp keeps the side between 4 and 12 pixels.
    const int half = std::clamp(static_cast<int>(tenth), 2, 6);
    const hvtest::PixelRect aroundChest{static_cast<int>(chest.x) - half, static_cast<int>(chest.y) - half, 2 * half,
                                        2 * half};
    const glm::vec3 shirt = hvtest::meanColor(img, aroundChest);
    EXPECT_GT(shirt.z, shirt.x) << p.name << ": the blue shirt of the shooter";
  }
}

TEST_F(SceneLook, TheMenuCameraShowsTheBasket) {
  SceneFixture f;
  // Set before load, so that the scene already starts in the menu state; the fixture's default is
  // 1.
  f.calls.siGameState = 0;
  const SideControlParts& parts = f.load();
  f.run(1.0);
  const engine::render::Picture img = Draw(f);
  keep(img, "side_control_menu");
  auto* cam = parts.movingCam->getComponent<engine::Camera>();
  const Vec3 rim = cam->worldToScreenPoint(parts.ring->transform().position());
  // A point behind the camera also projects to some x and y, so the depth is checked before the
  // box is placed.
  ASSERT_GT(rim.z, 0);
  const hvtest::PixelRect aroundRim{static_cast<int>(rim.x) - 20, static_cast<int>(rim.y) - 12, 40, 24};
  EXPECT_GT(hvtest::countPixels(img, aroundRim, Orange), 4);
}
