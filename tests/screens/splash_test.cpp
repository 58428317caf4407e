// The splash scene: its first bridge requests, and the game scene loaded only once the sign-in
// has answered (whatever the answer), with the splash canvas still up for the game to remove.
#include "held_gateway.h"
#include "screens_fixture.h"

#include "screens/splash_screen_handler.h"

namespace screenstest {
namespace {

class SplashTest : public ScreensWorld {
 protected:
  void TearDown() override {
    HeldGateway::Forget();
    ScreensWorld::TearDown();
  }
  void startSplash() {
    std::string error;
    ASSERT_TRUE(RegisterSplashScene(*world, error)) << error;
    world->registerScene(SplashScreenHandler::kGameScene, [](World& w) { w.createObject("GameScene"); });
    world->loadSceneNow(kSplashSceneName);
  }
};

TEST_F(SplashTest, TheGameSceneLoadsOnlyAfterTheSignInReply) {
  for (const char* reply : {"GoogleSignIn_true", "GoogleSignIn_false"}) {
    SCOPED_TRACE(reply);
    HeldGateway::Use({eEXTERNAL_REQ_TYPE::SignIn});
    world = std::make_unique<World>();
    seenRequests = 0;
    startSplash();
    frames(1);
    EXPECT_EQ(takeRequests(), (std::vector<std::string>{"InitExternalSDK ", "Hide_Banner_Ads "}));
    EXPECT_EQ(Bridge()->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Deactivate);
    seconds(0.15);
    std::vector<std::string> sent = takeRequests();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front(), "Initialize ");
    EXPECT_EQ(sent.back(), "SignIn ");
    seconds(3);
    EXPECT_EQ(world->activeScene(), kSplashSceneName);
    EXPECT_EQ(world->find("GameScene"), nullptr);

    Bridge()->Receiver(reply);
    frames(2);
    EXPECT_EQ(world->activeScene(), SplashScreenHandler::kGameScene);
    EXPECT_NE(world->find("GameScene"), nullptr);
    // The handler lives on; the canvas waits for the game scene to remove it.
    auto* handler = world->findObjectOfType<SplashScreenHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->SignInAnswered());
    EXPECT_NE(world->find("SplashCanvas"), nullptr);
    seconds(1);
    EXPECT_EQ(world->sceneLoadCount(), 2);  // one reply, one load
    HeldGateway::Forget();
  }
}

TEST_F(SplashTest, WithoutANativeSideTheSignInAnswersAtOnce) {
  world = std::make_unique<World>();
  seenRequests = 0;
  startSplash();
  seconds(0.2);
  EXPECT_EQ(world->activeScene(), SplashScreenHandler::kGameScene);
  EXPECT_TRUE(Bridge()->IsUserSignedIn());
}

}  // namespace
}  // namespace screenstest
