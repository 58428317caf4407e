// Every screen template of the game, opened the way the game opens it in portrait (720 x 1280)
// and in landscape (1280 x 720), drawn by the real GL renderer offscreen once its entry has
// played: its texts fit their rectangles at their font sizes, no two of them overlap, and the
// screen and each of its panels draw what they hold (see screen_checks.h). One row per template
// and orientation as on a first start, and one per state play leaves a screen in where its look
// depends on it (the texts the game writes, the parts it shows only in some games).
#include "tests/screens_render/gl_target.h"
#include "tests/screens_render/screen_checks.h"
#include "tests/screens_render/screen_stage.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/tutorial/tutorial_page.h"
#include "gui/gui_items_manager.h"
#include "screens/bonus_timer_source.h"
#include "screens/gameover_script.h"
#include "screens/screen_classes.h"

#include "bridge/desktop_ad_stand_in.h"
#include "bridge/full_screen_ads_pop_up.h"
#include "gameplay/pref_keys.h"
#include "online/online_panels.h"
#include "online/playfab_game_controller.h"
#include "online/tournament.h"
#include "online/main_menu_leaderboard.h"
#include "rewards/bonus/bonus_timer.h"
#include "rewards/daily/daily_rewards_g.h"
#include "rewards/rewards_area.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace screensrender {
namespace {
using namespace engine;

// The hourly bonus is ready: the claim button shows its other caption.
class ReadyBonus : public BonusTimeSource, public engine::Referable {
 public:
  float RemainingTime() const override { return 0; }
};

struct Orientation {
  const char* name;
  int width, height;
  eGUIOrientation gui;
};
const Orientation kPortrait{"Portrait", 720, 1280, eGUIOrientation::Portrait};
const Orientation kLandscape{"Landscape", 1280, 720, eGUIOrientation::LandScape};

// What the game has done before a screen opens, for the screens whose look depends on it: the
// texts the game writes in (scores, counts, prices, the score breakdown) and the parts it shows
// only in some games (a new best, the details card, the ready claim button).
struct State {
  std::string name;
  std::string file;  // the template it is for
  std::function<void(ScreenStage&)> before;
  // Acts on the open screen; the reason when it cannot.
  std::function<std::string(ScreenStage&)> after;
  // Texts on show once it is set, by path below the screen's root, and a part of what they read:
  // proof that the row judges the state it names.
  std::vector<std::pair<std::string, std::string>> shows;
};

// The score breakdowns the scoring writes into the pop-up (quick-shot bonus and balls earned,
// present or not); each puts the coins line in another row.
State Breakdown(const std::string& name, int bonus, int balls, std::vector<std::pair<std::string, std::string>> shows) {
  return {name, "ui/screens/ScoreParticle.json",
          [bonus, balls](ScreenStage& s) {
            s.playing(1);
            s.data()->_iComboRef = 2;
            GameModeHandler* m = s.modes();
            m->miBasketScore = 200;  // a perfect goal on a streak of 2
            m->miBonusScore = bonus;
            m->miBallsAdded = balls;
            m->mitotalBalls = 0;
            m->mCoins = 5;
            m->mitotalScorevalue = 2400;
            m->_bIsScoreAdded = false;
          },
          {},
          std::move(shows)};
}

// The shop carousel's next page, settled.
std::string NextPageSettled(ScreenStage& s) {
  std::string error = s.click("Next");
  s.frames(90);
  return error;
}

// Waits for the bonus bar and the coin flight that pays its tier.
std::string FinishBar(ScreenStage& s) {
  auto* g = dynamic_cast<GameoverScript*>(s.screen());
  if (!g) return "the screen is not the game over screen";
  for (int i = 0; i < 900 && !g->BarFinished(); ++i) s.frames(1);
  if (!g->BarFinished()) return "the bonus bar did not finish in 15 s";
  s.frames(120);  // the coin flight and the counters' pulses
  return {};
}

// A stage that is neither the first start nor a made-up count: numbers as long as real games give.
void MidGameCounters(DataHandler& d) {
  d._BallsFiredText(188);
  d._WastageText(45);
  d._GoalsMadeText(143);
  d._TotalCombosText(27);
  d._BonusText(12);
}

// What the online controllers write into a panel, by object name below the panel's root, and
// the parts they show: texts as long as real accounts, boards and prizes give.
using PanelTexts = std::vector<std::pair<std::string, std::string>>;
std::function<std::string(ScreenStage&)> Written(std::vector<std::string> show, PanelTexts texts) {
  return [show = std::move(show), texts = std::move(texts)](ScreenStage& s) -> std::string {
    GameObject* root = s.root();
    if (!root) return "the panel went away";
    for (const std::string& name : show) {
      GameObject* o = FindIn(root, name);
      if (!o) return "the panel has no " + name;
      o->setActive(true);
    }
    for (const auto& [name, text] : texts) {
      if (!FindIn(root, name)) return "the panel has no " + name;
      SetTextIn(root, name, text);
    }
    s.frames(10);
    return {};
  };
}

// A board of five: rank, a long name and a big score per row, the player's own row below.
PanelTexts BoardTexts() {
  PanelTexts out;
  const char* names[] = {"Christopher_Montgo", "Hooper", "Zoe-Ann Whitaker", "LongShotLarry_1999", "Mia"};
  for (int i = 0; i < 5; ++i) {
    const std::string row = fmt::format("Row{}", i);
    out.push_back({row + "Rank", std::to_string(i + 1)});
    out.push_back({row + "Name", names[i]});
    out.push_back({row + "Score", std::to_string(1234567 - i * 111111)});
  }
  out.push_back({"WinnerTxt", TournamentPrizeText(TournamentType::MONTHLY)});
  out.push_back({"URankTxt", "128."});
  out.push_back({"UNameTxt", HeaderNameText("Christopher_Montgomery99")});
  out.push_back({"UScoreTxt", "98765"});
  return out;
}

const std::vector<State>& States() {
  static const std::vector<State> states{
      {"ClaimReady", "ui/menus/MainMenu_Android.json",
       [](ScreenStage& s) {
         static ReadyBonus ready;
         BonusTimeSource::Install(&ready);
         s.data()->_TotalCoins(99999);
       },
       {},
       {{"Tiles/Claim/ClaimText", "Claim"}, {"TopBar/CoinsPill/CoinsText", "99999"}}},
      {"PausedMidGame", "ui/menus/Pause.json",
       [](ScreenStage& s) {
         s.playing(1);
         MidGameCounters(*s.data());
       },
       {},
       {{"Card/Fired/FiredValue", "188"}, {"Card/Baskets/BasketsValue", "143"}}},
      {"TimeAttack", "ui/menus/Revive.json", [](ScreenStage& s) { s.playing(2); }, {},
       {{"Card/Content/TimeLeft", "+10 Sec"}, {"Card/Content/TimeRight", "+10 Sec"}}},
      {"ArcadeNewBest", "ui/menus/Gameover.json",
       [](ScreenStage& s) {
         s.playing(1);
         DataHandler& d = *s.data();
         d._TotalCoins(99964);
         d._BestScoreArcade(9000);
         d._CurrentScore(15000);
         d._iAwardedCoins = 35;
       },
       FinishBar,
       {{"Header/HighScore/HighScoreText", "New High Score"}, {"ScoreCard/ScoreValue", "15000"}}},
      {"TimeAttackDetails", "ui/menus/Gameover.json",
       [](ScreenStage& s) {
         s.playing(2);
         DataHandler& d = *s.data();
         d._BestScoreTimeAttack(200000);
         d._CurrentScore(123450);
         d._iAwardedCoins = 120;
         MidGameCounters(d);
       },
       [](ScreenStage& s) {
         std::string error = FinishBar(s);
         return error.empty() ? s.click("Info") : error;
       },
       {{"GameDetails/DetailsCard/Fired/FiredValue", "188"}, {"GameDetails/DetailsCard/Streak/StreakValue", "27"}}},
      {"ArcadeMidGame", "ui/screens/Gameplay.json", [](ScreenStage& s) { s.playing(1); },
       [](ScreenStage& s) {
         // The counters as a long game leaves them; their pulses settle first.
         DataHandler& d = *s.data();
         d._CurrentScore(12345);
         d._BallsRemaining(3);
         d._GoalsMadeText(38);
         d._CurrentCombos(12);
         s.frames(90);
         return std::string();
       },
       {{"TopBar/ScoreBox/Score", "12345"}, {"StatsRow/StreakChip/Streak", "12"}}},
      {"TimeAttackMidGame", "ui/screens/Gameplay.json", [](ScreenStage& s) { s.playing(2); },
       [](ScreenStage& s) {
         DataHandler& d = *s.data();
         d._CurrentScore(123450);
         d._Timeremains(42);
         d._GoalsMadeText(143);
         d._CurrentCombos(27);
         s.frames(90);
         return std::string();
       },
       {{"TopBar/ScoreBox/Score", "123450"}, {"StatsRow/GoalsChip/Goals", "143"}}},
      {"WaitingForBonus", "ui/rewards/FreeCoins.json",
       [](ScreenStage& s) {
         s.data()->_TotalCoins(123456);
         s.frames(1);
         if (BonusTimer* t = BonusTimer::_instance.get()) t->OnGiftCollected();
       },
       [](ScreenStage& s) {
         s.frames(90);  // the countdown's reports
         return std::string();
       },
       {{"Hourly/CollectCoins/TimerText", "00:59:"}, {"Header/CoinsPill/CoinsText", "123456"}}},
      {"DayFourOffered", "ui/rewards/DailyRewards.json",
       [](ScreenStage& s) {
         // Three days collected, the fourth begun an hour ago.
         engine::Prefs& p = s.world().prefs();
         const int64_t start = s.world().clock().nowLocalTicks() - (3LL * 86400 + 3600) * 10000000;
         p.setString(PrefKeys::TimeStored, std::to_string(start));
         p.setInt(PrefKeys::SetstoredTime, 1);
         p.setInt(PrefKeys::Dayscompleted, 3);
         p.setInt(PrefKeys::DailyBonusActivate, 0);
         if (DailyRewards_G* d = DailyRewards_G::_instance.get()) {
           engine::GameObject* o = &d->gameObject();
           s.world().destroy(o);
           s.frames(1);
         }
         BuildRewardsObjects(s.world());
         s.frames(2);
       },
       {},
       {{"Card/Title", "Day 4"}, {"Card/Today/TodayAmount", "150"}}},
      {"DayCollected", "ui/rewards/DailyRewards.json",
       [](ScreenStage& s) {
         s.frames(2);
         if (DailyRewards_G* d = DailyRewards_G::_instance.get()) d->CollectGift(50);
       },
       {},
       {{"Card/Title", "Day 1"},
        {"Card/ComeBack/ComeBackText", "Come back tomorrow for +75"},
        {"Card/ComeBack/ComeBackTimer", "Next reward in 2"}}},
      // A ball and a shooter the store holds as not owned: the price, the choose button moved
      // aside and the video offer beside it.
      {"BallVideoOffered", "ui/shop/BallsSelection.json",
       [](ScreenStage& s) { s.world().prefs().setInt(PrefKeys::BallOwned(1), 0); },
       NextPageSettled,
       {{"Status", "1000 coins"}, {"Actions/WatchVideo/WatchText", "Watch"}}},
      {"ShooterVideoOffered", "ui/shop/PlayerShop.json",
       [](ScreenStage& s) { s.world().prefs().setInt(PrefKeys::PlayerOwned(1), 0); },
       NextPageSettled,
       {{"Status", "1000 coins"}, {"Actions/WatchVideo/WatchText", "Watch"}}},
      Breakdown("BonusBallAndCoins", 200, 1, {{"Card/QuickLabel", "Quick Shot Bonus"}, {"Card/BallsLabel", "Ball"}}),
      Breakdown("BonusAndCoins", 200, 0, {{"Card/QuickValue", "200"}, {"Card/BallsLabel", "Coins"}}),
      Breakdown("BallAndCoins", 0, 1, {{"Card/BallsValue", "1"}, {"Card/QuickLabel", "Coins"}}),
      Breakdown("CoinsOnly", 0, 0, {{"Card/MiddleLabel", "Coins"}, {"Card/Score", "+100"}}),
      {"SignedIn", "ui/online/OnlineHeader.json", {},
       Written({"LeaderboardTimerBtn"},
               {{"HeaderName", HeaderNameText("Christopher_Montgomery99")},
                {"RedeemSatsTxt", "12345 sats"},
                {"HeaderKelvet", KelvetDefaultText(1234.56f) + " kelvet"},
                {"_menudaysText", "29 :"},
                {"_menuHoursText", "23 :"},
                {"_menuMinutesText", "59 :"},
                {"_menuSecondsText", "59"}}),
       {{"Bar/HeaderName", "Christopher_Mo..."},
        {"Bar/KelvetChip/HeaderKelvet", "1234.56 kelvet"},
        {"LeaderboardTimerBtn/OpenTournament/TimerLabel", "Tournament"},
        {"LeaderboardTimerBtn/OpenTournament/TimerBox/_menuSecondsText", "59"}}},
      {"TopTen", "ui/online/LeaderboardPanel.json", {},
       [](ScreenStage& s) {
         PanelTexts texts{{"WinnerTxt", "Christopher_Montgo"}, {"URankTxt", "128."},
                          {"UNameTxt", HeaderNameText("Christopher_Montgomery99")}, {"UScoreTxt", "98765"},
                          {"LeaderboardStatus", ""}};
         std::vector<std::string> show{"OwnRow"};
         const char* names[] = {"Christopher_Montgo", "Hooper", "Zoe-Ann Whitaker", "LongShotLarry_1999", "Mia",
                                "E1F81DD27C47E2AE", "Sam", "Ava Lindqvist", "Noah_the_Dunker", "Li Wei"};
         for (int i = 0; i < 10; ++i) {
           show.push_back(fmt::format("Row{}", i));
           texts.push_back({fmt::format("Row{}Rank", i), fmt::format("{}.", i + 1)});
           texts.push_back({fmt::format("Row{}Name", i), names[i]});
           texts.push_back({fmt::format("Row{}Score", i), std::to_string(1234567 - i * 98765)});
         }
         return Written(show, texts)(s);
       },
       {{"Card/Row9/Row9Name", "Li Wei"}, {"Card/OwnRow/URankTxt", "128."}, {"Card/WinnerTxt", "Christopher"}}},
      {"MonthlyBoard", "ui/online/TournamentPanel.json", {},
       Written({"LeaderboardPanel", "Row0", "Row1", "Row2", "Row3", "Row4", "Row0Prize"}, BoardTexts()),
       {{"Card/LeaderboardPanel/PrizeRow/WinnerTxt", "80000 SATS"},
        {"Card/LeaderboardPanel/leaderboardContainer/Row3/Row3Name", "LongShotLarry"}}},
      {"MonthlyFee", "ui/online/TournamentPanel.json", {},
       Written({"EntryFee"}, {{"WinningPrizeTxt", TournamentPrizeOffer(TournamentType::MONTHLY)},
                              {"EntryRewardTxt", fmt::format("The Top Player will get {} at the end of tournament",
                                                             TournamentPrizeOffer(TournamentType::MONTHLY))},
                              {"EntryFeeTxt", "Pay 500 Kelvet"},
                              {"TournamentFeeTxt", "Entry: 500 KVT"}}),
       {{"Card/go_leaderboard/EntryFee/EnrollTournament/EntryFeeTxt", "500"}}},
      {"AfterASpin", "ui/online/LuckyWheelPanel.json", {},
       [](ScreenStage& s) {
         // The table's amounts on the pieces, the top prize revealed, the spins counted down.
         PanelTexts texts{{"rewardTextHeader", "100"}, {"SpinsLeftTxt", "Spins left today: 4 of 5"},
                          {"WheelStatus", "Next spin in 00:59"}};
         GameObject* root = s.root();
         const int amounts[] = {10, 100, 25, 50, 10, 100, 25, 50};
         for (int i = 0; root && i < 8; ++i)
           SetTextIn(FindIn(root, fmt::format("Piece {}", i + 1)), "RewardAmount", std::to_string(amounts[i]));
         return Written({"rewardImageHeader", "rewardTextHeader"}, texts)(s);
       },
       {{"Card/TopPrize/rewardTextHeader", "100"},
        {"Card/WheelRim/wheelParent/Piece 2/RewardAmount", "100"},
        {"Card/WheelRim/wheelParent/Piece 8/RewardAmount", "50"}}},
      {"PrizeWon", "ui/online/LuckyWheelPanel.json", {},
       Written({"popupPanel"}, {{"rewardTextPopup", "+100 sats"}}),
       {{"popupPanel/PopCard/rewardTextPopup", "+100 sats"}}},
      // The player's own code as the server makes it: sixteen hex digits, the widest of them.
      {"OwnCode", "ui/online/ReferralPanel.json", {},
       Written({}, {{"myReferralCode", "0CCA0A6AE675F4DD"}, {"errorMsg", "Invalid referral code"}}),
       {{"Card/MyCodeRow/myReferralCode", "0CCA0A6AE675F4DD"}}},
      {"CooldownAfterTheLimit", "ui/online/WithdrawPanel.json", {},
       Written({"NoticeMsg"}, {{"GamerTagText", CutToFit("hooper_the_great_champion", 17)},
                               {"emailText", CutToFit("christopher.montgomery@example.com", 22)},
                               {"FillText", "200/200"},
                               {"timeLabel", "Come back in 23:59:59 to more Withdrawal"},
                               {"ErrorMsg", "Withdraw Success"}}),
       {{"Card/CooldownRow/timeLabel", "Come back in"}, {"Card/FillText", "200/200"}}},
  };
  return states;
}

struct Row {
  std::string file;      // relative to the content root
  const State* state;    // null: a first start
  Orientation orientation;
};

// Screens whose template belongs to an area still being laid out: the finding is known and
// reported, the row runs and is skipped with the reason while it fails, and fails once it
// passes so that it comes off this list. Keyed by the row's name.
const std::map<std::string, std::string>& KnownFaults() {
  static const std::map<std::string, std::string> faults{};
  return faults;
}

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.file << " " << (row.state ? row.state->name : "FirstStart") << " " << row.orientation.name;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const std::string& f : ScreenTemplateFiles())
    for (const Orientation& o : {kPortrait, kLandscape}) {
      rows.push_back({f, nullptr, o});
      for (const State& s : States())
        if (s.file == f) rows.push_back({f, &s, o});
    }
  return rows;
}

std::string RowName(const Row& row) {
  std::string n = row.file.substr(3);  // past "ui/"
  n = n.substr(0, n.size() - 5);       // before ".json"
  std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n + "_" + (row.state ? row.state->name : "FirstStart") + "_" + row.orientation.name;
}
std::string RowTestName(const testing::TestParamInfo<Row>& info) { return RowName(info.param); }

class ScreenRenderTest : public testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() { gl_ = GlTarget::create(glError_); }
  static void TearDownTestSuite() { gl_.reset(); }
  static std::unique_ptr<GlTarget> gl_;
  static std::string glError_;
};
std::unique_ptr<GlTarget> ScreenRenderTest::gl_;
std::string ScreenRenderTest::glError_;

TEST_P(ScreenRenderTest, TextsFitWithoutOverlapAndPanelsShowWhatTheyHold) {
  // A machine without GL fails here: a render test that cannot render proves nothing.
  ASSERT_NE(gl_, nullptr) << glError_;
  const Row& row = GetParam();
  const Orientation& o = row.orientation;
  const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));

  ScreenStage stage;
  std::string error;
  ASSERT_TRUE(stage.setUp(o.width, o.height, error)) << error;
  if (row.state && row.state->before) row.state->before(stage);
  GameObject* root = stage.open(row.file, error);
  ASSERT_NE(root, nullptr) << row.file << ": " << error;
  if (row.state && row.state->after) {
    error = row.state->after(stage);
    ASSERT_TRUE(error.empty()) << error;
  }
  if (GUIItemsManager* s = stage.screen()) {
    EXPECT_EQ(s->Orientation(), o.gui) << "the screen did not take the " << o.name << " layout";
  }

  const std::vector<TextBox> texts = visibleTexts(stage.world(), *root, size, gl_->atlas());
  if (row.state) {
    for (const auto& [path, part] : row.state->shows) {
      auto it = std::find_if(texts.begin(), texts.end(), [&](const TextBox& t) { return t.path == path; });
      ASSERT_NE(it, texts.end()) << path << " is not on show: the state " << row.state->name << " did not take";
      EXPECT_NE(it->text.find(part), std::string::npos) << path << " reads \"" << it->text << "\"";
    }
  }
  std::vector<std::string> findings = fitFindings(texts, size);
  for (std::string& f : overlapFindings(texts)) findings.push_back(std::move(f));
  const std::string name = RowName(row);
  for (std::string& f : pixelFindings(stage.world(), *root, size, texts, *gl_))
    findings.push_back(std::move(f));
  // HV_SCREENS_KEEP=1 keeps every frame, for a look at the screens as the checks saw them.
  const char* keepAll = std::getenv("HV_SCREENS_KEEP");
  if (!findings.empty() || (keepAll && *keepAll == '1')) {
    const std::string kept = GlTarget::keep(gl_->draw(stage.world(), o.width, o.height), name);
    if (!kept.empty() && !findings.empty()) findings.push_back("frame kept as " + kept);
  }

  auto known = KnownFaults().find(name);
  if (known != KnownFaults().end()) {
    if (findings.empty()) {
      ADD_FAILURE() << name << " passes now: take it off the list of known faults (" << known->second << ")";
      return;
    }
    GTEST_SKIP() << known->second << "\n  " << fmt::format("{}", fmt::join(findings, "\n  "));
  }
  for (const std::string& f : findings) ADD_FAILURE() << name << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, ScreenRenderTest, testing::ValuesIn(Rows()), RowTestName);

// ---- screens as play moves on: pop-ups close, the pause and time-out cards come over them, the
// counters pulse again and again ----------------------------------------------------------------

class PlaySequence : public testing::TestWithParam<Orientation> {
 protected:
  static void SetUpTestSuite() { gl_ = GlTarget::create(glError_); }
  static void TearDownTestSuite() { gl_.reset(); }
  static std::unique_ptr<GlTarget> gl_;
  static std::string glError_;
};
std::unique_ptr<GlTarget> PlaySequence::gl_;
std::string PlaySequence::glError_;
std::string OrientationName(const testing::TestParamInfo<Orientation>& info) { return info.param.name; }
void PrintTo(const Orientation& o, std::ostream* os) { *os << o.name; }

// A stage in an Arcade game with the gameplay screen open.
struct InPlay {
  ScreenStage stage;
  GameObject* gameplay = nullptr;
  std::string error;
  explicit InPlay(const Orientation& o) {
    if (!stage.setUp(o.width, o.height, error)) return;
    stage.playing(1);
    gameplay = stage.open("ui/screens/Gameplay.json", error);
  }
  // What the scoring leaves for a goal of 100 on a streak of 1, as the pop-up reads it.
  void scoredAGoal() {
    stage.data()->_iComboRef = 1;
    GameModeHandler* m = stage.modes();
    m->miBasketScore = 100;
    m->miBonusScore = 0;
    m->miBallsAdded = 0;
    m->mCoins = 5;
    m->_bIsScoreAdded = false;
  }
  GameplayScreenHook* hud() { return GameplayScreenHook::sCurrent.Get(); }
};

TEST_P(PlaySequence, PopUpsThatClosedAndCaptionsOfPastShotsLeaveNothingOnShow) {
  ASSERT_NE(gl_, nullptr) << glError_;
  const Orientation& o = GetParam();
  InPlay play(o);
  ASSERT_NE(play.gameplay, nullptr) << play.error;
  ASSERT_NE(play.hud(), nullptr);
  const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));

  // A goal: its streak line and its pop-up, which leaves by itself.
  play.scoredAGoal();
  play.hud()->SetScoreOnCombos("100    0");
  ASSERT_NE(play.stage.open("ui/screens/ScoreParticle.json", play.error), nullptr) << play.error;
  play.stage.frames(150);
  // A miss: its caption and its pop-up.
  play.hud()->SetGoalParticleText("");
  play.hud()->SetScoreOnCombos("Missed");
  ASSERT_NE(play.stage.open("ui/screens/GoalMiss.json", play.error), nullptr) << play.error;
  bool missedShown = false;
  for (const TextBox& t : visibleTexts(play.stage.world(), *play.gameplay, size, gl_->atlas()))
    missedShown |= t.text == "Missed";
  EXPECT_TRUE(missedShown) << "the miss caption is on show while its pop-up is";
  play.stage.frames(150);  // the next aim

  for (const std::string& f : strayTextFindings(play.stage.world(), play.stage.managers(), play.stage.loadedScreens()))
    ADD_FAILURE() << f;
  for (const TextBox& t : visibleTexts(play.stage.world(), *play.gameplay, size, gl_->atlas())) {
    EXPECT_EQ(t.text.find("Missed"), std::string::npos) << t.path << " still reads \"" << t.text << "\" at the next aim";
    EXPECT_NE(t.text, "100    0") << t.path << " still shows the goal's streak line at the next aim";
  }
}

TEST_P(PlaySequence, CountersEndEveryPulseAtTheSizeTheyStartedAt) {
  ASSERT_NE(gl_, nullptr) << glError_;
  const Orientation& o = GetParam();
  InPlay play(o);
  ASSERT_NE(play.gameplay, nullptr) << play.error;
  const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));
  auto sizes = [&] {
    std::map<std::string, std::pair<Vec2, float>> out;
    for (const TextBox& t : visibleTexts(play.stage.world(), *play.gameplay, size, gl_->atlas()))
      out[t.path] = {t.box, t.fontPx};
    return out;
  };
  const auto before = sizes();
  ASSERT_TRUE(before.count("TopBar/ScoreBox/Score")) << "the score is not on show";
  // Goal after goal, each applied as its pop-up closes: the score counts up in steps, each with
  // a pulse, and the coins, streak and balls pulse with it.
  for (int goal = 0; goal < 8; ++goal) {
    play.scoredAGoal();
    play.stage.data()->_iAwardedCoins += 5;
    play.stage.modes()->mitotalBalls = 1;
    play.stage.modes()->UpdateScore();
    play.stage.frames(45);
  }
  play.stage.frames(90);  // the last pulses settle
  const auto after = sizes();
  for (const auto& [path, look] : before) {
    auto it = after.find(path);
    ASSERT_NE(it, after.end()) << path << " is no longer on show";
    EXPECT_NEAR(it->second.first.x, look.first.x, 0.01f * look.first.x) << path << ": its rect grew or shrank";
    EXPECT_NEAR(it->second.first.y, look.first.y, 0.01f * look.first.y) << path << ": its rect grew or shrank";
    EXPECT_NEAR(it->second.second, look.second, 0.01f * look.second) << path << ": its font size changed";
  }
  EXPECT_GT(play.stage.data()->_CurrentScore(), 0) << "the goals were not applied";
}

TEST_P(PlaySequence, PauseAndTimeOutCardsHideAPopUpStillOpen) {
  ASSERT_NE(gl_, nullptr) << glError_;
  const Orientation& o = GetParam();
  const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));
  struct Over {
    eScreenManager manager;
    const char* name;
  };
  for (const Over& over : {Over{eScreenManager::Sub, "Pause"}, Over{eScreenManager::Popup, "TimeOut"}}) {
    InPlay play(o);
    ASSERT_NE(play.gameplay, nullptr) << play.error;
    play.scoredAGoal();
    // The card comes while the goal's pop-up still stands (it leaves 1 s after it opened).
    play.stage.hub()->LoadScreen(eScreenManager::Popup, "ScoreParticle");
    play.stage.frames(12);
    play.stage.hub()->LoadScreen(over.manager, over.name);
    play.stage.frames(36);
    const GameObject* top = nullptr;
    bool popUpStands = false;
    for (const GameObject* s : play.stage.loadedScreens()) {
      popUpStands |= s->name() == "ScoreParticle";
      if (s->name() == over.name) top = s;
    }
    ASSERT_NE(top, nullptr) << over.name << " did not open";
    ASSERT_TRUE(popUpStands) << "the pop-up left before " << over.name << " stood";
    for (const std::string& f : showThroughFindings(play.stage.world(), *top, size, *gl_))
      ADD_FAILURE() << over.name << ": " << f;
    EXPECT_FALSE(visibleTexts(play.stage.world(), *top, size, gl_->atlas()).empty()) << over.name << " shows no text";
  }
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, PlaySequence, testing::Values(kPortrait, kLandscape), OrientationName);

// The rows above come from the content folders; the game loads its screens from its own lists.
// The two must agree, or a screen could escape the render checks (or a row check nothing).
TEST(ScreenTemplateFiles, AreExactlyTheScreensTheGameLoads) {
  RegisterScreenClasses();
  std::vector<std::string> loaded;
  for (const MenuTemplate& t : MenuTemplates()) loaded.push_back(t.file);
  for (const HudScreenTemplate& t : HudPlayScreenTemplates()) loaded.push_back(t.file);
  loaded.push_back(TutorialTemplateFile);
  for (const RewardsTemplate& t : RewardsTemplates()) loaded.push_back(t.file);
  loaded.push_back(DesktopAdStandIn::kOverlayTemplate);
  loaded.push_back(FullScreenAdsPopUp::kTemplate);
  for (const std::string& name : OnlinePanelTemplateNames()) loaded.push_back("ui/online/" + name + ".json");
  std::sort(loaded.begin(), loaded.end());
  std::vector<std::string> files = ScreenTemplateFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, loaded);
}

}  // namespace
}  // namespace screensrender
