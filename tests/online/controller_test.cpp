// The account controller in a world of its own against the real server on loopback: a start
// with the backend down shows the offline state and signs in once the backend comes up; then
// the first start's name and referral panels, the balances after each server function, the
// name failures, and a session that expires under it.
#include "online_fixture.h"

#include "online/internet_checking.h"
#include "online/leaderboard_manager.h"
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

// The trophy header button's board: the server's top ten of "PlayerScore" in rank order (a
// player without a name listed under the backend id), the leader's name, and the own row only
// once the player has scored; signed out it says so.
TEST(OnlineController, TopTenBoardFollowsTheServersBoard) {
  LiveServer server;
  OnlineSettings settings;
  settings.backendUrl = server.url();
  settings.deviceId = "controller-board-device";
  settings.requestTimeoutSeconds = 2;
  ConfigureOnline(settings);
  // Twelve rivals, 100 to 210; the one at 150 never picked a name.
  std::string unnamedId;
  for (int i = 0; i < 12; ++i) {
    BackendClient rival;
    rival.configure(server.url(), "board-rival-" + std::to_string(i));
    rival.LoginWithCustomID(
        true,
        [&unnamedId, i](const LoginResult& r) {
          if (i == 5) unnamedId = r.playerId;
        },
        nullptr);
    ASSERT_TRUE(Drain(rival));
    if (i != 5) {
      rival.UpdateUserTitleDisplayName("Rival" + std::to_string(i), nullptr, nullptr);
      ASSERT_TRUE(Drain(rival));
    }
    rival.ExecuteCloudScript("UpdateHighScore", nlohmann::json{{"amount", 100 + i * 10}}, false, nullptr, nullptr);
    ASSERT_TRUE(Drain(rival));
  }

  auto world = std::make_unique<engine::World>();
  PlayfabGameController* c = world->createObject("PlayfabGameController")->addComponent<PlayfabGameController>();
  ASSERT_TRUE(StepUntil(*world, [&] { return c->LoggedIn() && Idle(c); }, 10));
  ASSERT_FALSE(unnamedId.empty());
  auto board = [&] {
    c->OpenLeaderboardPanel();
    EXPECT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
    return LeaderboardManager::instance ? LeaderboardManager::instance->State() : nlohmann::json();
  };
  nlohmann::json b = board();
  ASSERT_EQ(b["rows"].size(), 10u) << b.dump();
  for (int i = 0; i < 10; ++i) {
    const int rival = 11 - i;
    EXPECT_EQ(b["rows"][i]["rank"], std::to_string(i + 1) + ".");
    EXPECT_EQ(b["rows"][i]["score"], std::to_string(100 + rival * 10));
    EXPECT_EQ(b["rows"][i]["name"], rival == 5 ? unnamedId : "Rival" + std::to_string(rival));
  }
  EXPECT_EQ(b["winner"], "Rival11");
  EXPECT_TRUE(b["own"].is_null()) << "an own row before any score";

  BackendClient::shared().ExecuteCloudScript("UpdateHighScore", nlohmann::json{{"amount", 155}}, false, nullptr, nullptr);
  ASSERT_TRUE(StepUntil(*world, [&] { return Idle(c); }, 5));
  b = board();
  ASSERT_TRUE(b["own"].is_object()) << b.dump();
  EXPECT_EQ(b["own"]["rank"], "7.");  // behind 210 ... 160
  EXPECT_EQ(b["own"]["score"], "155");
  EXPECT_EQ(b["rows"][6]["score"], "155");

  // Signed out: no request, the board says why.
  world.reset();
  world = std::make_unique<engine::World>();
  ConfigureOnline(OnlineSettings{});
  c = world->createObject("PlayfabGameController")->addComponent<PlayfabGameController>();
  StepUntil(*world, [&] { return Idle(c); }, 2);
  b = board();
  EXPECT_EQ(b["rows"].size(), 0u);
  EXPECT_EQ(b["status"], "Offline. Sign in to see the leaderboard.");
  world.reset();
  server.server->stop();
}
