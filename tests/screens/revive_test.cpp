// The revive offer: paid revives double the price within a game, the video revive once per
// game, the not-enough-coins notice, and declining into game over.
#include "held_gateway.h"
#include "screens_fixture.h"

#include "screens/revive.h"

#include "gui/gui_animator.h"

namespace screenstest {
namespace {

// Drives the revive offer by clicking its buttons by name in a stepped world, then reads the
// outcome from the data handler and the recording hooks. Coins and game mode are set before the
// offer opens. A revive or a refusal brings a new screen into the main manager, and the test
// removes that screen itself so that the next round's wait cannot be met by the old one. The hooks
// keep adding up within a test, so the expected counts are running totals.
class ReviveTest : public ScreensWorld {
 protected:
  // Runs after every test here, so a gateway put in place by the unfinished-video test cannot hold
  // back the requests of the next one.
  void TearDown() override {
    HeldGateway::Forget();
    ScreensWorld::TearDown();
  }
  // The returned pointer is good until the offer is removed, so each round opens the offer anew
  // and takes a new pointer.
  Revive* openOffer() {
    Revive* r = open<Revive>(hooks.popup, "Revive");
    frames(25);  // its content pops in by itself
    return r;
  }
  // The main manager shows "Gameplay" again; the hub would remove it at the next end of play.
  void expectRevivedIntoGameplay() {
    // framesUntil gives -1 on a timeout, so 0 or more means the screen came within 120 frames, two
    // seconds at the fixture's step.
    EXPECT_GE(framesUntil([&] { return loaded(hooks.main, "Gameplay"); }, 120), 0);
    EXPECT_FALSE(loaded(hooks.popup, "Revive"));
    hooks.main->RemoveGUIItemManager("Gameplay");
    frames(1);
  }
};

TEST_F(ReviveTest, PaidRevivesCost100Then200ThenAgain100InANewGame) {
  data->_TotalCoins(1000);
  struct Step {
    // ballsAfter is a running total, because the hooks are not reset between the two steps: 2,
    // then 2 + 2 = 4.
    int price, coinsAfter, priceAfter, ballsAfter;
  };
  // From 1000 coins the first revive leaves 900 and raises the price to 200; the second leaves 900
  // - 200 = 700 and raises it to 400.
  for (const Step& s : {Step{100, 900, 200, 2}, Step{200, 700, 400, 4}}) {
    SCOPED_TRACE(s.price);
    Revive* r = openOffer();
    EXPECT_EQ(r->_TeCoins->text(), " " + std::to_string(s.price));  // the offer shows this revive's price
    EXPECT_TRUE(r->_TeArcadeLeftText->gameObject().activeSelf());
    EXPECT_FALSE(r->_TeTimeLeftText->gameObject().activeSelf());
    click("Buy");
    EXPECT_EQ(data->_TotalCoins(), s.coinsAfter);
    EXPECT_EQ(data->_iReviveCoins, s.priceAfter);
    EXPECT_EQ(hooks.ballsAdded, s.ballsAfter);
    EXPECT_EQ(hooks.gameState, ScreenHooks::kRevive);
    expectRevivedIntoGameplay();
  }
  EXPECT_EQ(hooks.count("OnStartGame"), 2);
  EXPECT_EQ(hooks.count("ResetVelocity"), 2);
  EXPECT_EQ(hooks.timeAdded, 0);

  // A new game is a new scene: a new data object with the start price.
  world->destroy(&data->gameObject());
  // This step lets the destruction finish before a second handler exists. The old pointer is dead
  // from here on, so data has to be assigned again.
  frames(1);
  data = world->createObject("Data2")->addComponent<DataHandler>();
  frames(1);
  Revive* r = openOffer();
  EXPECT_EQ(r->_TeCoins->text(), " 100");
  click("Buy");
  // The coins outlive the data object that held them while the price does not: 700 - 100 = 600.
  EXPECT_EQ(data->_TotalCoins(), 600);
}

TEST_F(ReviveTest, TimeAttackReviveAddsTenSeconds) {
  hooks.timeAttack = true;
  data->_TotalCoins(300);
  Revive* r = openOffer();
  EXPECT_FALSE(r->_TeArcadeLeftText->gameObject().activeSelf());
  EXPECT_TRUE(r->_TeTimeRightText->gameObject().activeSelf());
  click("Buy");
  EXPECT_EQ(hooks.timeAdded, 10);
  EXPECT_EQ(hooks.ballsAdded, 0);
  expectRevivedIntoGameplay();
}

TEST_F(ReviveTest, TooFewCoinsShowTheNoticeFor1Point2SecondsAndTakeNothing) {
  data->_TotalCoins(150);
  data->_iReviveCoins = 200;
  openOffer();
  click("Buy");
  EXPECT_TRUE(loaded(hooks.popup, "NoCoinPopup"));
  EXPECT_TRUE(loaded(hooks.popup, "Revive"));
  EXPECT_EQ(data->_TotalCoins(), 150);
  EXPECT_EQ(data->_iReviveCoins, 200);
  EXPECT_EQ(hooks.count("OnStartGame"), 0);
  // The click stepped 1 frame and this steps 66, so 67 have passed. The notice is due to start
  // leaving at about frame 72 and to be gone near 77, which the 20 frames waited below cover.
  seconds(1.1);
  EXPECT_TRUE(loaded(hooks.popup, "NoCoinPopup"));
  // 1.2 s, then the five-frame fade.
  EXPECT_GE(framesUntil([&] { return !loaded(hooks.popup, "NoCoinPopup"); }, 20), 0);
  EXPECT_TRUE(loaded(hooks.popup, "Revive"));
}

TEST_F(ReviveTest, AVideoReviveWorksOncePerGame) {
  data->_TotalCoins(1000);
  openOffer();
  // Drops whatever was sent while the offer opened, so that sent holds the requests of the click
  // alone.
  takeRequests();
  click("Watch");
  std::vector<std::string> sent = takeRequests();
  EXPECT_TRUE(has(sent, "Show_Video_Ads "));
  EXPECT_TRUE(has(sent, "GoogleAnalyticsEvent AdImpressions_VideoAds_OnExtraLife"));
  EXPECT_EQ(data->_LoadingReviveScreen, 1);
  EXPECT_EQ(data->_TotalCoins(), 1000);
  EXPECT_EQ(hooks.ballsAdded, 2);
  std::vector<std::string> lines = log::recent();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ShowVideoAds().....Data Received...true"), lines.end());
  expectRevivedIntoGameplay();

  Revive* r = openOffer();
  EXPECT_FALSE(r->_BuWatchVideo->interactable());
  EXPECT_FALSE(clickable("Watch"));
  EXPECT_EQ(r->_WatchVideoImg->color, r->mColor);
  EXPECT_EQ(r->_TeWatchVideo->color, r->mColor);
  // The animation states carry colours of their own, so greying the text or image is not enough;
  // the states are checked as well as the components.
  for (auto* t : {r->_TeArcadeRightText.get(), r->_TeTimeRightText.get()})
    for (const GUIAnimationState& s : t->gameObject().getComponent<GUIAnimator>()->_GUIAnimationState)
      EXPECT_EQ(s._Color, r->mColor);
  EXPECT_EQ(r->_TeArcadeRightText->color, r->mColor);
  for (const GUIAnimationState& s : r->_BuWatchVideo->gameObject().getComponent<GUIAnimator>()->_GUIAnimationState)
    EXPECT_EQ(s._Color, r->mColor);
  // The paid revive stays on offer.
  click("Buy");
  // The video revive neither took coins nor raised the price, so this first paid one costs 100:
  // 1000 - 100 = 900.
  EXPECT_EQ(data->_TotalCoins(), 900);
}

TEST_F(ReviveTest, AnUnfinishedVideoLeavesTheOfferAsItWas) {
  HeldGateway::Use({eEXTERNAL_REQ_TYPE::Show_Video_Ads});
  openOffer();
  click("Watch");
  // The held gateway leaves the video request open, and the test gives the refusal by hand, as the
  // platform would.
  Bridge()->Receiver("VideoAds_false");
  frames(30);
  EXPECT_TRUE(loaded(hooks.popup, "Revive"));
  EXPECT_EQ(data->_LoadingReviveScreen, 0);
  EXPECT_EQ(hooks.count("OnStartGame"), 0);
  EXPECT_TRUE(clickable("Watch"));
  EXPECT_FALSE(has(takeRequests(), "GoogleAnalyticsEvent AdImpressions_VideoAds_OnExtraLife"));
}

TEST_F(ReviveTest, DecliningLeadsToGameOver) {
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "Close");
    openOffer();
    if (byBackKey) back();
    else click("Close");
    EXPECT_EQ(hooks.gameState, ScreenHooks::kGameOver);
    EXPECT_GE(framesUntil([&] { return loaded(hooks.main, "Gameover"); }, 120), 0);
    EXPECT_FALSE(loaded(hooks.popup, "Revive"));
    // Without this the second round would find "Gameover" already loaded and its wait would pass
    // at once.
    hooks.main->RemoveGUIItemManager("Gameover");
    frames(1);
  }
  EXPECT_EQ(hooks.count("OnGameOver"), 2);
  EXPECT_EQ(hooks.count("OnStartGame"), 0);
}

}  // namespace
}  // namespace screenstest
