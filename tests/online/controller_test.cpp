// The account controller in a world of its own against the real server on loopback: a start
// with the backend down shows the offline state and signs in once the backend comes up; then
// the first start's name and referral panels, the balances after each server function, the
// name failures, and a session that expires under it.
#include "online_fixture.h"

#include "online/internet_checking.h"
#include "online/online_area.h"
#include "online/online_settings.h"
#include "online/playfab_game_controller.h"
#include "online/referral_code_demo.h"

#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

using namespace onlinetest;

namespace {

// Frames of 0.1 s, the network given its time, until `done` or `seconds` of game time.
bool StepUntil(engine::World& w, const std::function<bool()>& done, double seconds) {
  for (double t = 0; t < seconds; t += 0.1) {
    OnlineBeforeFrame(w);
    w.step(0.1f);
    if (done()) return true;
    BackendClient::shared().waitForCompletion(0.02);
  }
  OnlineBeforeFrame(w);
  return done();
}

bool Idle(PlayfabGameController* c) {
  return BackendClient::shared().pending() == 0 && c->LoginAttempted() && !c->LoginInFlight();
}

}  // namespace

TEST(OnlineController, OfflineStartThenTheBackendAppearsThenNameReferralAndBalances) {
  int port = 0;
  {
    LiveServer probe;
    port = probe.server->port();
  }
  OnlineSettings settings;
  settings.backendUrl = "http://127.0.0.1:" + std::to_string(port);
  settings.deviceId = "controller-test-device";
  settings.requestTimeoutSeconds = 2;
  ConfigureOnline(settings);

  auto world = std::make_unique<engine::World>();
  PlayfabGameController* c = world->createObject("PlayfabGameController")->addComponent<PlayfabGameController>();
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 10));
  EXPECT_FALSE(c->LoggedIn());
  EXPECT_TRUE(c->PanelWanted("InternetConnectionPanel"));
  EXPECT_FALSE(c->PanelWanted("UserNamePanel"));
  EXPECT_TRUE(c->PanelWanted("TutorialPanel"));

  // The backend comes up on that port; the next probe brings the player in.
  TempDir dir;
  auto clock = std::make_shared<hv::server::ManualClock>(kStartMs);
  hv::server::Settings s;
  s.port = port;
  s.threads = 4;
  s.dbPoolSize = 2;
  s.logLevel = hv::server::LogLevel::Off;
  s.db = "sqlite:" + (dir.path() / "server.db").string();
  s.clock = clock;
  auto server = hv::server::EmbeddedServer::start(s);
  ASSERT_TRUE(StepUntil(*world, [&] { return c->LoggedIn() && Idle(c) && c->PanelWanted("UserNamePanel"); }, 12));
  EXPECT_FALSE(c->PanelWanted("InternetConnectionPanel"));
  EXPECT_TRUE(c->Connected());
  EXPECT_EQ(c->Totalsats, 0);

  // Names: refused before sending, then taken, then set.
  ASSERT_TRUE(c->UserNameField);
  c->UserNameField->setText(std::string(10000, 'n'));
  c->SetName();
  EXPECT_NE(c->UserNoticeText->text().find("3 to 25"), std::string::npos);
  {
    BackendClient other;
    other.configure(settings.backendUrl, "controller-test-other");
    other.LoginWithCustomID(true, nullptr, nullptr);
    ASSERT_TRUE(Drain(other));
    other.UpdateUserTitleDisplayName("Taken", nullptr, nullptr);
    ASSERT_TRUE(Drain(other));
  }
  c->UserNameField->setText("taken");
  c->SetName();
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_EQ(c->UserNoticeText->text(), "*Name is already exist.");
  EXPECT_TRUE(c->PanelWanted("UserNamePanel"));
  c->UserNameField->setText("Hooper");
  c->SetName();
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c) && c->PanelWanted("ReferralPanel"); }, 5));
  EXPECT_FALSE(c->PanelWanted("UserNamePanel"));
  EXPECT_EQ(c->DisplayName(), "Hooper");

  // Balances follow the server after each function.
  bool added = false;
  c->AddPoint(10, [&](bool ok) { added = ok; });
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_TRUE(added);
  EXPECT_EQ(c->Totalsats, 10);
  c->SubtractPoint(4);
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_EQ(c->Totalsats, 6);
  bool refused = true;
  c->SubtractPoint(100, [&](bool ok) { refused = !ok; });
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_TRUE(refused);
  EXPECT_EQ(c->Totalsats, 6);  // the server said no: the mirror stays
  c->AddCoinsToGame(25);       // 25 coins at 10 a point: 2 points
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_EQ(c->Totalsats, 8);
  c->AddCoinsToGame(4);  // 29 coins: still 2 points, nothing sent
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_EQ(c->Totalsats, 8);
  EXPECT_EQ(world->prefs().getInt(kConvertedPointsKey), 2);

  // A day later the ticket has expired: the next call signs in again and goes through.
  clock->advance(25LL * 3600 * 1000);
  const int logins = BackendClient::shared().loginCount();
  c->AddPoint(1);
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  EXPECT_EQ(c->Totalsats, 9);
  EXPECT_EQ(BackendClient::shared().loginCount(), logins + 1);

  world.reset();
  server->stop();
  ConfigureOnline(OnlineSettings{});
}
