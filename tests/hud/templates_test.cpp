// The play screens' templates: each loads, builds in portrait and in landscape, enters into its
// post-entry looks on screen, gives its class every field the code reads, has the items the code
// names by object name, and leaves again through its exit.
#include "hud_fixture.h"

#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/hud/score_particle_manager.h"
#include "gameplay/hud/tap_to_play.h"

#include "gui/gui_animator.h"
#include "gui/gui_items_manager.h"

#include "engine/ui/ui_query.h"

#include <string>
#include <vector>

namespace {

using hudtest::HudWorld;

// Builds the play screens from their templates and checks what comes out: resting positions,
// filled fields, items found by object name and a complete exit. Open, ExpectEntered and Leave
// form one cycle, which the first test runs for every screen in both orientations. The remaining
// tests open single screens and inspect the fields of their classes. The table below pairs a
// screen size with the look in which the elements must rest after entering at that size.
struct Orientation {
  const char* name;
  int width, height;
  eAnimatedStateType entered;
};
const Orientation kOrientations[] = {{"portrait", 720, 1280, eAnimatedStateType::PTPostEnter},
                                     {"landscape", 1280, 720, eAnimatedStateType::LSPostEnter}};

// Registers the play templates without a stub for Pause, as no test here pauses the game.
class TemplatesTest : public HudWorld {
 protected:
  void SetUp() override {
    HudWorld::SetUp();
    for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
      std::string error;
      ASSERT_TRUE(hub->Manager(t.manager)->AddTemplate(t.file, error)) << error;
    }
  }
  // Steps until the screen has started and stopped animating. Both conditions are needed, because
  // a screen that has not started may not report an animation yet. After 200 frames it is returned
  // even if still moving, so callers that depend on the resting state check IsAnimating; null
  // means that nothing of that name was loaded.
  GUIItemsManager* Open(eScreenManager m, const std::string& name) {
    hub->Manager(m)->LoadGUIItemManager(name);
    GUIItemsManager* s = hub->Manager(m)->GetGUIItemManagerWithName(name);
    for (int i = 0; i < 200 && s && (!s->started() || s->IsAnimating()); ++i) Step();
    return s;
  }
  // Every animated element below the screen stands in its post-entry look and inside the screen.
  void ExpectEntered(GUIItemsManager& screen, eAnimatedStateType look) {
    std::vector<GUIAnimator*> animators;
    screen.gameObject().getComponentsInChildren<GUIAnimator>(animators);
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(animators.empty());
    engine::Vec2 size{static_cast<float>(world().input().screenWidth()),
                      static_cast<float>(world().input().screenHeight())};
    for (GUIAnimator* a : animators) {
      SCOPED_TRACE(a->gameObject().name());
      const GUIAnimationState* s = a->GetAnimationStateWithType(look);
      // Fatal because the state is dereferenced below; it leaves only this helper, and the calling
      // test goes on.
      ASSERT_NE(s, nullptr);
      auto* rt = a->gameObject().getComponent<engine::RectTransform>();
      EXPECT_NEAR(rt->anchoredPosition3D().x, s->_Position.x, 0.5f);
      EXPECT_NEAR(rt->anchoredPosition3D().y, s->_Position.y, 0.5f);
      EXPECT_NEAR(rt->localScale().x, s->_Scale.x, 1e-3f);
      // The resting position alone does not show that an element is visible, so its bounds are
      // compared with the screen, with one pixel of slack: at 720 x 1280 the right edge may reach
      // 721 and the top 1281.
      engine::UiRect b = rt->screenBounds();
      EXPECT_GE(b.min.x, -1.0f);
      EXPECT_GE(b.min.y, -1.0f);
      EXPECT_LE(b.max().x, size.x + 1.0f);
      EXPECT_LE(b.max().y, size.y + 1.0f);
    }
  }
  void Leave(eScreenManager m, const std::string& name) {
    ScreenManager* manager = hub->Manager(m);
    manager->RemoveGUIItemManager(name, "", manager);
    // The exit takes frames, during which the name can still be found. The cap ends the wait, and
    // the check after it reports a screen that never left.
    for (int i = 0; i < 100 && manager->GetGUIItemManagerWithName(name); ++i) Step();
    EXPECT_EQ(manager->GetGUIItemManagerWithName(name), nullptr);
  }
};

TEST_F(TemplatesTest, EveryPlayScreenEntersOnScreenAndLeavesInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    // Set before the screens are opened, so that each one builds and enters in this orientation.
    world().input().setScreenSize(o.width, o.height);
    for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
      SCOPED_TRACE(t.screen);
      GUIItemsManager* s = Open(t.manager, t.screen);
      ASSERT_NE(s, nullptr);
      EXPECT_FALSE(s->IsAnimating());
      // The expected value comes from the size alone: 1280 > 720 gives LandScape, while 720 > 1280
      // is false and gives Portrait.
      EXPECT_EQ(s->Orientation(), o.width > o.height ? eGUIOrientation::LandScape : eGUIOrientation::Portrait);
      ExpectEntered(*s, o.entered);
      Leave(t.manager, t.screen);
      Step(5);
    }
  }
}

TEST_F(TemplatesTest, TheGameplayScreenHasEveryFieldAndAClickablePauseButton) {
  // The mode decides the label and whether the stock is shown; the checks for "Balls Left " and
  // the enabled text depend on Arcade.
  game.gameTypes = HudGameType::Arcade;
  auto* s = dynamic_cast<GamePlayScript*>(Open(eScreenManager::Main, "Gameplay"));
  ASSERT_NE(s, nullptr);
  // Pairs each field with its name so that a failure says which one is empty. The list is kept by
  // hand, so a field newly read by the code has to be added here as well.
  for (const auto& [name, present] : std::vector<std::pair<const char*, bool>>{
           {"_TeCombos", bool(s->_TeCombos)}, {"_TeScore", bool(s->_TeScore)},
           {"_TeBallsRemains", bool(s->_TeBallsRemains)}, {"_TeGamePlaytext", bool(s->_TeGamePlaytext)},
           {"_TeBasket", bool(s->_TeBasket)}, {"_TeCoins", bool(s->_TeCoins)},
           {"_TeGoalParticleText", bool(s->_TeGoalParticleText)}, {"_TeScoreOncombos", bool(s->_TeScoreOncombos)},
           {"_ImgFillBarImage", bool(s->_ImgFillBarImage)}, {"_ImgFillBarBG", bool(s->_ImgFillBarBG)},
           {"_NormalText", !s->_NormalText.empty()}, {"_PerfectText", !s->_PerfectText.empty()},
           {"_GoPauseButton", bool(s->_GoPauseButton)}, {"_AWCScore", bool(s->_AWCScore)},
           {"_AWCBalls", bool(s->_AWCBalls)}, {"_AWCCombos", bool(s->_AWCCombos)}, {"_AWCCoins", bool(s->_AWCCoins)},
           {"_ImgCancelLeft", bool(s->_ImgCancelLeft)}, {"_ImgCancelRight", bool(s->_ImgCancelRight)},
           {"_ImgCancelTop", bool(s->_ImgCancelTop)}, {"_ImgCancelDown", bool(s->_ImgCancelDown)},
           {"_GoCancelIMG", bool(s->_GoCancelIMG)}})
    EXPECT_TRUE(present) << name;
  EXPECT_EQ(s->_GoPauseButton->name(), "Pause");
  // The pause button is clicked by object name elsewhere, so renaming it in the template would
  // break those clicks.
  EXPECT_NE(engine::findClickableByName(world(), "Pause"), nullptr);
  EXPECT_EQ(s->_ImgFillBarImage->fillMethod, engine::FillMethod::Horizontal);
  // The mode set-up wrote its label and switched the stock on.
  EXPECT_EQ(s->_TeGamePlaytext->text(), "Balls Left ");
  EXPECT_TRUE(s->_TeBallsRemains->enabled());
  // The marker must exist, as checked in the list above, but start hidden, and it must not be
  // something a tap can hit.
  EXPECT_FALSE(s->_GoCancelIMG->activeSelf());
  EXPECT_FALSE(engine::findClickableByName(world(), "CancelMarker"));
}

TEST_F(TemplatesTest, TheScorePopUpHasEveryTextAndItsRowsHaveTheLookTheCoinsLineIsPlacedBy) {
  auto* s = dynamic_cast<ScoreParticleManager*>(Open(eScreenManager::Popup, "ScoreParticle"));
  ASSERT_NE(s, nullptr);
  // Holds plain pointers taken from the fields, valid only while the pop-up is open; no frame is
  // stepped after this.
  std::vector<std::pair<const char*, engine::Text*>> texts{
      {"_ScoreText", s->_ScoreText.get()},           {"_CombosText", s->_CombosText.get()},
      {"_BallsAddedText", s->_BallsAddedText.get()}, {"_TeBallsAdded", s->_TeBallsAdded.get()},
      {"_ParticleText", s->_ParticleText.get()},     {"_TeQuickShotBonusText", s->_TeQuickShotBonusText.get()},
      {"_TeQuickShotBonusValue", s->_TeQuickShotBonusValue.get()}, {"_TeMiddleText", s->_TeMiddleText.get()},
      {"_TeMiddleValue", s->_TeMiddleValue.get()},   {"_TeMiddleBallValue", s->_TeMiddleBallValue.get()},
      {"_CoinsText", s->_CoinsText.get()}};
  for (const auto& [name, t] : texts) EXPECT_NE(t, nullptr) << name;
  // Entry 2 of each row value's and the coins line's animator is the portrait post-entry look.
  for (engine::Text* t : {s->_TeQuickShotBonusValue.get(), s->_TeBallsAdded.get(), s->_TeMiddleValue.get(),
                          s->_CoinsText.get()}) {
    auto* a = t->gameObject().getComponent<GUIAnimator>();
    ASSERT_NE(a, nullptr);
    // Guards the index 2 used next. That check is by position, so reordering the looks in the
    // template fails here even where a lookup by type would still succeed.
    ASSERT_GE(a->_GUIAnimationState.size(), 3u);
    EXPECT_EQ(a->_GUIAnimationState[2]._AnimatedStateType, eAnimatedStateType::PTPostEnter);
  }
  // The hub got them.
  EXPECT_EQ(hub->_TeCoinsText.get(), s->_CoinsText.get());
  // The names differ on the two sides: the hub's _TeGoalTExt is the pop-up's _ParticleText.
  EXPECT_EQ(hub->_TeGoalTExt.get(), s->_ParticleText.get());
}

TEST_F(TemplatesTest, TapToPlayHasItsButtonAndTheOtherPopUpsLoad) {
  ASSERT_NE(Open(eScreenManager::Main, "TapToPlay"), nullptr);
  EXPECT_NE(engine::findClickableByName(world(), "Tap To Play"), nullptr);
  for (const char* name : {"GoalMiss", "Bonus_Popup", "TimeOut"}) {
    SCOPED_TRACE(name);
    // All three names must yield the same class as the goal's pop-up; the cast gives null for a
    // screen of another class and for one that did not load.
    EXPECT_NE(dynamic_cast<ScoreParticleManager*>(Open(eScreenManager::Popup, name)), nullptr);
  }
  // Pop-ups let the pointer through to the flick.
  for (GUIItemsManager* p : Popup().GetCurrentManagers()) {
    // The test removes none of the pop-ups, so this list holds those that have not yet closed by
    // themselves. The pointer check is fatal because the group is dereferenced next.
    ASSERT_NE(p->CanvasGroup(), nullptr);
    EXPECT_FALSE(p->CanvasGroup()->blocksRaycasts);
  }
}

}  // namespace
