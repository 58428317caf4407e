// DataHandler: settings, counters that push to the registered texts, properties over the
// store, the best score at game over, skinning of registered models, and the first start.
#include "bridge/external_interface_handler.h"
#include "engine/core/object.h"
#include "gameplay/counter_text_refresh.h"
#include "gameplay/data_handler.h"
#include "gameplay/default_coins.h"
#include "gameplay/pref_keys.h"
#include "gameplay/skin_source.h"
#include "test_support.h"

#include <functional>

namespace {

using testsupport::RequestsOfType;

// Stands in for GUIHandler: records each refresh with the value DataHandler holds at that moment.
class RecordingRefresh : public CounterTextRefresh {
 public:
  // Entering itself in the inherited static is the whole registration; creating the component is
  // enough for the counters to find it.
  RecordingRefresh() { sCurrent = this; }
  void UpdateFiredText() override { Note("Fired", Data()._BallsFiredText()); }
  void UpdateGoalsText() override { Note("Goals", Data()._GoalsMadeText()); }
  void UpdateWastageText() override { Note("Wastage", Data()._WastageText()); }
  void UpdateCombosText() override { Note("Combos", Data()._TotalCombosText()); }
  void UpdateBonusText() override { Note("Bonus", Data()._BonusText()); }
  void UpdateTimeRemainsText() override { Note("TimeRemains", Data()._Timeremains()); }
  void UpdateBallsRemainingText() override { Note("BallsRemaining", Data()._BallsRemaining()); }
  void UpdateCurrentScoreText() override { Note("CurrentScore", Data()._CurrentScore()); }
  void UpdateCurrentCombosText() override { Note("CurrentCombos", Data()._CurrentCombos()); }
  // Coins are an int and are widened to fit the common list. The amounts used here are small
  // enough to be exact in a float.
  void UpdateCoinsText() override { Note("Coins", static_cast<float>(Data()._TotalCoins())); }

  std::vector<std::pair<std::string, float>> seen;

 private:
  // Looks up the current DataHandler on each call, so one must be alive whenever a refresh runs.
  static DataHandler& Data() { return *DataHandler::_instance; }
  void Note(const char* what, float value) { seen.emplace_back(what, value); }
};

// Stands in for ObjectCollection: records which material or texture went onto which object.
class RecordingSkins : public SkinSource {
 public:
  RecordingSkins() { sCurrent = this; }
  void ApplyPlayerMaterial(engine::GameObject& part, int n) override { Note(part, "_Player", n); }
  void ApplyHairBootsMaterial(engine::GameObject& part, int n) override { Note(part, "_hairBoots", n); }
  void ApplyBallTexture(engine::GameObject& ball, int n) override { Note(ball, "_BallTextures", n); }
  std::vector<std::string> applied;
  // Gives lines such as "Body _Player[2]": object name, skin list and index, in the order in which
  // the skins were applied.
  void Note(engine::GameObject& o, const char* what, int n) {
    applied.push_back(o.name() + " " + what + "[" + std::to_string(n) + "]");
  }
};

class DataHandlerTest : public testsupport::WorldTest {
 protected:
  // The world exists once the base SetUp has run, so the DataHandler is made after it. Neither the
  // refresh nor the skin registry is added here, because some tests need them absent.
  void SetUp() override {
    WorldTest::SetUp();
    data = world().createObject("DataHandler")->addComponent<DataHandler>();
  }
  RecordingRefresh* AddRefresh() { return world().createObject("GUIHandler")->addComponent<RecordingRefresh>(); }
  engine::Prefs& prefs() { return world().prefs(); }
  DataHandler* data = nullptr;
};

// The constructor sets the static, with no step of the world needed, and a later DataHandler takes
// over from an earlier one.
TEST_F(DataHandlerTest, InstanceIsSetWhenConstructed) {
  EXPECT_EQ(DataHandler::_instance.get(), data);
  auto* second = world().createObject("Other")->addComponent<DataHandler>();
  EXPECT_EQ(DataHandler::_instance.get(), second);
}

TEST_F(DataHandlerTest, SettingsDefaultsAndCountersStartAtZero) {
  const nlohmann::json expected = nlohmann::json::parse(R"({
      "_iBallsOfferd": 5, "_fTimeOffers": 60.0, "_iScoreForEachGoal": 100, "_iGoalForFumbleShot": 50,
      "_fFillBarActualValue": 0.6, "_fFillBarReduceTime": 0.6, "_iReviveCoins": 100,
      "_iPlayercount": 0, "_iBallsCount": 0,
      "_iTotalBalls": 0, "_iAwardedCoins": 0, "_iComboRef": 0, "_LoadingReviveScreen": 0,
      "_BallsFiredText": 0, "_GoalsMadeText": 0, "_WastageText": 0, "_TotalCombosText": 0, "_BonusText": 0,
      "_Timeremains": 0.0, "_BallsRemaining": 0, "_CurrentScore": 0.0, "_CurrentCombos": 0})");
  nlohmann::json got = data->ToJson();
  // Equal size together with the key check below means the same set of keys, so a field added to
  // ToJson has to be added here as well.
  ASSERT_EQ(got.size(), expected.size());
  for (auto& [key, value] : expected.items()) {
    ASSERT_TRUE(got.contains(key)) << key;
    // A value such as 0.6 held as a float is about 0.60000002 when widened to double, so an exact
    // comparison would fail.
    if (value.is_number_float()) EXPECT_NEAR(got[key].get<double>(), value.get<double>(), 1e-6) << key;
    else EXPECT_EQ(got[key], value) << key;
  }
}

// Ties a setter to the refresh it must cause and to its name in ToJson. The setter takes a float
// because the time and the score are floats; the other rows cast it to int.
struct CounterCase {
  const char* refresh;
  std::function<void(DataHandler&, float)> set;
  const char* field;
};

TEST_F(DataHandlerTest, EveryCounterSetRefreshesItsTextsWithTheNewValue) {
  RecordingRefresh* refresh = AddRefresh();
  const std::vector<CounterCase> cases = {
      {"Fired", [](DataHandler& d, float v) { d._BallsFiredText(static_cast<int>(v)); }, "_BallsFiredText"},
      {"Goals", [](DataHandler& d, float v) { d._GoalsMadeText(static_cast<int>(v)); }, "_GoalsMadeText"},
      {"Wastage", [](DataHandler& d, float v) { d._WastageText(static_cast<int>(v)); }, "_WastageText"},
      {"Combos", [](DataHandler& d, float v) { d._TotalCombosText(static_cast<int>(v)); }, "_TotalCombosText"},
      {"Bonus", [](DataHandler& d, float v) { d._BonusText(static_cast<int>(v)); }, "_BonusText"},
      {"TimeRemains", [](DataHandler& d, float v) { d._Timeremains(v); }, "_Timeremains"},
      {"BallsRemaining", [](DataHandler& d, float v) { d._BallsRemaining(static_cast<int>(v)); }, "_BallsRemaining"},
      {"CurrentScore", [](DataHandler& d, float v) { d._CurrentScore(v); }, "_CurrentScore"},
      {"CurrentCombos", [](DataHandler& d, float v) { d._CurrentCombos(static_cast<int>(v)); }, "_CurrentCombos"},
  };
  // Grows by 2 with each row, from 3 up to 19, so two counters that were mixed up would not show
  // the same number.
  float value = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    refresh->seen.clear();
    c.set(*data, value);
    // Exactly one entry: the setter must refresh its own text and leave the other texts alone.
    ASSERT_EQ(refresh->seen.size(), 1u);
    EXPECT_EQ(refresh->seen[0].first, c.refresh);
    EXPECT_FLOAT_EQ(refresh->seen[0].second, value);  // stored before the refresh ran
    EXPECT_FLOAT_EQ(data->ToJson()[c.field].get<float>(), value);
    c.set(*data, -1);  // negative values are stored as they are; the texts show "0"
    EXPECT_FLOAT_EQ(data->ToJson()[c.field].get<float>(), -1);
    value += 2;
  }
}

// No refresh is registered here. Both values must be stored all the same, and two sets give one
// log line, not two.
TEST_F(DataHandlerTest, WithoutGUIHandlerCountersStillStoreAndSaySoOnce) {
  data->_CurrentScore(350);
  data->_BallsRemaining(4);
  EXPECT_FLOAT_EQ(data->_CurrentScore(), 350);
  EXPECT_EQ(data->_BallsRemaining(), 4);
  EXPECT_EQ(testsupport::CountLogged("DataHandler: no GUIHandler registered; counter texts are not refreshed"), 1);
}

struct PersistentCase {
  const char* key;
  std::function<void(DataHandler&, int)> set;
  std::function<int(const DataHandler&)> get;
};

// These properties keep no copy of their own: a set goes to the store under the given key, and a
// get reads what the store holds now, including a value put there by other code.
TEST_F(DataHandlerTest, PersistentPropertiesReadAndWriteTheStore) {
  const std::vector<PersistentCase> cases = {
      {"Coins", [](DataHandler& d, int v) { d._TotalCoins(v); }, [](const DataHandler& d) { return d._TotalCoins(); }},
      {"BestScoreArcade", [](DataHandler& d, int v) { d._BestScoreArcade(v); },
       [](const DataHandler& d) { return d._BestScoreArcade(); }},
      {"BestScoreTimeAttack", [](DataHandler& d, int v) { d._BestScoreTimeAttack(v); },
       [](const DataHandler& d) { return d._BestScoreTimeAttack(); }},
      {"PlayerNumb", [](DataHandler& d, int v) { d.PlayerNumber(v); }, [](const DataHandler& d) { return d.PlayerNumber(); }},
      {"BallNumb", [](DataHandler& d, int v) { d.BallNumber(v); }, [](const DataHandler& d) { return d.BallNumber(); }},
      {"Shadows", [](DataHandler& d, int v) { d.SetShadow(v); }, [](const DataHandler& d) { return d.SetShadow(); }},
      {"DailyBonusActivate", [](DataHandler& d, int v) { d._IsCompleteADay(v); },
       [](const DataHandler& d) { return d._IsCompleteADay(); }},
  };
  // Goes up by one with each row, and the second write adds one more. Coins, the first row, ends
  // at 8, and DailyBonusActivate, the seventh, starts from 13 and ends at 14; these are the two
  // numbers checked in the reopened store.
  int value = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.get(*data), 0);  // absent
    c.set(*data, value);
    EXPECT_EQ(prefs().getInt(c.key), value);
    prefs().setInt(c.key, value + 1);  // written elsewhere (another screen): the property sees it
    EXPECT_EQ(c.get(*data), value + 1);
    ++value;
  }
  // A second store opened on the same path, while the first is still in use, shows that the values
  // have already reached the file without a separate save call in the test.
  engine::Prefs reopened;
  ASSERT_TRUE(reopened.open(StorePath()));
  EXPECT_EQ(reopened.getInt("Coins"), 8);
  EXPECT_EQ(reopened.getInt("DailyBonusActivate"), 14);
}

TEST_F(DataHandlerTest, CoinSetRefreshesTheCoinTexts) {
  RecordingRefresh* refresh = AddRefresh();
  data->_TotalCoins(640);
  ASSERT_EQ(refresh->seen.size(), 1u);
  EXPECT_EQ(refresh->seen[0], (std::pair<std::string, float>{"Coins", 640}));
  refresh->seen.clear();
  data->_BestScoreArcade(10);  // the other properties refresh nothing
  data->BallNumber(2);
  EXPECT_TRUE(refresh->seen.empty());
}

// The stored best and a final score, with the best that must be stored afterwards and whether the
// headline must change.
struct BestScoreCase {
  int storedBest;
  float score;
  int bestAfter;
  bool newHighScore;
};

TEST_F(DataHandlerTest, BestScoreAtGameOver) {
  const std::vector<BestScoreCase> cases = {
      {0, 0, 0, false},            // no game scored yet
      {100, 350, 350, true},
      {350, 350, 350, false},      // equal is not a new best
      {500, 350, 500, false},
      {0, 5000.7f, 5000, true},    // stored in whole points
      {5000, 5000.7f, 5000, false},  // a fraction above the best is not a new best
      {10, -40, 10, false},
  };
  // Both game modes follow the same rules and differ in their store key, their display method and
  // the board number in front of the submitted score.
  struct Mode {
    const char* key;
    const char* board;
    std::function<void(DataHandler&, float, const DataHandler::TextOut&, const DataHandler::TextOut&)> display;
  };
  const std::vector<Mode> modes = {
      {"BestScoreArcade", "1_", [](DataHandler& d, float s, auto& b, auto& h) { d.DisplayArcadeBestScore(s, b, h); }},
      {"BestScoreTimeAttack", "2_",
       [](DataHandler& d, float s, auto& b, auto& h) { d.DisplayTimeAttackBestScore(s, b, h); }}};
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  for (const auto& mode : modes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.key) + " best " + std::to_string(c.storedBest) + " score " + std::to_string(c.score));
      prefs().setInt(mode.key, c.storedBest);
      gateway->RequestLog().Clear();
      // The best text starts as "-" because it must be written in all cases. The headline starts
      // as "Game Over" because it must be left alone unless there is a new best.
      std::string best = "-", headline = "Game Over";
      mode.display(*data, c.score, [&](const std::string& t) { best = t; }, [&](const std::string& t) { headline = t; });
      EXPECT_EQ(prefs().getInt(mode.key), c.bestAfter);
      EXPECT_EQ(best, std::to_string(c.bestAfter));
      EXPECT_EQ(headline, c.newHighScore ? "New High Score" : "Game Over");
      // The best is what gets submitted, not the score just played: with a best of 500 and a score
      // of 350 the arcade board is sent "1_500". It is sent once at each game over, also without a
      // new best.
      EXPECT_EQ(RequestsOfType(*gateway, eEXTERNAL_REQ_TYPE::Send_Score),
                std::vector<std::string>{mode.board + std::to_string(c.bestAfter)});
    }
  }
}

// Either output may be null. Storing and submitting must not depend on a screen being there to
// show the result.
TEST_F(DataHandlerTest, BestScoreWithoutTextsStillStoresAndSubmits) {
  data->DisplayArcadeBestScore(1200, nullptr, nullptr);
  EXPECT_EQ(data->_BestScoreArcade(), 1200);
  EXPECT_EQ(RequestsOfType(*ExternalInterfaceHandler::Instance(), eEXTERNAL_REQ_TYPE::Send_Score),
            std::vector<std::string>{"1_1200"});
}

TEST_F(DataHandlerTest, SelectingShooterTwoReskinsEveryRegisteredPart) {
  RecordingSkins* skins = world().createObject("ObjectCollection")->addComponent<RecordingSkins>();
  auto* body = world().createObject("Body");
  auto* hair = world().createObject("Hair");
  auto* left = world().createObject("LeftBoot");
  auto* right = world().createObject("RightBoot");
  data->AddBody(body);
  data->AddHair(hair);
  data->AddLeftBoot(left);
  data->AddRightBoot(right);
  // Adding a part skins it at once with the selected number, which is 0 in a fresh store.
  EXPECT_EQ(skins->applied, (std::vector<std::string>{"Body _Player[0]", "Hair _hairBoots[0]", "LeftBoot _hairBoots[0]",
                                                      "RightBoot _hairBoots[0]"}));
  skins->applied.clear();
  data->PlayerNumber(2);
  // PlayerNumber just stores the choice, and this call applies it. If the setter applied it too,
  // the list below would hold each part twice.
  data->UpdatePlayerTexture();
  EXPECT_EQ(skins->applied, (std::vector<std::string>{"Body _Player[2]", "Hair _hairBoots[2]", "LeftBoot _hairBoots[2]",
                                                      "RightBoot _hairBoots[2]"}));
}

// Adding one part goes through the whole list of its kind again, so parts that were destroyed
// meanwhile must be skipped and not touched.
TEST_F(DataHandlerTest, EachAddReskinsAllLivePartsOfItsKind) {
  RecordingSkins* skins = world().createObject("ObjectCollection")->addComponent<RecordingSkins>();
  auto* first = world().createObject("Body1");
  auto* gone = world().createObject("Body2");
  data->AddBody(first);
  data->AddBody(gone);
  world().destroy(gone);
  // One step between destroying and adding, so that the second body is gone when the list is
  // walked again.
  world().step(0.02f);
  skins->applied.clear();
  data->AddBody(world().createObject("Body3"));
  EXPECT_EQ(skins->applied, (std::vector<std::string>{"Body1 _Player[0]", "Body3 _Player[0]"}));
  skins->applied.clear();
  data->AddHair(nullptr);  // nothing to add: the hair list is empty and stays so
  EXPECT_TRUE(skins->applied.empty());
}

TEST_F(DataHandlerTest, BallModelsTakeTheSelectedBallsTexture) {
  RecordingSkins* skins = world().createObject("ObjectCollection")->addComponent<RecordingSkins>();
  data->BallNumber(3);
  data->AddBalls(&world().createObject("MenuBall")->transform());
  data->AddBalls(&world().createObject("HandBall")->transform());
  // Three entries for two balls: the first add skins the menu ball, and the second skips nothing
  // and skins the menu ball again before the hand ball. Balls are handed over by their transform,
  // but the skin goes onto the object that owns it.
  EXPECT_EQ(skins->applied, (std::vector<std::string>{"MenuBall _BallTextures[3]", "MenuBall _BallTextures[3]",
                                                      "HandBall _BallTextures[3]"}));
  skins->applied.clear();
  data->BallNumber(1);
  data->UpdateBalls();
  EXPECT_EQ(skins->applied, (std::vector<std::string>{"MenuBall _BallTextures[1]", "HandBall _BallTextures[1]"}));
}

// A body and a ball are both left unskinned, yet the line is logged once for the two.
TEST_F(DataHandlerTest, WithoutObjectCollectionSkinningIsSkippedAndSaidOnce) {
  data->AddBody(world().createObject("Body"));
  data->AddBalls(&world().createObject("Ball")->transform());
  EXPECT_EQ(testsupport::CountLogged(
                "DataHandler: no ObjectCollection registered; shooter and ball models are not re-skinned"),
            1);
  // Registered parts are kept and skinned once the registry is there.
  RecordingSkins* skins = world().createObject("ObjectCollection")->addComponent<RecordingSkins>();
  data->UpdatePlayerTexture();
  // The ball is absent because UpdatePlayerTexture covers the shooter's parts; the balls have
  // their own update call.
  EXPECT_EQ(skins->applied, std::vector<std::string>{"Body _Player[0]"});
}

// The grant happens while the component is being added, so the coins can be read without stepping
// the world.
TEST_F(DataHandlerTest, FirstStartGrantsFiveHundredCoinsOnce) {
  world().createObject("DefaultCoins")->addComponent<DefaultCoins>();
  EXPECT_EQ(data->_TotalCoins(), 500);
  data->_TotalCoins(120);
  Relaunch();  // a later start leaves the coins alone
  world().createObject("DefaultCoins")->addComponent<DefaultCoins>();
  // Read from the store of the new world and not through "data", which was made before the
  // relaunch.
  EXPECT_EQ(world().prefs().getInt(PrefKeys::Coins), 120);
}

// A stored 0 and an absent key both read as 0, so the grant has to depend on whether the key
// exists. Going by the amount would hand a player who spent everything another 500 coins.
TEST_F(DataHandlerTest, SpentCoinsAreNotRegrantedAtTheNextStart) {
  prefs().setInt(PrefKeys::Coins, 0);
  world().createObject("DefaultCoins")->addComponent<DefaultCoins>();
  EXPECT_EQ(prefs().getInt(PrefKeys::Coins), 0);
}

// Counters live in the component and go with the scene, while the coins live in the store and
// stay. After the load the score and the awarded coins are 0 again, but the 75 coins are still
// there.
TEST_F(DataHandlerTest, CountersStartAgainWithEachScene) {
  world().registerScene("SideControl", [](engine::World& w) { w.createObject("DataHandler")->addComponent<DataHandler>(); });
  data->_CurrentScore(900);
  data->_iAwardedCoins = 11;
  data->_TotalCoins(75);
  // This reference turns false once the object is destroyed. The plain pointer "data" cannot tell,
  // so after the load the test goes through the static instance.
  engine::Ref<DataHandler> before(data);
  world().loadSceneNow("SideControl");
  world().step(0.02f);
  EXPECT_FALSE(before);
  ASSERT_TRUE(DataHandler::_instance);
  EXPECT_FLOAT_EQ(DataHandler::_instance->_CurrentScore(), 0);
  EXPECT_EQ(DataHandler::_instance->_iAwardedCoins, 0);
  EXPECT_EQ(DataHandler::_instance->_TotalCoins(), 75);
}

}  // namespace
