// The shop: its entry page, the ball and shooter pages, the carousel's settling and drags, buying
// and choosing, the owned marks of a first start and the achievements that read them.
#include "screens_fixture.h"

#include "screens/ball_selection.h"
#include "screens/horizontal_scroll_snap.h"
#include "screens/main_menu_script.h"
#include "screens/player_selection.h"
#include "screens/shop_page.h"

#include "bridge/ads_iap_bridge.h"
#include "bridge/ads_log.h"
#include "bridge/desktop_ad_stand_in.h"
#include "gameplay/cosmetics/balls_rotation_script.h"
#include "gameplay/default_coins.h"
#include "gameplay/pref_keys.h"

#include "engine/scene3d/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/model_view.h"

#include <cmath>

namespace screenstest {
namespace {

// Checks the shop pages against recording hooks and a store the test prepares: which item is
// shown, what the buy button offers and what a click changes. Opening a page reads the stored
// marks, so tests set ownership and selection first; coins are looked at when buying. The carousel
// tells its page which item is on show, and the page's texts, button, rotation and shadow follow
// from that. The second fixture adds a scripted ad, whose outcome the test gives by hand after the
// click.
class ShopTest : public ScreensWorld {
 protected:
  void SetUp() override {
    ScreensWorld::SetUp();
    // Five balls and four shooters. The tests pass the same 5 and 4 to GrantOwnedItems, so the
    // marks match what the shop offers.
    data->_iBallsCount = 5;
    data->_iPlayercount = 4;
  }

  BallSelection* openBalls() { return open<BallSelection>(hooks.sub, "BallsSelection"); }
  PlayerSelection* openPlayers() { return open<PlayerSelection>(hooks.sub, "PlayerShop"); }

  // Moves the carousel to a page with its buttons and lets it settle.
  void pageTo(int page, int from = 0) {
    for (int i = from; i < page; ++i) {
      click("Next");
      seconds(1.2);
    }
  }
  static std::string textOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  static bool interactable(const engine::Ref<engine::Button>& b) { return b && b->interactable(); }
  // Counts live children instead of asking the manager, which gives one screen for a name and
  // would hide a double load. Those already marked for destruction are on their way out and are
  // skipped.
  int loadedCount(ScreenManager* m, const std::string& name) {
    int n = 0;
    for (GameObject* c : m->gameObject().children())
      if (c->name() == name && !c->destroyPending()) ++n;
    return n;
  }
};

TEST_F(ShopTest, StoreLeadsToTheShopAndBackReturnsToTheMenu) {
  for (bool useKey : {false, true}) {
    SCOPED_TRACE(useKey ? "back key" : "Back button");
    open<MainMenuScript>(hooks.main, "MainMenu_Android");
    click("Store");
    ASSERT_GE(framesUntil([&] { return loaded(hooks.sub, "ShopPage"); }, 60), 0);
    auto* shop = dynamic_cast<Shop*>(hooks.sub->GetGUIItemManagerWithName("ShopPage"));
    ASSERT_NE(shop, nullptr);
    seconds(1.5);  // its entry
    ASSERT_FALSE(shop->IsAnimating());
    if (useKey) back();
    else click("Back");
    EXPECT_GE(framesUntil([&] { return loaded(hooks.main, "MainMenu_Android") && !loaded(hooks.sub, "ShopPage"); }, 120),
              0);
    hooks.main->CloseScreenManager();
    frames(2);
  }
}

TEST_F(ShopTest, TwoClicksInOneFrameOpenOneScreen) {
  open<Shop>(hooks.sub, "ShopPage");
  std::string error;
  // Uses clickByName and not the fixture's click, which would step a frame in between. The first
  // click has to win and the other two must have no effect.
  ASSERT_TRUE(clickByName(*world, "Balls", error)) << error;
  ASSERT_TRUE(clickByName(*world, "Player", error)) << error;
  ASSERT_TRUE(clickByName(*world, "Balls", error)) << error;
  ASSERT_GE(framesUntil([&] { return loaded(hooks.sub, "BallsSelection"); }, 120), 0);
  frames(30);
  EXPECT_EQ(loadedCount(hooks.sub, "BallsSelection"), 1);
  EXPECT_FALSE(loaded(hooks.sub, "PlayerShop"));
  EXPECT_FALSE(loaded(hooks.sub, "ShopPage"));
  // The page that was left is remembered, which is how "Back" later knows where to return.
  EXPECT_EQ(hooks.playerLoadedForm, "ShopPage");
}

TEST_F(ShopTest, TheCarouselSettlesByItsRuleAndTellsThePage) {
  BallSelection* balls = openBalls();
  HorizontalScrollSnap* snap = balls->_ScrollSnap.get();
  ASSERT_NE(snap, nullptr);
  ASSERT_EQ(snap->PageCount(), 5);
  EXPECT_EQ(snap->CurrentPage(), 0);
  snap->NextScreen();
  EXPECT_EQ(balls->_iPlayerIndex, 1) << "the page is told at once";
  // Each frame covers min(7.5 dt, 1) of what remains; it stops below 0.0005.
  const float target = snap->PagePosition(1);
  float remaining = target - snap->ScrollPosition();
  int expected = 0;
  // Counts the frames by the same rule: 7.5 / 60 = 0.125, so 0.875 of the distance stays after
  // each. A distance of 0.25 is down to about 0.00054 after 46 frames and under the limit after
  // 47, which gives 47.
  for (float r = remaining; r >= HorizontalScrollSnap::kSettledDistance; r *= 1 - 7.5f * kDt) ++expected;
  // Stops one frame short, so that the last step is checked on its own as the one that ends the
  // settling.
  for (int i = 1; i < expected; ++i) {
    frames(1);
    remaining *= 1 - 7.5f * kDt;
    ASSERT_TRUE(snap->IsSettling()) << "frame " << i;
    ASSERT_NEAR(target - snap->ScrollPosition(), remaining, 1e-4f) << "frame " << i;
  }
  frames(1);
  EXPECT_FALSE(snap->IsSettling());
  // Exact equality is meant: the last step puts the carousel on the page itself and leaves no
  // small remainder.
  EXPECT_EQ(snap->ScrollPosition(), target);
  // The range holds at both ends.
  snap->GoToScreen(4);
  snap->NextScreen();
  EXPECT_EQ(snap->CurrentPage(), 4);
  snap->GoToScreen(0);
  snap->PreviousScreen();
  EXPECT_EQ(snap->CurrentPage(), 0);
}

TEST_F(ShopTest, TheEndOfADragPicksTheNearestPage) {
  BallSelection* balls = openBalls();
  HorizontalScrollSnap* snap = balls->_ScrollSnap.get();
  ASSERT_NE(snap, nullptr);
  auto* rect = snap->gameObject().getComponent<RectTransform>();
  const auto corners = rect->screenCorners();
  // Corners 0 and 2 lie opposite each other, so their mean is the middle of the carousel.
  const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const float screenWidth = 720;  // a page is one screen width on
  struct Case {
    float fraction;  // of a page, leftwards
    int page;
  };
  // The half page is the border: 0.3 (216 pixels) falls back to 0 and 0.6 (432) goes on to 1. 1.45
  // is still nearest to 1, and 1.6 to 2. A drag the other way from page 0 has no page to reach and
  // stays at 0.
  for (const Case& c : {Case{0.3f, 0}, Case{0.6f, 1}, Case{1.45f, 1}, Case{1.6f, 2}, Case{-0.8f, 0}}) {
    SCOPED_TRACE(c.fraction);
    snap->GoToScreen(0);
    PointerEventData e;
    e.position = e.pressPosition = centre;
    snap->onPointerDown(e);
    // Moving the pointer left brings in the next page, so a positive fraction is taken away from
    // x.
    e.position = centre - Vec2(c.fraction * screenWidth, 0);
    snap->onDrag(e);
    snap->onPointerUp(e);
    // The page is settled on release, before any frame is stepped; the scrolling there takes place
    // in the 1.5 s that follow.
    EXPECT_EQ(snap->CurrentPage(), c.page);
    EXPECT_EQ(balls->_iPlayerIndex, c.page);
    seconds(1.5);
    EXPECT_FALSE(snap->IsSettling());
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), snap->PagePosition(c.page));
  }
}

TEST_F(ShopTest, TheBallPagesShowTheBallInUseAndSelectTheOthers) {
  DefaultCoins::GrantOwnedItems(world->prefs(), 5, 4);
  BallSelection* balls = openBalls();
  EXPECT_EQ(world->prefs().getInt(PrefKeys::BallOwned(0)), 1) << "the shop marks ball 0";
  EXPECT_EQ(textOf(balls->_TeBuyTextChange), "Selected");
  EXPECT_EQ(textOf(balls->_TeBallValue), " ");
  EXPECT_FALSE(interactable(balls->_BBuyButton));
  ASSERT_EQ(balls->_BallsRotation.size(), 5u);
  ASSERT_EQ(balls->_GoShadow.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(balls->_BallsRotation[i]) << i;
    ASSERT_TRUE(balls->_GoShadow[i]) << i;
    // Only the ball on show turns and casts its shadow; the other four stand still.
    EXPECT_EQ(balls->_BallsRotation[i]->enabled(), i == 0) << i;
    EXPECT_EQ(balls->_GoShadow[i]->activeSelf(), i == 0) << i;
  }
  pageTo(3);
  EXPECT_EQ(textOf(balls->_TeBuyTextChange), "Select");
  EXPECT_EQ(textOf(balls->_TeBallValue), "Unlocked");
  EXPECT_TRUE(interactable(balls->_BBuyButton));
  EXPECT_TRUE(balls->_BallsRotation[3]->enabled());
  EXPECT_FALSE(balls->_BallsRotation[0]->enabled());
  // Opening and paging may call the hooks too, so they are cleared to count what the choice itself
  // does.
  hooks.calls.clear();
  click("Buy");
  EXPECT_EQ(world->prefs().getInt(PrefKeys::BallNumb), 3);
  EXPECT_EQ(data->BallNumber(), 3);
  EXPECT_EQ(textOf(balls->_TeBuyTextChange), "Selected");
  EXPECT_EQ(textOf(balls->_TeBallValue), " ");
  EXPECT_FALSE(interactable(balls->_BBuyButton));
  EXPECT_GE(hooks.count("SetBallMaterial"), 1);
  EXPECT_EQ(world->prefs().getInt(PrefKeys::Coins), data->_TotalCoins()) << "nothing paid for an owned ball";
}

TEST_F(ShopTest, BuyingABallThatIsNotOwnedCostsItsPriceAndTooFewCoinsAreRefused) {
  DefaultCoins::GrantOwnedItems(world->prefs(), 5, 4);
  // Takes ball 2 away again, since the grant above marked it as owned.
  world->prefs().setInt(PrefKeys::BallOwned(2), 0);
  BallSelection* balls = openBalls();
  const int price = balls->_BallInfo[2]._RequiredCoins;
  ASSERT_GT(price, 0);
  // One coin short is the closest case that must be refused; having exactly the price would
  // already be a different case.
  data->_TotalCoins(price - 1);
  pageTo(2);
  EXPECT_EQ(textOf(balls->_TeBuyTextChange), "Buy");
  click("Buy");
  EXPECT_EQ(data->_TotalCoins(), price - 1) << "refused: nothing paid";
  EXPECT_EQ(world->prefs().getInt(PrefKeys::BallOwned(2)), 0);
  EXPECT_EQ(world->prefs().getInt(PrefKeys::BallNumb), 0);
  EXPECT_EQ(textOf(balls->_TeBallValue), "Not enough coins");

  // The 7 extra coins show that the price is paid exactly once: price + 7 - price = 7.
  data->_TotalCoins(price + 7);
  click("Buy");
  EXPECT_EQ(data->_TotalCoins(), 7);
  EXPECT_EQ(world->prefs().getInt(PrefKeys::BallOwned(2)), 1);
  EXPECT_EQ(world->prefs().getInt(PrefKeys::BallNumb), 2);
  EXPECT_FALSE(interactable(balls->_BBuyButton)) << "a second click cannot pay again";
  // Calls the handler past the disabled button, to show that the ball now in use cannot be paid
  // for a second time by this way either.
  balls->BuyOrSelect();
  EXPECT_EQ(data->_TotalCoins(), 7);
}

TEST_F(ShopTest, ChoosingShooterTwoStoresBothKeysAndPlaysTapOnHisPageOnly) {
  DefaultCoins::GrantOwnedItems(world->prefs(), 5, 4);
  PlayerSelection* players = openPlayers();
  // Five animations for four shooters, because the carousel ends with one more page that is not a
  // shooter.
  ASSERT_EQ(players->_PlayerAnimation.size(), 5u);
  pageTo(2);
  click("Buy");
  EXPECT_EQ(world->prefs().getInt(PrefKeys::PlayerNumb), 2);
  EXPECT_EQ(world->prefs().getInt(PrefKeys::PlayerNumber), 2);
  EXPECT_EQ(textOf(players->_TeBuyTextChange), "Selected");
  for (size_t i = 0; i < players->_PlayerAnimation.size(); ++i) {
    ASSERT_TRUE(players->_PlayerAnimation[i]) << i;
    // "Tap" follows the page on show; on the others the shooters stay in "Idle".
    EXPECT_EQ(players->_PlayerAnimation[i]->currentClip(), i == 2 ? "Tap" : "Idle") << i;
  }
  // The last page shows its description and offers nothing.
  pageTo(4, 2);
  EXPECT_EQ(players->_iPlayerIndex, 4);
  EXPECT_FALSE(players->_BBuyButton->gameObject().activeSelf());
  EXPECT_EQ(textOf(players->_TeCost), "");
  EXPECT_NE(textOf(players->_TePlayerDetails).find("More shooters"), std::string::npos);
  // With its button hidden the last page is tried by a direct call, which must not store 4 as a
  // shooter.
  players->BuyOrSelect();
  EXPECT_EQ(world->prefs().getInt(PrefKeys::PlayerNumb), 2);
}

TEST_F(ShopTest, BackFromAShopReturnsWhereItWasOpenedFrom) {
  for (const std::string from : {"ShopPage", "CurrentSelection"}) {
    SCOPED_TRACE(from);
    // Set by hand here; in play the page that opens the shop leaves its name.
    hooks.playerLoadedForm = from;
    openPlayers();
    click("Back");
    EXPECT_GE(framesUntil([&] { return loaded(hooks.sub, from) && !loaded(hooks.sub, "PlayerShop"); }, 120), 0);
    hooks.sub->CloseScreenManager();
    frames(2);
  }
}

TEST_F(ShopTest, AStoredSelectionPastTheLastItemReadsAsTheFreshState) {
  // Valid numbers are 0 to 4 for balls and 0 to 3 for shooters, so 9 is past the end and -3 below
  // the start; both read as 0.
  world->prefs().setInt(PrefKeys::BallNumb, 9);
  world->prefs().setInt(PrefKeys::PlayerNumb, -3);
  // Cleared so that the message looked for at the end comes from the reads in this test.
  log::clearRecent();
  EXPECT_EQ(data->BallNumber(), 0);
  EXPECT_EQ(data->PlayerNumber(), 0);
  BallSelection* balls = openBalls();
  EXPECT_EQ(balls->_iPlayerIndex, 0);
  EXPECT_EQ(balls->_ScrollSnap->CurrentPage(), 0);
  EXPECT_EQ(textOf(balls->_TeBuyTextChange), "Selected");
  bool told = false;
  for (const std::string& line : log::recent()) told |= line.find("\"BallNumb\" holds 9") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(ShopTest, TheFirstStartOwnsEveryItemOnceAndTheAchievementsSeeIt) {
  Prefs& prefs = world->prefs();
  prefs.setInt(PrefKeys::BallOwned(3), 0);  // a mark already stored is left alone
  DefaultCoins::GrantOwnedItems(prefs, 5, 4);
  for (int n = 1; n < 5; ++n) EXPECT_EQ(prefs.getInt(PrefKeys::BallOwned(n)), n == 3 ? 0 : 1) << n;
  for (int n = 1; n < 4; ++n) EXPECT_EQ(prefs.getInt(PrefKeys::PlayerOwned(n)), 1) << n;
  // The count is 4, so the marks stop at shooter 3 and no key is made for a fourth.
  EXPECT_FALSE(prefs.hasKey(PrefKeys::PlayerOwned(4)));
  EXPECT_FALSE(prefs.hasKey(PrefKeys::BallOwned(0))) << "item 0 is the shop's to mark";

  achievements->_iBalls = 5;
  achievements->_iPlayers = 4;
  // Balls 1 to 4 are now all owned, so the missing mark of item 0 is what still holds the
  // achievements back.
  prefs.setInt(PrefKeys::BallOwned(3), 1);
  for (int n : {7, 8}) {
    achievements->AcheivementUnlocking(n);
    EXPECT_EQ(prefs.getInt(PrefKeys::Acheivement(n)), 0) << "item 0 not marked yet: " << n;
  }
  prefs.setInt(PrefKeys::BallOwned(0), 1);
  prefs.setInt(PrefKeys::PlayerOwned(0), 1);
  for (int n : {7, 8}) {
    achievements->AcheivementUnlocking(n);
    EXPECT_EQ(prefs.getInt(PrefKeys::Acheivement(n)), 1) << n;
  }
}


// The shop's video offer goes through the ads glue with the ball or player purpose; only an
// earned reward unlocks and chooses the item that was on show.
class ShopVideoTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    AdsIAPBridge::Reset();
    AdsLog::instance().Clear();
    DesktopAdStandIn::sScripted = true;
    standIn = DesktopAdStandIn::Ensure(*world);
    frames(1);
    DefaultCoins::GrantOwnedItems(world->prefs(), 5, 4);
  }
  // Resets the statics while the world still stands, so that neither a waiting purpose nor the
  // scripted mode reaches another test.
  void TearDown() override {
    AdsIAPBridge::Reset();
    DesktopAdStandIn::sScripted = false;
    ShopTest::TearDown();
  }
  // The ads log as "kind purpose outcome".
  static std::vector<std::string> Ads() {
    std::vector<std::string> out;
    for (const AdRecord& r : AdsLog::instance().Records())
      out.push_back(std::string(ToString(r.kind)) + " " + ToString(r.purpose) + " " + ToString(r.outcome));
    return out;
  }
  DesktopAdStandIn* standIn = nullptr;
};

TEST_F(ShopVideoTest, OnlyAnEarnedRewardUnlocksAndChoosesTheItemShown) {
  struct Case {
    bool ball;
    const char* outcome;
    bool pays;
  };
  // Both shops go through the three ways a video can end, and only "reward" pays. The rounds share
  // one store, so the keys are set back at the top of each.
  for (const Case& c : {Case{true, "reward", true}, Case{true, "close", false}, Case{true, "fail", false},
                        Case{false, "reward", true}, Case{false, "close", false}, Case{false, "fail", false}}) {
    SCOPED_TRACE(std::string(c.ball ? "ball " : "shooter ") + c.outcome);
    AdsLog::instance().Clear();
    Prefs& prefs = world->prefs();
    const std::string owned = c.ball ? PrefKeys::BallOwned(2) : PrefKeys::PlayerOwned(2);
    const std::string chosen = c.ball ? PrefKeys::BallNumb : PrefKeys::PlayerNumb;
    // Item 2 is made unowned and item 0 the one in use, so the page opens on an item without an
    // offer and two steps reach one that has it.
    prefs.setInt(owned, 0);
    prefs.setInt(chosen, 0);
    if (!c.ball) prefs.setInt(PrefKeys::PlayerNumber, 0);
    const int coins = data->_TotalCoins();
    // The two branches give different classes, so one is cast to the shared base to let the
    // conditional compile.
    GUIItemsManager* page = c.ball ? static_cast<GUIItemsManager*>(openBalls()) : openPlayers();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(clickable("WatchVideo")) << "no offer for the owned item 0";
    pageTo(2);
    ASSERT_TRUE(clickable("WatchVideo")) << "the offer shows for an item that is not owned";
    click("WatchVideo");
    EXPECT_TRUE(standIn->VideoWaiting());
    EXPECT_EQ(prefs.getInt(owned), 0) << "nothing before the video ends";
    ASSERT_TRUE(standIn->ScriptOutcome(c.outcome));
    // The outcome is handled within one frame; ownership, choice and button are compared after it.
    frames(1);
    EXPECT_EQ(prefs.getInt(owned), c.pays ? 1 : 0);
    EXPECT_EQ(prefs.getInt(chosen), c.pays ? 2 : 0);
    if (!c.ball) {
      EXPECT_EQ(prefs.getInt(PrefKeys::PlayerNumber), c.pays ? 2 : 0);
    }
    EXPECT_EQ(data->_TotalCoins(), coins) << "a video costs no coins";
    EXPECT_EQ(clickable("WatchVideo"), !c.pays) << "the offer stays only while the item is still not owned";
    const std::string purpose = c.ball ? "ball" : "player";
    // Comparing the whole list also proves that one click led to a single video, recorded with the
    // purpose of the right shop.
    EXPECT_EQ(Ads(), std::vector<std::string>{"video " + purpose + " " + c.outcome});
    EXPECT_EQ(AdsIAPBridge::WaitingPurpose(), eAdPurpose::None) << "no purpose is left waiting";
    if (c.pays) {
      // One of the two casts gives null, and that decides which class's text is read.
      auto* balls = dynamic_cast<BallSelection*>(page);
      auto* players = dynamic_cast<PlayerSelection*>(page);
      EXPECT_EQ(textOf(balls ? balls->_TeBuyTextChange : players->_TeBuyTextChange), "Selected");
    }
    hooks.sub->CloseScreenManager();
    frames(2);
  }
}

TEST_F(ShopVideoTest, TheRewardGoesToTheItemAskedForEvenIfThePageMovedOnOrClosed) {
  Prefs& prefs = world->prefs();
  prefs.setInt(PrefKeys::BallOwned(2), 0);
  prefs.setInt(PrefKeys::BallOwned(3), 0);
  BallSelection* balls = openBalls();
  pageTo(2);
  click("WatchVideo");
  pageTo(3, 2);  // the carousel moves on while the video plays
  // The item is fixed when the video is asked for. Ball 2 is therefore paid and chosen, though
  // ball 3 is on show when the reward comes.
  ASSERT_TRUE(standIn->ScriptOutcome("reward"));
  frames(1);
  EXPECT_EQ(prefs.getInt(PrefKeys::BallOwned(2)), 1);
  EXPECT_EQ(prefs.getInt(PrefKeys::BallOwned(3)), 0) << "the page on show now was not paid";
  EXPECT_EQ(prefs.getInt(PrefKeys::BallNumb), 2);
  EXPECT_EQ(textOf(balls->_TeBuyTextChange), "Buy") << "the page shown keeps its own state";
  EXPECT_TRUE(clickable("WatchVideo"));

  // A shooter page that closed before the reward: the shooter is unlocked all the same.
  hooks.sub->CloseScreenManager();
  frames(2);
  prefs.setInt(PrefKeys::PlayerOwned(1), 0);
  openPlayers();
  pageTo(1);
  click("WatchVideo");
  // Closes the page with the video still running, so the reward arrives when there is no page
  // object left to take it.
  hooks.sub->CloseScreenManager();
  frames(2);
  // Makes sure the page is really gone; otherwise the check after it would prove no more than the
  // ordinary case.
  ASSERT_EQ(PlayerSelection::_instance.get(), nullptr);
  ASSERT_TRUE(standIn->ScriptOutcome("reward"));
  EXPECT_EQ(prefs.getInt(PrefKeys::PlayerOwned(1)), 1);
}

TEST_F(ShopVideoTest, WithoutAnAdManagerNoOfferIsShown) {
  world->destroy(&standIn->gameObject());
  frames(2);
  ASSERT_EQ(AdmobManager::instance.get(), nullptr);
  world->prefs().setInt(PrefKeys::BallOwned(1), 0);
  openBalls();
  pageTo(1);
  EXPECT_FALSE(clickable("WatchVideo"));
  EXPECT_TRUE(clickable("Buy")) << "the item can still be bought";
}

}  // namespace
}  // namespace screenstest
