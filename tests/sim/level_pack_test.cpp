// The shipped level packs: they load, hold enough varied levels, cover every basket and hand
// motion; a malformed pack names the file and the field and gives no packs at all.
#include "scene_fixture.h"

#include "gameplay/levels/level_pack_loader.h"

#include <set>

using namespace simtest;

// The sets and flags gather over the four lists and are judged after the loops, so a movement or
// hand kind may come from whichever pack has it; the level count and the spread of spots are
// judged pack by pack.
TEST(ShippedPacks, LoadWithEnoughVariedLevels) {
  const LevelPackSet set = loadLevelPacks();
  ASSERT_TRUE(set.ok()) << set.error;
  ASSERT_EQ(set.first.size(), 1u);
  EXPECT_GE(set.easy.size(), 3u);
  EXPECT_GE(set.medium.size(), 3u);
  EXPECT_GE(set.hard.size(), 3u);
  std::set<geObjectMovementType> basketMoves, handMoves;
  bool staticHand = false, firingHand = false, staticBasket = false;
  for (const auto* list : {&set.first, &set.easy, &set.medium, &set.hard})
    for (const LevelPackData& pack : *list) {
      // A pack supplies seven levels and never plays its entry 0: it needs eight and more.
      EXPECT_GE(pack.levels.size(), 9u) << pack.name;
      // Equal pairs of radius and position collapse in the set, so its size counts distinct
      // standing places: nine levels that use just (5, 1) and (6, 2) give 2 and miss the floor of
      // 3.
      std::set<std::pair<int, int>> spots;
      for (const Level& l : pack.levels) {
        spots.insert({l._PlayerInfo._iArcRadius, l._PlayerInfo._iPosNumber});
        if (l._BasketInfo._eObjectType == geObjectType::Dynamic)
          basketMoves.insert(l._BasketInfo._eObjectMovementType);
        else
          staticBasket = true;
        // The three tests are independent, not a chain: a dynamic hand with the firing flag counts
        // both in handMoves and in firingHand.
        for (const ObstacleInfo& o : l._liObstacleInfo) {
          if (o._eObjectType == geObjectType::Static) staticHand = true;
          if (o._eObjectType == geObjectType::Dynamic) handMoves.insert(o._eObjectMovementType);
          if (o._BoIsFiringObstacle) firingHand = true;
        }
      }
      if (list != &set.first) {
        EXPECT_GE(spots.size(), 3u) << pack.name << ": spots should vary";
      }
    }
  EXPECT_TRUE(staticBasket);
  EXPECT_TRUE(staticHand);
  EXPECT_TRUE(firingHand);
  // A set's count is 0 or 1, so 1u means the movement was seen at least once. Firing is left out
  // of this list because it is asked of hands alone, below.
  for (auto m : {geObjectMovementType::Horizontal, geObjectMovementType::Vertical, geObjectMovementType::Forward,
                 geObjectMovementType::LeftRotation, geObjectMovementType::RightRotaiton}) {
    EXPECT_EQ(basketMoves.count(m), 1u) << "basket movement " << static_cast<int>(m);
    EXPECT_EQ(handMoves.count(m), 1u) << "hand movement " << static_cast<int>(m);
  }
  EXPECT_EQ(handMoves.count(geObjectMovementType::Firing), 1u);
}

TEST(ShippedPacks, CurvesAreSharedByCopiesOfARecord) {
  const LevelPackSet set = loadLevelPacks();
  ASSERT_TRUE(set.ok());
  for (const Level& l : set.medium.front().levels)
    if (l._BasketInfo._Curve) {
      // Comparing raw pointers proves that the copy holds the same curve object and not an equal
      // one.
      const BasketInfo copy(&l._BasketInfo);
      EXPECT_EQ(copy._Curve.get(), l._BasketInfo._Curve.get());
      EXPECT_EQ(copy._fDifference, l._BasketInfo._fDifference);
      // One moving basket is enough. Without one the loop runs out and reaches FAIL, so the test
      // can't pass by checking nothing.
      return;
    }
  FAIL() << "no moving basket in the first medium pack";
}

namespace {
// One text edit to a good file: from is replaced by to, and field is the text that the error must
// contain. The name becomes the test's suffix, so it has to be unique and made of letters, digits
// and underscores.
struct BadPack {
  const char* name;
  const char* from;
  const char* to;
  const char* field;
};
}  // namespace

// A load is reused only while the file's bytes stay the same: an edited file is read anew.
TEST(LevelPackFile, AFileEditedBetweenTwoLoadsIsReadAnew) {
  ContentCopy content;
  const std::string file = content.path("levels/hard.json");
  // The same path is loaded three times below, so a result remembered by path alone would give
  // stale packs on the second and third loads.
  const LevelPackLoad first = loadLevelPackFile(file);
  ASSERT_TRUE(first.ok()) << first.error;
  ASSERT_EQ(first.packs.front().name, "Hard_1");
  ASSERT_TRUE(content.edit("levels/hard.json", "\"name\": \"Hard_1\"", "\"name\": \"Hard_1 renamed\""));
  const LevelPackLoad edited = loadLevelPackFile(file);
  ASSERT_TRUE(edited.ok()) << edited.error;
  EXPECT_EQ(edited.packs.front().name, "Hard_1 renamed");
  // A radius such as 6 becomes -6, which is still valid JSON, so the refusal comes from the
  // loader's check of the value. It also shows that the earlier good loads don't hide a file that
  // has since gone bad.
  ASSERT_TRUE(content.edit("levels/hard.json", "\"_iArcRadius\": ", "\"_iArcRadius\": -"));
  EXPECT_FALSE(loadLevelPackFile(file).ok());
}

class MalformedPack : public ::testing::TestWithParam<BadPack> {};

TEST_P(MalformedPack, NamesTheFileAndTheFieldAndGivesNoPacks) {
  const BadPack& bad = GetParam();
  ContentCopy content;
  // The edit must succeed before anything loads: if the shipped text no longer holds the pattern,
  // the test stops here instead of checking an unspoiled file.
  ASSERT_TRUE(content.edit("levels/hard.json", bad.from, bad.to)) << bad.from;
  const LevelPackLoad load = loadLevelPackFile(content.path("levels/hard.json"));
  EXPECT_FALSE(load.ok());
  EXPECT_TRUE(load.packs.empty());
  EXPECT_NE(load.error.find("levels/hard.json"), std::string::npos) << load.error;
  EXPECT_NE(load.error.find(bad.field), std::string::npos) << load.error;
  // The whole set refuses too, and so does the scene.
  const LevelPackSet set = loadLevelPacks();
  EXPECT_FALSE(set.ok());
  EXPECT_TRUE(set.first.empty() && set.easy.empty() && set.medium.empty() && set.hard.empty());
  SceneFixture f;
  // The scene is loaded directly, not through the fixture's load(), because here it is expected to
  // fail: it reports the same field and leaves the world with no objects.
  f.world.loadSceneNow(kSideControlScene);
  EXPECT_NE(lastSideControlError().find(bad.field), std::string::npos) << lastSideControlError();
  EXPECT_EQ(f.world.objectCount(), 0u);
}

// The patterns must match the file's text down to spaces and line breaks. In the curve row the
// first key's time goes from 0 to 5, and the error names keys[1], the key that now comes too
// early. In no_levels an empty list takes the key and the real one moves under "old". Broken JSON
// has no field to blame, so the error says (document).
INSTANTIATE_TEST_SUITE_P(
    Fields, MalformedPack,
    ::testing::Values(
        BadPack{"unknown_movement", "\"_eObjectMovementType\": \"Vertical\"", "\"_eObjectMovementType\": \"Sideways\"",
                "_BasketInfo._eObjectMovementType"},
        BadPack{"bad_object_type", "\"_eObjectType\": \"Dynamic\"", "\"_eObjectType\": 1", "_eObjectType"},
        BadPack{"radius_not_a_number", "\"_iArcRadius\": 6", "\"_iArcRadius\": \"six\"", "packs[0].levels[0]._PlayerInfo._iArcRadius"},
        BadPack{"missing_camera", "\"_liCamInfo\"", "\"_liCamera\"", "packs[0].levels[0]._liCamInfo"},
        BadPack{"short_rotation", "\"_Rotation\": [", "\"_Rotation\": [0, ", "_liCamInfo._Rotation"},
        BadPack{"curve_keys_backwards", "\"keys\": [\n        [\n         0,", "\"keys\": [\n        [\n         5,",
                "_Curve.keys[1]"},
        BadPack{"no_levels", "\"levels\": [", "\"levels\": [], \"old\": [", "packs[0].levels"},
        BadPack{"broken_json", "\"packs\"", "packs", "(document)"}),
    [](const ::testing::TestParamInfo<BadPack>& p) { return std::string(p.param.name); });
