// The shop in the real game scene: its counts come from the scene data, a first start owns every
// item, and choosing a ball or a shooter re-skins the models of the menu and of play at once.
#include "screens/ball_selection.h"
#include "screens/player_selection.h"
#include "screens/screens_area.h"

#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/pref_keys.h"
#include "gameplay/scene/scene_config.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/object_collection.h"
#include "gameplay/shot/shot_scene.h"
#include "gameplay/tutorial/tutorial_scene.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/ui/model_view.h"
#include "engine/ui/ui_query.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Runs the shop in the scene that the game itself registers and loads, with no recording hooks, so
// clicks reach the real managers, store and models. SetUp registers the areas, loads the scene and
// lets it run for three seconds; the tests then walk from the menu into the shop by button names
// and compare materials and textures by identity. Contributors and the game state are global, so
// both are cleared before and after a test. Screens are looked up again after a transition, since
// leaving one destroys it.
class ShopScene : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEchoToStderr(false);
    clearSideControlContributors();
    registerShotArea();
    registerHudArea();
    AddCosmeticsToSideControl();
    AddTutorialToSideControl();
    std::string error;
    // The areas register before the scene itself, and loading comes last, so that the scene is
    // built with all their contributions.
    ASSERT_TRUE(registerScreensArea(world, error)) << error;
    registerSideControlScene(world);
    world.input().setScreenSize(720, 1280);
    // A static value that outlives the world; 0 makes every test start from the menu however the
    // last one ended.
    BBGameManager::_siGameState = 0;
    world.loadSceneNow(kSideControlScene);
    // A scene that could not be built leaves its message here, so the test stops with the cause
    // instead of failing later on null pointers.
    ASSERT_EQ(lastSideControlError(), "");
    Seconds(3);
  }
  void TearDown() override {
    clearSideControlContributors();
    BBGameManager::_siGameState = 0;
  }
  // The product is cut down to whole frames, so 1.5 gives 90 steps and anything under a sixtieth
  // of a second gives none.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) world.step(1.0f / 60);
  }
  // Waits 1.5 s after the click, so that a page change or a carousel move is over before the next
  // button is looked up. The ASSERT ends this helper only.
  void Click(const std::string& name) {
    std::string error;
    ASSERT_TRUE(clickByName(world, name, error)) << error;
    Seconds(1.5);
  }
  ScreenManager* Sub() { return GUIHandler::_sinstance->_SubScreenManager.get(); }

  World world;
  // Built on the world and declared after it, so it is destroyed first.
  PhysicsWorld physics{world};
};

TEST_F(ShopScene, CountsComeFromTheSceneDataAndTheFirstStartOwnsEveryItem) {
  const SideControlConfig config = loadSideControlConfig();
  ASSERT_TRUE(config.ok()) << config.error;
  DataHandler* data = DataHandler::_instance.get();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->_iBallsCount, config.play.ballCount);
  EXPECT_EQ(data->_iPlayercount, static_cast<int>(config.play.shooterLooks.size()));
  Prefs& prefs = world.prefs();
  // Starts at 1: the item marks of a first start leave out number 0, which the shop marks when it
  // opens.
  for (int n = 1; n < data->_iBallsCount; ++n) EXPECT_EQ(prefs.getInt(PrefKeys::BallOwned(n)), 1) << n;
  for (int n = 1; n < data->_iPlayercount; ++n) EXPECT_EQ(prefs.getInt(PrefKeys::PlayerOwned(n)), 1) << n;
  EXPECT_EQ(prefs.getInt(PrefKeys::Coins), 500);
}

TEST_F(ShopScene, ChoosingBallThreeAndShooterTwoReskinsTheMenuAndPlayAtOnce) {
  ObjectCollection* oc = ObjectCollection::instance.get();
  ASSERT_NE(oc, nullptr);
  const SideControlParts& parts = lastSideControlParts();
  // Guards the indexes used further down: texture 3 needs at least four entries and material 2 at
  // least three.
  ASSERT_GE(oc->_BallTextures.size(), 4u);
  ASSERT_GE(oc->_ListPlayerMaterial.size(), 3u);

  Click("Store");
  Click("Balls");
  auto* balls = BallSelection::_instance.get();
  ASSERT_NE(balls, nullptr);
  // While the ball page is open the collection points at it; the check after "Back" shows that the
  // link is cleared again when the page goes.
  EXPECT_EQ(oc->_BallSelectionScript.get(), balls);
  // The carousel opens on ball 0, the one in use on a first start, so three steps reach ball 3.
  for (int i = 0; i < 3; ++i) Click("Next");
  EXPECT_EQ(balls->_iPlayerIndex, 3);
  // The ball is already owned, so "Buy" chooses it and writes its number.
  Click("Buy");
  EXPECT_EQ(world.prefs().getInt(PrefKeys::BallNumb), 3);
  const TexturePtr& skin = oc->_BallTextures[3];
  ASSERT_TRUE(oc->_MaBasketBall);
  // Compares texture pointers, so an equal-looking copy would fail. The balls of play share one
  // material, so changing its texture re-skins them together.
  EXPECT_EQ(oc->_MaBasketBall->mainTexture, skin) << "the balls of play";
  ASSERT_TRUE(parts.handBall);
  EXPECT_EQ(parts.handBall->getComponent<MeshRenderer>()->drawMaterial()->mainTexture, skin) << "the menu's shooter's ball";

  Click("Back");
  EXPECT_EQ(oc->_BallSelectionScript.get(), nullptr);
  Click("Player");
  auto* players = PlayerSelection::_instance.get();
  ASSERT_NE(players, nullptr);
  for (int i = 0; i < 2; ++i) Click("Next");
  Click("Buy");
  // The shooter's number is stored under two keys, and both must agree after a choice.
  EXPECT_EQ(world.prefs().getInt(PrefKeys::PlayerNumb), 2);
  EXPECT_EQ(world.prefs().getInt(PrefKeys::PlayerNumber), 2);
  GameObject* model = parts.player ? parts.player->findDescendant("PlayerModel") : nullptr;
  ASSERT_NE(model, nullptr);
  // The menu keeps the shooter hidden; play shows him, in the look chosen.
  model->setActive(true);
  Seconds(0.1);
  GameObject* body = model->findDescendant("Body");
  ASSERT_NE(body, nullptr);
  // Body and hair take different materials out of the same look, so both are checked against entry
  // 2.
  EXPECT_EQ(body->getComponent<MeshRenderer>()->sharedMaterial(), oc->_ListPlayerMaterial[2]._Player);
  GameObject* hair = model->findDescendant("Hair");
  ASSERT_NE(hair, nullptr);
  EXPECT_EQ(hair->getComponent<MeshRenderer>()->sharedMaterial(), oc->_ListPlayerMaterial[2]._hairBoots);

  // The shop's own models wear their page's look, not the selection.
  GameObject* page0 = players->gameObject().findChild("Carousel/Pages/Page0/Card/View");
  ASSERT_NE(page0, nullptr);
  auto* view = page0->getComponent<ModelView>();
  ASSERT_NE(view, nullptr);
  GameObject* shownBody = view->find("Body");
  ASSERT_NE(shownBody, nullptr);
  EXPECT_EQ(shownBody->getComponent<MeshRenderer>()->sharedMaterial(), oc->_ListPlayerMaterial[0]._Player);
  // The model view's layer keeps the shop's copies apart from the models of the scene.
  EXPECT_EQ(shownBody->layer, kModelViewLayer);

  // Back twice: the shooter shop, then the shop, and the menu is back.
  world.input().pushKey(Key::Back);
  Seconds(1.5);
  world.input().pushKey(Key::Back);
  Seconds(1.5);
  EXPECT_EQ(Sub()->GetGUIItemManagerWithName("ShopPage"), nullptr);
  EXPECT_NE(GUIHandler::_sinstance->_MainScreenManager->GetGUIItemManagerWithName("MainMenu_Android"), nullptr);
}


TEST_F(ShopScene, CurrentSelectionShowsTheBallAndShooterInUseAndFollowsAChange) {
  ObjectCollection* oc = ObjectCollection::instance.get();
  ASSERT_NE(oc, nullptr);
  ASSERT_GE(oc->_BallTextures.size(), 4u);
  ASSERT_GE(oc->_ListPlayerMaterial.size(), 3u);
  Click("Store");
  Click("Balls");
  for (int i = 0; i < 3; ++i) Click("Next");
  Click("Buy");
  ASSERT_EQ(world.prefs().getInt(PrefKeys::BallNumb), 3);
  Click("Back");

  // What the screen's model views show: the ball's skin and the shooter's body material.
  auto shown = [&](const char* viewPath, const char* part) -> GameObject* {
    GUIItemsManager* screen = Sub()->GetGUIItemManagerWithName("CurrentSelection");
    if (!screen) return nullptr;
    GameObject* at = screen->gameObject().findChild(viewPath);
    auto* view = at ? at->getComponent<ModelView>() : nullptr;
    return view ? view->find(part) : nullptr;
  };
  // The shop left for the menu; the selection screen opens with what is in use.
  world.input().pushKey(Key::Back);
  Seconds(1.5);
  ASSERT_EQ(Sub()->GetGUIItemManagerWithName("ShopPage"), nullptr);
  Sub()->LoadGUIItemManager("CurrentSelection");
  Seconds(1.5);
  // The first round checks the opening state with shooter 0; the second changes to 2 and checks
  // that the screen follows. Ball 3 was chosen before the loop and must be shown in both.
  for (int shooter : {0, 2}) {
    SCOPED_TRACE(shooter);
    if (shooter == 2) {
      // Change: the shooter shop, shooter 2 chosen, and back to the selection screen.
      Click("Player_Change");
      auto* players = PlayerSelection::_instance.get();
      ASSERT_NE(players, nullptr);
      // The shooter shop opens on shooter 0, the one in use, so two steps reach shooter 2.
      Click("Next");
      Click("Next");
      Click("Buy");
      ASSERT_EQ(world.prefs().getInt(PrefKeys::PlayerNumber), 2);
      // The shop was opened from the selection screen, so "Back" leads there and not to the shop's
      // entry page.
      Click("Back");
    }
    GameObject* body = shown("Card/Shooter/ShooterView", "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getComponent<MeshRenderer>()->sharedMaterial(), oc->_ListPlayerMaterial[static_cast<size_t>(shooter)]._Player);
    EXPECT_EQ(body->layer, kModelViewLayer);
    GameObject* model = shown("Card/Shooter/ShooterView", "Shooter");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->getComponent<Animation>(), nullptr);
    // The selection screen keeps the shooter in his resting clip, also after a change.
    EXPECT_EQ(model->getComponent<Animation>()->currentClip(), "Idle");
    GameObject* ball = shown("Card/BallChoice/BallChoiceView", "Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getComponent<MeshRenderer>()->drawMaterial()->mainTexture, oc->_BallTextures[3]);
  }
}

}  // namespace
