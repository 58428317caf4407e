// Levels applied on the real scene: the shooter, basket, hands and camera go where the record
// says; packs come first, easy, medium, hard, then medium and hard by turns through one shared
// index; a pack gives seven levels, never one twice and never its entry 0.
#include "scene_fixture.h"

#include "gameplay/levels/basket_handler.h"
#include "gameplay/levels/bb_level_manager.h"
#include "gameplay/levels/level_editor_swapper.h"
#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/level_play_links.h"
#include "gameplay/levels/level_prefabs.h"
#include "gameplay/levels/obstacle_handler.h"
#include "gameplay/levels/player_handler.h"

#include <algorithm>
#include <map>
#include <set>

using namespace simtest;

namespace {

// Sets just the place; the object type, movement and firing fields keep the defaults of
// ObstacleInfo.
ObstacleInfo StaticHand(const Vec3& at) {
  ObstacleInfo o;
  o._fDefaultPos = at;
  return o;
}

// The hands come by value and are moved into the level, so a caller that passes a named list keeps
// its own copy for later checks.
Level MakeLevel(int radius, int pos, const Vec3& cam, const Quat& camRot, std::vector<ObstacleInfo> hands = {},
                BasketInfo basket = {}) {
  Level l;
  l._PlayerInfo._iArcRadius = radius;
  l._PlayerInfo._iPosNumber = pos;
  l._BasketInfo = basket;
  l._liObstacleInfo = std::move(hands);
  l._liCamInfo._Postion = cam;
  l._liCamInfo._Rotation = camRot;
  return l;
}

// The order is that of findObjectsOfType, and the placement check below pairs the i-th object with
// the i-th hand of the record. The pointers are good until the next level clears the hands.
std::vector<engine::GameObject*> Obstacles(engine::World& w) {
  std::vector<engine::GameObject*> out;
  for (ObstacleHandler* h : w.findObjectsOfType<ObstacleHandler>()) out.push_back(&h->gameObject());
  return out;
}

struct ApplyCase {
  const char* name;
  int radius, pos;
  int storedRadius;  // after clamping into [3, 8]
  // Each position is 30 degrees further round from position 1 on the centre line: x = -r sin(30
  // (pos - 1)), z = -r cos(30 (pos - 1)). Radius 6 at position 2 gives (-3, 0, -5.196).
  Vec3 feet;         // where the shooter stands
  std::vector<Vec3> hands;
};

}  // namespace

class LevelApplication : public ::testing::TestWithParam<ApplyCase> {};

// Two levels are loaded in turn on one scene, so the checks cover both what the second level sets
// and what it must remove from the first.
TEST_P(LevelApplication, PutsShooterBasketHandsAndCameraWhereTheRecordSays) {
  const ApplyCase& c = GetParam();
  SceneFixture f;
  const SideControlParts& parts = f.load();
  engine::GameObject* packObject = f.world.createObject("TestPack");
  auto* pack = packObject->addComponent<LevelEditor>();
  pack->_bisLevelEditMode = true;  // levels by index
  // The prefab has to be registered before a level with hands loads, since the hands are made from
  // it.
  registerObstaclePrefab(f.world, ObstacleLook{});
  std::vector<ObstacleInfo> hands;
  for (const Vec3& h : c.hands) hands.push_back(StaticHand(h));
  const Vec3 cam(7, 4, -2);
  const Quat camRot = engine::quatFromEuler({8, 250, 0});
  BasketInfo basket;
  basket._eObjectType = geObjectType::Dynamic;
  basket._fDefaultPos = Vec3(0.4f, 0, 1.2f);
  basket._fSpeed = 1;
  // An earlier level's hand, which this level must clear away.
  pack->_Levels.push_back(MakeLevel(5, 1, Vec3(0), Quat(1, 0, 0, 0), {StaticHand(Vec3(0, 2, -2))}));
  pack->_Levels.push_back(MakeLevel(c.radius, c.pos, cam, camRot, hands, basket));
  // LoadNextLevel returns false when it has applied a level and true when the index names none.
  ASSERT_FALSE(pack->LoadNextLevel(0));
  f.run(0.1);
  ASSERT_EQ(Obstacles(f.world).size(), 1u);
  // The first level has already raised these counters, so the checks at the end compare against
  // this snapshot and not against zero.
  const CallLog before = f.calls;

  ASSERT_FALSE(pack->LoadNextLevel(1));
  f.run(0.1);
  // Shooter: on the arc round the goal, facing it, feet on the floor.
  PlayerHandler* player = PlayerHandler::_sinstance.get();
  // The record itself is clamped, not just the place worked out from it: a stored radius of 12
  // reads back as 8, and 0 reads back as 3.
  EXPECT_EQ(player->_PlayerInfo._iArcRadius, c.storedRadius) << c.name;
  const Vec3 at = parts.player->transform().position();
  EXPECT_NEAR(at.x, c.feet.x, 1e-3f) << c.name;
  EXPECT_NEAR(at.y, 0.0f, 1e-4f) << c.name;
  EXPECT_NEAR(at.z, c.feet.z, 1e-3f) << c.name;
  // The ring hangs above the floor, so the height is dropped before comparing with the shooter's
  // level facing. A dot product over 0.9999 allows an error of about 0.8 degrees.
  const Vec3 toGoal = glm::normalize(Vec3(parts.ringCentre.x - at.x, 0, parts.ringCentre.z - at.z));
  EXPECT_GT(glm::dot(parts.player->transform().forward(), toGoal), 0.9999f) << c.name;
  // Basket: it has the level's record (a copy).
  auto* mover = parts.basketPole->getComponent<BasketHandler>();
  EXPECT_EQ(mover->_BasketInfo._eObjectType, geObjectType::Dynamic);
  EXPECT_EQ(mover->_BasketInfo._fDefaultPos, Vec3(0.4f, 0, 1.2f));
  EXPECT_NEAR(parts.basketPole->transform().position().x, 0.4f, 1e-5f) << "a still curve leaves it at its place";
  // Hands: the earlier level's are gone, this level's stand at their places.
  const auto obstacles = Obstacles(f.world);
  // This has to stop the test on a mismatch, because the loop indexes c.hands by the number of
  // obstacles found.
  ASSERT_EQ(obstacles.size(), c.hands.size()) << c.name;
  for (size_t i = 0; i < obstacles.size(); ++i) {
    EXPECT_EQ(obstacles[i]->name(), "Obstacle");
    EXPECT_LT(glm::length(obstacles[i]->transform().position() - c.hands[i]), 1e-4f) << c.name << " hand " << i;
  }
  // Camera.
  EXPECT_LT(glm::length(parts.userCamera->transform().position() - cam), 1e-4f);
  EXPECT_LT(engine::angleBetween(parts.userCamera->transform().rotation(), camRot), 0.01f);
  // What the level asks of the other managers, once per level.
  EXPECT_EQ(f.calls.poleRestores, before.poleRestores + 1);
  EXPECT_EQ(f.calls.resetDots, before.resetDots + 1);
  EXPECT_EQ(f.calls.onStartGame, before.onStartGame + 1);
  EXPECT_EQ(f.calls.quickShot, before.quickShot + 1);
}

// The rows cover both sides of the centre line, a radius beyond each end of the allowed range, and
// levels with none, one or two hands. The rows without hands prove that the earlier level's hand
// goes even when nothing replaces it.
INSTANTIATE_TEST_SUITE_P(
    Records, LevelApplication,
    ::testing::Values(ApplyCase{"radius_8_on_the_centre_line", 8, 1, 8, Vec3(0, 0, -8), {}},
                      ApplyCase{"position_2_is_30_degrees_round", 6, 2, 6, Vec3(-3.0f, 0, -5.19615f), {Vec3(-1, 3, -3)}},
                      ApplyCase{"position_0_the_other_way", 6, 0, 6, Vec3(3.0f, 0, -5.19615f), {}},
                      ApplyCase{"too_far_is_clamped", 12, 3, 8, Vec3(-6.9282f, 0, -4.0f), {}},
                      ApplyCase{"too_near_is_clamped", 0, 1, 3, Vec3(0, 0, -3), {Vec3(0, 3, -1.5f), Vec3(1, 2.5f, -2)}}),
    [](const ::testing::TestParamInfo<ApplyCase>& p) { return std::string(p.param.name); });

// The list has one entry, so 1 is the first index past the end, 7 is far past it and -1 lies
// before it. The start counter staying at 0 shows that a refused load has no side effect, and the
// last load shows that the refusals leave the editor usable.
TEST(LevelApplication, AnIndexPastTheListAppliesNothing) {
  SceneFixture f;
  f.load();
  auto* pack = f.world.createObject("TestPack")->addComponent<LevelEditor>();
  pack->_bisLevelEditMode = true;
  pack->_Levels.push_back(MakeLevel(5, 1, Vec3(1), Quat(1, 0, 0, 0)));
  EXPECT_TRUE(pack->LoadNextLevel(1));
  EXPECT_TRUE(pack->LoadNextLevel(7));
  EXPECT_TRUE(pack->LoadNextLevel(-1));
  EXPECT_EQ(f.calls.onStartGame, 0);
  EXPECT_FALSE(pack->LoadNextLevel(0));
  EXPECT_EQ(f.calls.onStartGame, 1);
}

namespace {

// Packs whose levels tell themselves apart: level i of pack p has its camera at (p, i, 0).
LevelPackSet NumberedPacks(int perList, int levels) {
  LevelPackSet set;
  // The id runs on across the lists, since the lambda holds it by reference. With three packs per
  // list, first is 0, easy 1 to 3, medium 4 to 6 and hard 7 to 9.
  int id = 0;
  auto make = [&](std::vector<LevelPackData>& list, const std::string& prefix, int count) {
    for (int p = 0; p < count; ++p, ++id) {
      LevelPackData pack;
      pack.name = prefix + std::to_string(p + 1);
      // The radius cycles through 4 to 7 and the position through 0 to 2, so clamping to [3, 8]
      // never changes these records.
      for (int i = 0; i < levels; ++i)
        pack.levels.push_back(MakeLevel(4 + i % 4, i % 3, Vec3(static_cast<float>(id), static_cast<float>(i), 0),
                                        Quat(1, 0, 0, 0)));
      list.push_back(std::move(pack));
    }
  };
  // The order of these calls fixes the pack ids that the tests below expect; swapping two of them
  // would change the expected numbers.
  make(set.first, "TFirst_", 1);
  make(set.easy, "TEasy_", perList);
  make(set.medium, "TMedium_", perList);
  make(set.hard, "THard_", perList);
  return set;
}

// Needs a loaded scene, because it writes to the live LevelHandler, and at least one first pack.
// The handler picks packs by name, so the names put in its lists must be the ones just registered;
// clearing the lists drops the names the scene came with.
void UsePacks(engine::World& w, const LevelPackSet& set) {
  registerLevelPackPrefabs(w, set);
  LevelHandler* h = LevelHandler::_instance.get();
  h->_GoFirstLevels = set.first[0].name;
  h->_GoEasyLevels.clear();
  h->_GoMediumLevels.clear();
  h->_GoHardLevels.clear();
  for (const auto& p : set.easy) h->_GoEasyLevels.push_back(p.name);
  for (const auto& p : set.medium) h->_GoMediumLevels.push_back(p.name);
  for (const auto& p : set.hard) h->_GoHardLevels.push_back(p.name);
}

// What a goal does to the levels (through the hook the ball handler uses).
void Goal(LevelPlayLinks& links) {
  links.RestartLevel();
  links.LoadNextLevel();
}

}  // namespace

TEST(LevelPacks, ComeFirstEasyMediumHardThenMediumAndHardThroughOneIndex) {
  SceneFixture f;
  f.load();
  UsePacks(f.world, NumberedPacks(3, 10));
  LevelHandler* h = LevelHandler::_instance.get();
  // Packs are loaded back to back with no goals between. After the first pack the shared index
  // goes 0, 1, 2, 0, 1, 2, 0 whichever list is next, which gives easy 1, medium 2, hard 3, medium
  // 1, hard 2, medium 3, hard 1.
  for (int i = 0; i < 8; ++i) h->LoadLevels();
  EXPECT_EQ(h->PacksLoaded(), (std::vector<std::string>{"TFirst_1", "TEasy_1", "TMedium_2", "THard_3", "TMedium_1",
                                                        "THard_2", "TMedium_3", "THard_1"}));
  EXPECT_EQ(f.calls.tutorialPages, 1) << "the tutorial overlay comes with the first pack only";
  EXPECT_EQ(f.calls.onStartGame, 1) << "only the first load applies a level itself";
  // Gives the world a moment to finish replacing the packs before the live instances are counted.
  f.run(0.05);
  EXPECT_EQ(f.world.findObjectsOfType<LevelEditor>().size(), 1u) << "one pack instance at a time";
}

TEST(LevelPacks, TwoPacksPerListShareTheIndex) {
  SceneFixture f;
  f.load();
  UsePacks(f.world, NumberedPacks(2, 10));
  LevelHandler* h = LevelHandler::_instance.get();
  // With two packs per list the index wraps sooner: easy takes 0, medium 1, and hard is back at 0,
  // hence THard_1.
  for (int i = 0; i < 4; ++i) h->LoadLevels();
  EXPECT_EQ(h->PacksLoaded(), (std::vector<std::string>{"TFirst_1", "TEasy_1", "TMedium_2", "THard_1"}));
}

TEST(LevelPacks, EveryPackGivesSevenLevelsNeverOneTwiceNorItsEntryZero) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  UsePacks(f.world, NumberedPacks(3, 10));
  LevelHandler* h = LevelHandler::_instance.get();
  auto* links = parts.levelEditorObject->getComponent<LevelPlayLinks>();
  // The camera's place names the level: pack id along x, entry along y.
  auto applied = [&] { return parts.userCamera->transform().position(); };
  h->LoadLevels();
  // The first load has applied a level by itself, so the record starts with that one and the goals
  // add the rest.
  std::vector<Vec3> seen{applied()};
  // 34 goals and the level already in force make 35 levels, which is five packs of seven.
  for (int goal = 0; goal < 7 * 5 - 1; ++goal) {
    Goal(*links);
    f.run(0.02);
    seen.push_back(applied());
  }
  std::map<int, std::vector<int>> byPack;
  // The map groups entries by pack but sorts them by id, so the order of play is checked on seen
  // and not on the map.
  for (const Vec3& v : seen) byPack[static_cast<int>(v.x)].push_back(static_cast<int>(v.y));
  // first (id 0), Easy_1 (1), Medium_2 (5), Hard_3 (9), Medium_1 (4): seven levels each, in that order.
  const std::vector<int> order{0, 1, 5, 9, 4};
  ASSERT_EQ(byPack.size(), order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    // Pack k owns the slots from 7k to 7k + 6: for k = 2, slots 14 to 20 must all show id 5.
    for (size_t i = 0; i < 7; ++i)
      EXPECT_EQ(static_cast<int>(seen[k * 7 + i].x), order[k]) << "level " << k * 7 + i;
    const std::vector<int>& levels = byPack[order[k]];
    EXPECT_EQ(levels.size(), 7u);
    // A set drops repeats, so equal sizes mean that the seven entries all differ. The draw order
    // within a pack is left open.
    EXPECT_EQ(std::set<int>(levels.begin(), levels.end()).size(), levels.size()) << "a level came twice";
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 0), 0) << "entry 0 is never played";
  }
  EXPECT_EQ(links->CurrentPack(), "medium");
  // One start per level seen: a level applied and then at once replaced by another would push the
  // counter above 35.
  EXPECT_EQ(f.calls.onStartGame, static_cast<int>(seen.size()));
}

TEST(LevelPacks, APackThatRunsDryHandsOverAtOnce) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  // One pack per list gives first the id 0 and easy the id 1, which are the camera x values
  // checked below. Three levels leave two to play once entry 0 is dropped, well short of the usual
  // seven.
  UsePacks(f.world, NumberedPacks(1, 3));
  LevelHandler* h = LevelHandler::_instance.get();
  auto* links = parts.levelEditorObject->getComponent<LevelPlayLinks>();
  h->LoadLevels();  // first pack: entry 0 dropped, one of the two others played
  EXPECT_EQ(h->PacksLoaded().size(), 1u);
  Goal(*links);  // the last level left: it is played and the easy pack comes in
  EXPECT_EQ(h->PacksLoaded().size(), 2u);
  // The easy pack is already loaded at this point, yet the camera must still show x = 0: bringing
  // in a pack must not apply a level over the one just chosen.
  EXPECT_EQ(static_cast<int>(parts.userCamera->transform().position().x), 0) << "the level in force is the first pack's";
  Goal(*links);
  EXPECT_EQ(static_cast<int>(parts.userCamera->transform().position().x), 1) << "the next goal draws from the new pack";
}

TEST(LevelPacks, TheShippedPacksPlayThroughFromTheScene) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  LevelHandler* h = LevelHandler::_instance.get();
  auto* links = parts.levelEditorObject->getComponent<LevelPlayLinks>();
  h->LoadLevels();
  std::vector<std::string> kinds{links->CurrentPack()};
  // 41 goals after the first load make 42 levels, or six packs of seven.
  for (int goal = 0; goal < 7 * 6 - 1; ++goal) {
    Goal(*links);
    f.run(0.05);
    // A kind is noted only when it changes, so seven levels of one pack leave a single entry. The
    // two returns to medium and hard still show up, since another kind lies between.
    if (links->CurrentPack() != kinds.back()) kinds.push_back(links->CurrentPack());
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"first", "easy", "medium", "hard", "medium", "hard"}));
}

TEST(LevelAuthoring, FlagsLoadStepCaptureAndSwapLevels) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  engine::GameObject* packObject = f.world.createObject("TestPack");
  auto* pack = packObject->addComponent<LevelEditor>();
  auto* swapper = packObject->addComponent<LevelEditorSwapper>();
  pack->_bisLevelEditMode = true;
  // Radii 4, 5, 6 and camera x 0, 1, 2 tell the three levels apart in the checks below.
  for (int i = 0; i < 3; ++i) pack->_Levels.push_back(MakeLevel(4 + i, 1, Vec3(static_cast<float>(i), 5, 0), Quat(1, 0, 0, 0)));
  pack->_iCurrentLevel = 0;
  pack->_bNextLevel = true;
  // Setting a flag does nothing by itself; the component acts on it in the world's next step, so a
  // step follows each request.
  f.world.step(0.02f);
  EXPECT_EQ(pack->_iCurrentLevel, 1);
  EXPECT_FALSE(pack->_bNextLevel) << "a flag clears itself";
  pack->_bLoadCurrentLevel = true;
  f.world.step(0.02f);
  // Radius 5 and camera x 1 belong to entry 1, the level that the previous flag stepped to.
  EXPECT_EQ(PlayerHandler::_sinstance->_PlayerInfo._iArcRadius, 5);
  EXPECT_NEAR(parts.userCamera->transform().position().x, 1.0f, 1e-5f);
  // Capture: the shooter and camera as they stand now go into the current level.
  PlayerHandler::_sinstance->_PlayerInfo._iPosNumber = 2;
  parts.userCamera->transform().setPosition(Vec3(9, 9, 9));
  // The live shooter and camera were changed above while the stored record was not, so finding the
  // new values in _Levels[1] proves that they were captured.
  pack->_bSaveLevel = true;
  f.world.step(0.02f);
  EXPECT_EQ(pack->_Levels[1]._PlayerInfo._iPosNumber, 2);
  EXPECT_EQ(pack->_Levels[1]._liCamInfo._Postion, Vec3(9, 9, 9));
  // Swap and delete.
  swapper->_iLevelToSwap = 0;
  swapper->_iLevelToBeSwapped = 2;
  // Entries 0 and 2 trade places, which turns the radii 4, 5, 6 into 6, 5, 4.
  swapper->_bSwapLevels = true;
  f.world.step(0.02f);
  EXPECT_EQ(pack->_Levels[0]._PlayerInfo._iArcRadius, 6);
  EXPECT_EQ(pack->_Levels[2]._PlayerInfo._iArcRadius, 4);
  swapper->_iLevelToDelete = 1;
  // Removing the middle entry closes the gap: radii 6, 5, 4 become 6, 4, so the level that was at
  // index 2 is now at 1.
  swapper->_bDeleteLevel = true;
  f.world.step(0.02f);
  ASSERT_EQ(pack->_Levels.size(), 2u);
  EXPECT_EQ(pack->_Levels[1]._PlayerInfo._iArcRadius, 4);
  swapper->_iLevelToDelete = 7;  // out of range: nothing happens
  swapper->_bDeleteLevel = true;
  f.world.step(0.02f);
  EXPECT_EQ(pack->_Levels.size(), 2u);
}

TEST(ArcPositions, NeverTheSameSpotTwiceRunning) {
  SceneFixture f;
  f.load();
  auto* arcs = f.world.createObject("Arcs")->addComponent<BBLevelManager>();
  EXPECT_EQ(arcs->GetPlayerNewPos(), Vec3(0)) << "an empty list keeps the current spot";
  arcs->mListV3ControllerPos = {Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(4, 0, 0)};
  Vec3 last = arcs->GetPlayerNewPos();
  // A free draw among four spots would repeat a quarter of the time, so its chance of passing 40
  // draws is 0.75 to the power 40, about one in 100,000.
  for (int i = 0; i < 40; ++i) {
    const Vec3 next = arcs->GetPlayerNewPos();
    EXPECT_NE(next, last);
    last = next;
  }
  // Takes out the spot drawn last, so that value must be gone from the list while the other three
  // stay.
  arcs->RemoveCurrentPosAfterLevel();
  EXPECT_EQ(arcs->mListV3ControllerPos.size(), 3u);
  EXPECT_EQ(std::count(arcs->mListV3ControllerPos.begin(), arcs->mListV3ControllerPos.end(), last), 0);
  // With a single spot there is no other to choose, and the draw must still return it.
  arcs->mListV3ControllerPos = {Vec3(7, 0, 0)};
  EXPECT_EQ(arcs->GetPlayerNewPos(), Vec3(7, 0, 0));
  arcs->_iStartRadius = 5;
  // Init makes the starting radius the current one, so _iStartRadius has to be set before the
  // call.
  arcs->Init();
  EXPECT_EQ(arcs->_iCurrentRadius, 5);
}
