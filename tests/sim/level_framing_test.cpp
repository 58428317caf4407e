// Every level of every shipped pack shows the whole basket: the board, the rim and the net, and
// the shooter from his feet to the ball in his hand, inside the gameplay camera's view on a tall phone, a wide one
// and a tablet, while a moving basket runs through its path. The lens widens on a tall screen
// only, so the wide screens keep the picture the levels were laid out with.
#include "scene_fixture.h"

#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/level_pack_loader.h"

#include "engine/physics/net_cloth.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/screen.h"

#include <cmath>

using namespace simtest;

namespace {

constexpr float kMargin = 0.02f;  // share of the screen kept clear at each edge

struct Screen {
  const char* name;
  int width, height;
};

// The points that outline the basket: the board's corners, the rim's outer edge and the net's
// bottom ring. (The stand behind may run off the edge.)
std::vector<Vec3> BasketOutline(const SideControlParts& parts) {
  std::vector<Vec3> out;
  const engine::Transform& board = parts.board->transform();
  const Vec3 half = 0.5f * parts.board->getComponent<engine::BoxCollider>()->size();
  for (int i = 0; i < 8; ++i)
    out.push_back(board.transformPoint(Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z)));
  const engine::Transform& ring = parts.ring->transform();
  const engine::NetCloth::Shape& net = parts.net->getComponent<engine::NetCloth>()->shape();
  const float rim = net.topRadius + 0.05f;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
    const Vec3 across = ring.right() * std::cos(a) + ring.forward() * std::sin(a);
    out.push_back(ring.position() + across * rim);
    out.push_back(ring.position() - ring.up() * net.length + across * net.bottomRadius);
  }
  return out;
}

}  // namespace

TEST(EveryLevel, ShowsTheWholeBasketAndTheBallOnTallAndWideScreens) {
  const LevelPackSet set = loadLevelPacks();
  ASSERT_TRUE(set.ok()) << set.error;
  const Screen screens[] = {{"portrait 720x1280", 720, 1280}, {"portrait 540x960", 540, 960},
                            {"tall portrait 1080x2340", 1080, 2340}, {"landscape 1280x720", 1280, 720},
                            {"tablet 1536x2048", 1536, 2048}};
  int levels = 0;
  for (const auto* list : {&set.first, &set.easy, &set.medium, &set.hard})
    for (const LevelPackData& pack : *list) {
      SceneFixture f;
      const SideControlParts& parts = f.load();
      auto* editor = f.world.createObject("TestPack")->addComponent<LevelEditor>();
      editor->_bisLevelEditMode = true;
      editor->_Levels = pack.levels;
      auto* cam = parts.userCamera->getComponent<engine::Camera>();
      for (size_t i = 0; i < pack.levels.size(); ++i, ++levels) {
        ASSERT_FALSE(editor->LoadNextLevel(static_cast<int>(i)));
        // A moving basket is looked at along its path: a few seconds of play, sampled.
        for (int sample = 0; sample < 8; ++sample) {
          f.run(0.5f);
          std::vector<Vec3> points = BasketOutline(parts);
          points.push_back(parts.player->transform().transformPoint(parts.ballLocalPos));  // the ball in hand
          points.push_back(parts.player->transform().position());                          // his feet
          for (const Screen& s : screens) {
            engine::screen::setSize(s.width, s.height);
            for (const Vec3& p : points) {
              const Vec3 v = cam->worldToViewportPoint(p);
              ASSERT_TRUE(v.z > 0 && v.x > kMargin && v.x < 1 - kMargin && v.y > kMargin && v.y < 1 - kMargin)
                  << pack.name << " level " << i << ", " << s.name << ": (" << p.x << ", " << p.y << ", " << p.z
                  << ") shows at (" << v.x << ", " << v.y << ") of the screen";
            }
          }
        }
      }
    }
  engine::screen::setSize(1280, 720);
  EXPECT_GE(levels, 1 + 9 * 9);
}

TEST(GameplayCamera, WidensOnTallScreensOnlyAndKeepsTheCentreOfThePicture) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* cam = parts.userCamera->getComponent<engine::Camera>();
  const float authored = cam->fieldOfView;
  ASSERT_GT(cam->minHorizontalFieldOfView, 0) << "the scene sets a floor on the view's width";
  struct Case {
    int width, height;
    bool widened;
  } cases[] = {{1280, 720, false}, {1024, 768, false}, {720, 1280, true}, {540, 960, true}, {1080, 2340, true}};
  for (const Case& c : cases) {
    engine::screen::setSize(c.width, c.height);
    const float vertical = cam->verticalFieldOfView();
    const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    const float across = 2 * engine::kRad2Deg * std::atan(std::tan(0.5f * vertical * engine::kDeg2Rad) * aspect);
    if (c.widened) {
      EXPECT_GT(vertical, authored) << c.width << "x" << c.height;
      EXPECT_NEAR(across, cam->minHorizontalFieldOfView, 0.01f) << c.width << "x" << c.height;
    } else {
      EXPECT_FLOAT_EQ(vertical, authored) << c.width << "x" << c.height;
    }
    // The camera's forward still lands mid-screen, and the projection agrees with the ray mapping.
    const engine::Transform& t = parts.userCamera->transform();
    const Vec3 ahead = cam->worldToViewportPoint(t.position() + t.forward() * 5.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    const Vec3 corner = t.position() + t.rotation() * Vec3(1, 1, 4);
    const engine::Vec4 clip = cam->viewProjectionMatrix() * engine::Vec4(corner, 1);
    const Vec3 v = cam->worldToViewportPoint(corner);
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f, v.x, 1e-4f) << c.width << "x" << c.height;
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f, v.y, 1e-4f) << c.width << "x" << c.height;
  }
  engine::screen::setSize(1280, 720);
}
