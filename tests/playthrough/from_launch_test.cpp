// Scripted play from launch, in the real binary: the menu, a mode, tap to play, the lesson,
// play, pauses, the revive offer (paid, refused for want of coins, by video, declined), game
// over, retry and back to the menu. At each step the report's screens, store and bridge
// requests are compared with what the rules give for the run's own shots and clicks.
#include "tests/playthrough/game_runner.h"
#include "tests/playthrough/play_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace playthrough {
namespace {

constexpr double kFrame = 0.0166667;

using Mode = PlayRules::Mode;

json Screens(std::initializer_list<const char*> main, std::initializer_list<const char*> sub,
             std::initializer_list<const char*> popup) {
  json j{{"main", json::array()}, {"sub", json::array()}, {"popup", json::array()}};
  for (const char* s : main) j["main"].push_back(s);
  for (const char* s : sub) j["sub"].push_back(s);
  for (const char* s : popup) j["popup"].push_back(s);
  return j;
}

// The coins of the store and the price of the next paid revive through one game's offers.
struct Purse {
  int coins;
  int price = 100;
  // "Buy": pays and doubles the price, or (too few coins) changes nothing.
  bool Buy() {
    if (coins < price) return false;
    coins -= price;
    price *= 2;
    return true;
  }
};

class FromLaunch : public ::testing::Test {
 protected:
  void Play(const std::string& script) {
    run = &PlayedOnce(script);
    ASSERT_TRUE(run->report.is_object()) << run->Diagnosis();
    ASSERT_EQ(run->exitCode, 0) << run->Diagnosis();
    ExpectShotsAsAsked(*run);
  }
  const json& At(const std::string& name) const {
    const json& s = Snapshot(run->report, name);
    EXPECT_TRUE(s.is_object()) << "no snapshot " << name;
    return s;
  }
  // The rules over shots [from, to), with the given number of revives.
  PlayRules Rules(Mode mode, size_t from, size_t to, int firstSnapshot, int revives = 0) const {
    PlayRules r(mode);
    ReplayShots(r, *run, from, to, firstSnapshot);
    for (int i = 0; i < revives; ++i) r.Revive();
    return r;
  }
  // The bridge up to a snapshot is the expected list so far.
  void ExpectRequests(const std::string& snapshot, const Requests_t& expected) const {
    EXPECT_EQ(Requests(At(snapshot)), expected) << "bridge at " << snapshot;
  }
  static void Append(Requests_t& to, const Requests_t& more) { to.insert(to.end(), more.begin(), more.end()); }
  int ClicksAndBackKeys() const {
    return static_cast<int>(VerbArgs(run->script, "click").size()) + CountEvents(run->script, "key", "back");
  }
  const GameRun* run = nullptr;
};

// Shots of arcade_from_launch.json: the first game's 17 (five goals, then misses through three
// revives), the retried game's 7 misses (one revive).
constexpr size_t kFirstGameShots = 17;
constexpr size_t kAllShots = 24;

TEST_F(FromLaunch, ArcadeFromTheMenuThroughEveryOfferToGameOver) {
  Play("arcade_from_launch.json");
  ASSERT_EQ(run->report["shots"].size(), kAllShots);
  ExpectEachShotDecidedAtItsSnapshot(*run, 0, kFirstGameShots, 0);
  ExpectLevelsFollowTheShots(*run, 0, kFirstGameShots);

  const json& menu = At("menu");
  EXPECT_EQ(menu["screens"], Screens({"MainMenu_Android"}, {}, {}));
  EXPECT_EQ(menu["state"], "None");
  EXPECT_EQ(menu["si_game_state"], 0);
  EXPECT_EQ(Number(menu["prefs"], "Coins"), 500) << "a first start grants the starting coins";
  EXPECT_EQ(Number(menu["prefs"], "SoundsVolume"), 1.0);
  EXPECT_EQ(Number(menu["prefs"], "MusicVolume"), 1.0);
  EXPECT_EQ(Number(menu["prefs"], "mLaunchAdsCount"), 1);
  Requests_t bridge = LaunchRequests();
  bridge.emplace_back("GoogleAnalyticsScreen", "HomeScreen");
  ExpectRequests("menu", bridge);

  const json& tap = At("taptoplay");
  EXPECT_EQ(tap["screens"], Screens({"TapToPlay"}, {}, {}));
  EXPECT_EQ(tap["si_game_state"], 1);
  bridge.emplace_back("GoogleAnalyticsEvent", "GamePlay_OnGameStart_Play");
  ExpectRequests("taptoplay", bridge);

  const json& lesson = At("tutorial");
  EXPECT_EQ(lesson["screens"], Screens({"Gameplay"}, {}, {}));
  EXPECT_EQ(lesson["state"], "None") << "the lesson holds play";
  EXPECT_EQ(lesson["mode"], "Arcade");
  const json& play = At("play");
  EXPECT_EQ(play["state"], "GamePlay");
  EXPECT_EQ(Number(play["data"], "_BallsRemaining"), 5);
  EXPECT_EQ(Number(play["prefs"], "Player_0"), 1);
  EXPECT_EQ(Number(play["prefs"], "Ball_0"), 1);

  // The back key pauses over the game; "Continue" takes play up again.
  const json& paused = At("paused");
  EXPECT_EQ(paused["state"], "Pause");
  EXPECT_EQ(paused["screens"]["main"], json::array({"Gameplay"}));
  EXPECT_EQ(paused["screens"]["sub"], json::array({"Pause"}));
  bridge.emplace_back("GoogleAnalyticsScreen", "PauseScreen");
  ExpectRequests("paused", bridge);
  EXPECT_EQ(At("resumed")["state"], "GamePlay");
  EXPECT_EQ(At("resumed")["screens"]["sub"], json::array());
  ExpectSettledCounters(At("resumed"), Rules(Mode::Arcade, 0, 5, 0), "resumed");

  // Three offers paid for as far as the coins go: 100, then 200, then 400 with 200 left.
  Purse purse{500};
  const size_t offerAfterShot[] = {11, 13, 15};
  const char* offers[] = {"offer1", "offer2", "offer3"};
  const char* bought[] = {"bought1", "bought2", nullptr};
  for (int i = 0; i < 3; ++i) {
    const json& offer = At(offers[i]);
    SCOPED_TRACE(offers[i]);
    EXPECT_EQ(offer["state"], "Revive");
    EXPECT_EQ(offer["screens"]["main"], json::array());
    EXPECT_TRUE(Shows(offer, "popup", "Revive"));
    ExpectSettledCounters(offer, Rules(Mode::Arcade, 0, offerAfterShot[i], 0, i), offers[i]);
    EXPECT_EQ(Number(offer["prefs"], "Coins"), purse.coins);
    EXPECT_EQ(Number(offer["data"], "_iReviveCoins"), purse.price);
    const bool paid = purse.Buy();
    EXPECT_EQ(paid, bought[i] != nullptr) << "the script buys while the coins last";
    if (!paid) continue;
    const json& after = At(bought[i]);
    EXPECT_EQ(after["state"], "GamePlay");
    EXPECT_EQ(after["screens"], Screens({"Gameplay"}, {}, {}));
    EXPECT_EQ(Number(after["prefs"], "Coins"), purse.coins);
    EXPECT_EQ(Number(after["data"], "_iReviveCoins"), purse.price);
    ExpectSettledCounters(after, Rules(Mode::Arcade, 0, offerAfterShot[i], 0, i + 1), bought[i]);
  }
  // Too few coins: the notice shows over the offer for a while, takes nothing and goes.
  const json& noCoins = At("no_coins");
  EXPECT_TRUE(Shows(noCoins, "popup", "NoCoinPopup"));
  EXPECT_TRUE(Shows(noCoins, "popup", "Revive"));
  EXPECT_EQ(noCoins["state"], "Revive");
  const json& gone = At("no_coins_gone");
  EXPECT_EQ(gone["screens"]["popup"], json::array({"Revive"}));
  EXPECT_EQ(Number(gone["prefs"], "Coins"), purse.coins);
  EXPECT_EQ(Number(gone["data"], "_iReviveCoins"), purse.price);

  // The video pays the revive: no coins, the price stays, the video is used up for this game.
  const json& watched = At("watched");
  EXPECT_EQ(watched["state"], "GamePlay");
  EXPECT_EQ(watched["screens"], Screens({"Gameplay"}, {}, {}));
  EXPECT_EQ(Number(watched["prefs"], "Coins"), purse.coins);
  EXPECT_EQ(Number(watched["data"], "_iReviveCoins"), purse.price);
  EXPECT_EQ(Number(watched["data"], "_LoadingReviveScreen"), 1);
  ExpectSettledCounters(watched, Rules(Mode::Arcade, 0, 15, 0, 3), "watched");
  Append(bridge, {{"Show_Video_Ads", ""},
                  {"GoogleAnalyticsEvent", "AdImpressions_VideoAds_OnExtraLife"},
                  {"GoogleAnalyticsEvent", "Conversion_VideoAds _Success"}});
  ExpectRequests("watched", bridge);

  // Declined at the fourth offer: game over credits the game's coins at once, the tier after.
  const PlayRules game = Rules(Mode::Arcade, 0, kFirstGameShots, 0, 3);
  ExpectSettledCounters(At("offer4"), game, "offer4");
  const json& over = At("gameover_start");
  EXPECT_EQ(over["state"], "GameOver");
  EXPECT_EQ(over["screens"], Screens({"Gameover"}, {}, {}));
  EXPECT_EQ(Number(over["prefs"], "Coins"), purse.coins + game.coins);
  EXPECT_EQ(Number(over["prefs"], "BestScoreArcade"), game.score);
  EXPECT_EQ(Number(over["prefs"], "Score5000Arcade"), game.score);
  ASSERT_GT(TierCoins(game.score), 0) << "the script's streak reaches a bonus tier";
  purse.coins += game.coins + TierCoins(game.score);
  EXPECT_EQ(Number(At("gameover")["prefs"], "Coins"), purse.coins);
  Append(bridge, GameOverRequests(Mode::Arcade, At("gameover")["prefs"]));
  ExpectRequests("gameover", bridge);

  // "Retry" goes through the loading screen into a new game of the same mode: fresh counters,
  // the price back at 100, the video offered again, the lesson again.
  const json& loading = At("loading");
  EXPECT_EQ(loading["screens"]["main"], json::array({"LoadingCanvas"}));
  const json& retry = At("retry");
  EXPECT_EQ(retry["screens"], Screens({"Gameplay"}, {}, {}));
  EXPECT_EQ(retry["state"], "None");
  EXPECT_EQ(retry["mode"], "Arcade");
  EXPECT_EQ(retry["si_game_state"], 1);
  ExpectSettledCounters(retry, PlayRules(Mode::Arcade), "retry");
  EXPECT_EQ(Number(retry["data"], "_iReviveCoins"), 100);
  EXPECT_EQ(Number(retry["data"], "_LoadingReviveScreen"), 0);
  EXPECT_EQ(Number(retry["prefs"], "Coins"), purse.coins);
  bridge.emplace_back("GoogleAnalyticsEvent", "GamePlay_OnGameStart_GameOverRetry");
  ExpectRequests("retry", bridge);
}

TEST_F(FromLaunch, ArcadeRetryPaysTheNewGamesPriceAndMainMenuGoesBackToTheMenu) {
  Play("arcade_from_launch.json");
  ASSERT_EQ(run->report["shots"].size(), kAllShots);
  ExpectEachShotDecidedAtItsSnapshot(*run, kFirstGameShots, kAllShots, 100);
  ExpectLevelsFollowTheShots(*run, kFirstGameShots, kAllShots);  // a new game starts at the first pack
  const PlayRules first = Rules(Mode::Arcade, 0, kFirstGameShots, 0, 3);
  const json& before = At("retry");
  Purse purse{static_cast<int>(Number(before["prefs"], "Coins"))};

  const json& bought = At("retry_bought");
  ASSERT_TRUE(purse.Buy());
  EXPECT_EQ(Number(bought["prefs"], "Coins"), purse.coins) << "a new game's first revive costs 100 again";
  EXPECT_EQ(Number(bought["data"], "_iReviveCoins"), 200);
  ExpectSettledCounters(bought, Rules(Mode::Arcade, kFirstGameShots, kFirstGameShots + 5, 100, 1), "retry_bought");

  // A game without goals: no coins earned, so no tier; the best score stays the first game's.
  const PlayRules second = Rules(Mode::Arcade, kFirstGameShots, kAllShots, 100, 1);
  const json& over = At("retry_gameover");
  EXPECT_EQ(over["state"], "GameOver");
  ExpectSettledCounters(over, second, "retry_gameover");
  EXPECT_EQ(Number(over["prefs"], "Coins"), purse.coins + second.coins);
  EXPECT_EQ(Number(over["prefs"], "BestScoreArcade"), std::max(first.score, second.score));
  EXPECT_EQ(Number(over["prefs"], "Score5000Arcade"), second.score);

  EXPECT_EQ(At("menu_loading")["screens"]["main"], json::array({"LoadingCanvas"}));
  EXPECT_EQ(At("menu_loading")["si_game_state"], 0);
  const json& menu = At("menu_again");
  EXPECT_EQ(menu["screens"], Screens({"MainMenu_Android"}, {}, {}));
  EXPECT_EQ(menu["state"], "None");
  EXPECT_EQ(menu["si_game_state"], 0);

  // The whole run's requests: both games, each game over sending the stored best; "Share"
  // shares the stored best too, not this game's score.
  Requests_t bridge = Requests(Snapshot(run->report, "retry"));
  Append(bridge, GameOverRequests(Mode::Arcade, over["prefs"]));
  ExpectRequests("retry_gameover", bridge);
  Append(bridge, {{"ShareScore", std::to_string(std::max(first.score, second.score))}, {"Show_Score", ""}});
  ExpectRequests("shared", bridge);
  bridge.emplace_back("GoogleAnalyticsScreen", "HomeScreen");
  EXPECT_EQ(Requests(run->report), bridge);

  // Sounds of the whole run.
  const json& report = run->report;
  ExpectShotSounds(report, {&first, &second});
  ExpectKnownClipsOnly(report);
  ExpectLogsInTimeOrder(report);
  EXPECT_EQ(SoundCount(report, "ButtonClick"), ClicksAndBackKeys());
  EXPECT_EQ(SoundCount(report, "Revive"), 6) << "four offers in the first game, two in the second";
  EXPECT_EQ(SoundCount(report, "CoinsAdd"), 2) << "only the first game earned coins for its tier";
  EXPECT_EQ(SoundCount(report, "MainMenu"), 4) << "menu, two game overs, menu again";
  EXPECT_EQ(SoundCount(report, "Gameplay"), 2) << "tap to play, and the retried game's start";
  EXPECT_EQ(SoundCount(report, "TimeOutBuzzer"), 0);
}

// Shots of time_attack_from_launch.json: three goals, the app away and back, a fourth goal.
constexpr size_t kTimeAttackShots = 4;

TEST_F(FromLaunch, TimeAttackFromTheMenuWithTheAppAwayAPauseTheVideoAndARetry) {
  Play("time_attack_from_launch.json");
  ASSERT_EQ(run->report["shots"].size(), kTimeAttackShots);
  ExpectEachShotDecidedAtItsSnapshot(*run, 0, kTimeAttackShots, 0);

  Requests_t bridge = LaunchRequests();
  bridge.emplace_back("GoogleAnalyticsScreen", "HomeScreen");
  ExpectRequests("menu", bridge);
  const json& tap = At("taptoplay");
  EXPECT_EQ(tap["screens"], Screens({"TapToPlay"}, {}, {}));
  EXPECT_EQ(tap["si_game_state"], 2);
  ExpectRequests("taptoplay", bridge);  // Time Attack sends no start event

  const json& lesson = At("tutorial");
  EXPECT_EQ(lesson["state"], "None");
  EXPECT_EQ(lesson["mode"], "TimeAttack");
  EXPECT_EQ(Number(lesson["mode_state"], "_fRefTime"), 60) << "the clock waits for the lesson";

  // Sent to the background: the game pauses and nothing runs until it comes back, when the
  // pause screen opens.
  const json& away = At("background");
  EXPECT_EQ(away["state"], "Pause");
  EXPECT_EQ(away["screens"]["sub"], json::array());
  const json& stillAway = At("background_later");
  EXPECT_EQ(Number(stillAway["mode_state"], "_fRefTime"), Number(away["mode_state"], "_fRefTime"));
  const json& back = At("paused_on_return");
  EXPECT_EQ(back["state"], "Pause");
  EXPECT_EQ(back["screens"]["sub"], json::array({"Pause"}));
  EXPECT_EQ(Number(back["mode_state"], "_fRefTime"), Number(away["mode_state"], "_fRefTime"));
  bridge.emplace_back("GoogleAnalyticsScreen", "PauseScreen");
  ExpectRequests("paused_on_return", bridge);

  // The back key right after a goal closes its pop-up at once; closing still applies the goal
  // (its seconds at once, its score counted up during the pause), and the clock stands still.
  const PlayRules four = Rules(Mode::TimeAttack, 0, 4, 0);
  const json& goal = At("shot3");
  ASSERT_TRUE(Shows(goal, "popup", "ScoreParticle")) << "the script pauses while the goal's pop-up shows";
  const json& paused = At("paused");
  EXPECT_EQ(paused["state"], "Pause");
  EXPECT_FALSE(Shows(paused, "popup", "ScoreParticle"));
  const double gained = Number(paused["mode_state"], "_fRefTime") - Number(goal["mode_state"], "_fRefTime");
  const double ran = Number(paused, "seconds") - Number(goal, "seconds");
  EXPECT_GE(gained, four.lastGoalSeconds - ran - 2 * kFrame);
  EXPECT_LE(gained, four.lastGoalSeconds + kFrame);
  const json& later = At("paused_later");
  ExpectSettledCounters(later, four, "paused_later");
  EXPECT_EQ(Number(later["mode_state"], "_fRefTime"), Number(paused["mode_state"], "_fRefTime"));
  bridge.emplace_back("GoogleAnalyticsScreen", "PauseScreen");
  ExpectRequests("paused_later", bridge);

  // The clock runs out: time-out, the offer; the video gives ten seconds, which run out too.
  const json& out = At("timeout");
  EXPECT_EQ(out["state"], "Revive");
  EXPECT_TRUE(Shows(out, "popup", "TimeOut"));
  EXPECT_EQ(out["screens"]["main"], json::array({"Gameplay"}));
  const json& offer = At("offer1");
  EXPECT_EQ(offer["screens"]["main"], json::array());
  EXPECT_TRUE(Shows(offer, "popup", "Revive"));
  const json& watched = At("watched");
  EXPECT_EQ(watched["state"], "GamePlay");
  EXPECT_NEAR(Number(watched["mode_state"], "_fRefTime"), 10, 2 * kFrame);
  EXPECT_LE(Number(watched["mode_state"], "_fRefTime"), 10);
  EXPECT_EQ(Number(watched["data"], "_LoadingReviveScreen"), 1);
  Append(bridge, {{"Show_Video_Ads", ""},
                  {"GoogleAnalyticsEvent", "AdImpressions_VideoAds_OnExtraLife"},
                  {"GoogleAnalyticsEvent", "Conversion_VideoAds _Success"}});
  ExpectRequests("watched", bridge);
  EXPECT_TRUE(Shows(At("offer2"), "popup", "Revive"));

  const PlayRules game = Rules(Mode::TimeAttack, 0, kTimeAttackShots, 0, 1);
  const json& over = At("gameover");
  EXPECT_EQ(over["state"], "GameOver");
  EXPECT_EQ(over["screens"], Screens({"Gameover"}, {}, {}));
  ExpectSettledCounters(over, game, "gameover");
  const int tier = game.coins > 0 ? TierCoins(game.score) : 0;
  EXPECT_EQ(Number(over["prefs"], "Coins"), 500 + game.coins + tier);
  EXPECT_EQ(Number(over["prefs"], "BestScoreTimeAttack"), game.score);
  EXPECT_EQ(Number(over["prefs"], "Score5000TimeMode"), game.score);
  EXPECT_FALSE(over["prefs"].contains("BestScoreArcade"));
  Append(bridge, GameOverRequests(Mode::TimeAttack, over["prefs"]));
  ExpectRequests("gameover", bridge);

  bridge.emplace_back("ShareScore", std::to_string(game.score));
  ExpectRequests("shared", bridge);

  // "Retry" reloads straight into Time Attack with a full clock waiting for the lesson.
  const json& retry = At("retry");
  EXPECT_EQ(retry["screens"], Screens({"Gameplay"}, {}, {}));
  EXPECT_EQ(retry["state"], "None");
  EXPECT_EQ(retry["mode"], "TimeAttack");
  EXPECT_EQ(retry["si_game_state"], 2);
  EXPECT_EQ(Number(retry["mode_state"], "_fRefTime"), 60);
  EXPECT_EQ(Number(retry["data"], "_CurrentScore"), 0);
  bridge.emplace_back("GoogleAnalyticsEvent", "GamePlay_OnGameStart_GameOverRetry");
  EXPECT_EQ(Requests(run->report), bridge);

  const json& report = run->report;
  ExpectShotSounds(report, {&game});
  ExpectKnownClipsOnly(report);
  ExpectLogsInTimeOrder(report);
  EXPECT_EQ(SoundCount(report, "ButtonClick"), ClicksAndBackKeys()) << "coming back from the background clicks nothing";
  EXPECT_EQ(SoundCount(report, "TimeOutBuzzer"), 10) << "five for each time the clock runs out";
  EXPECT_EQ(SoundCount(report, "TimeOutPopUP"), 2);
  EXPECT_EQ(SoundCount(report, "Revive"), 2);
  EXPECT_EQ(SoundCount(report, "CoinsAdd"), tier > 0 ? 2 : 0);
  EXPECT_EQ(SoundCount(report, "MainMenu"), 2);
  EXPECT_EQ(SoundCount(report, "Gameplay"), 2);
}

TEST_F(FromLaunch, ASecondLaunchKeepsTheStoreAndCountsTheLaunch) {
  Play("time_attack_from_launch.json");
  const json firstPrefs = run->report["prefs"];
  const PlayRules first = Rules(Mode::TimeAttack, 0, kTimeAttackShots, 0, 1);

  const GameRun again = RunScript("time_attack_from_launch.json", PlayedOnceDataDir("time_attack_from_launch.json"));
  ASSERT_TRUE(again.report.is_object()) << again.Diagnosis();
  ASSERT_EQ(again.exitCode, 0) << again.Diagnosis();
  ASSERT_EQ(again.report["shots"].size(), kTimeAttackShots);
  const json& menu = Snapshot(again.report, "menu");
  ASSERT_TRUE(menu.is_object());
  EXPECT_EQ(Number(menu["prefs"], "mLaunchAdsCount"), 2);
  EXPECT_EQ(Number(menu["prefs"], "Coins"), Number(firstPrefs, "Coins")) << "no starting coins the second time";
  EXPECT_EQ(Number(menu["prefs"], "SoundsVolume"), 1.0);
  EXPECT_EQ(Number(menu["prefs"], "BestScoreTimeAttack"), first.score);

  ExpectShotsAsAsked(again);
  PlayRules second(Mode::TimeAttack);
  ReplayShots(second, again, 0, kTimeAttackShots, 0);
  second.Revive();
  const json& prefs = again.report["prefs"];
  const int tier = second.coins > 0 ? TierCoins(second.score) : 0;
  EXPECT_EQ(Number(prefs, "Coins"), Number(firstPrefs, "Coins") + second.coins + tier);
  EXPECT_EQ(Number(prefs, "BestScoreTimeAttack"), std::max(first.score, second.score));
  EXPECT_EQ(Number(prefs, "25GoalsTask"), std::min(first.goals + second.goals, 26));
  EXPECT_EQ(Number(prefs, "250GoalsTask"), first.goals + second.goals);
  EXPECT_EQ(Number(prefs, "_iPerfectGoals"), first.perfects + second.perfects);
}

TEST_F(FromLaunch, TheVideoReviveIsOfferedOncePerGame) {
  const GameRun& once = PlayedOnce("video_revive_once.json");
  run = &once;
  ASSERT_TRUE(once.report.is_object()) << once.Diagnosis();
  // The script's last event clicks the video button of the second offer: it takes no click.
  EXPECT_EQ(once.exitCode, 4) << once.Diagnosis();
  EXPECT_EQ(once.report["exit"], "error");
  EXPECT_NE(once.report.value("failure", "").find("Watch"), std::string::npos) << once.report.value("failure", "");
  ExpectShotsAsAsked(once);

  const json& watched = At("watched");
  EXPECT_EQ(Number(watched["data"], "_LoadingReviveScreen"), 1);
  const json& second = At("second_offer");
  EXPECT_EQ(second["state"], "Revive");
  EXPECT_TRUE(Shows(second, "popup", "Revive"));
  PlayRules r = Rules(Mode::Arcade, 0, once.report["shots"].size(), 0, 1);
  ExpectSettledCounters(once.report, r, "after the refused click");
  EXPECT_EQ(once.report["state"], "Revive") << "the refused click changed nothing";
  const Requests_t requests = Requests(once.report);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), std::make_pair(std::string("Show_Video_Ads"), std::string())), 1);
  EXPECT_EQ(Number(once.report["prefs"], "Coins"), 500);
}

}  // namespace
}  // namespace playthrough
