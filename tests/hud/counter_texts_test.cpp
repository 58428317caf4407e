// GUIHandler's registered texts: every DataHandler set reaches every registered text of its
// counter; the number format; the coin font rule; destroyed texts are skipped and dropped.
#include "hud_fixture.h"

#include <functional>
#include <string>

namespace {

using hudtest::HudWorld;

class CounterTextsTest : public HudWorld {};

struct CounterCase {
  const char* name;
  std::function<void(GUIHandler&, engine::Text*)> add;
  std::function<void(DataHandler&, int)> set;
};

const CounterCase kCounters[] = {
    {"goals", [](GUIHandler& h, engine::Text* t) { h.AddGoalsText(t); }, [](DataHandler& d, int v) { d._GoalsMadeText(v); }},
    {"wastage", [](GUIHandler& h, engine::Text* t) { h.AddWastageText(t); }, [](DataHandler& d, int v) { d._WastageText(v); }},
    {"fired", [](GUIHandler& h, engine::Text* t) { h.AddFiredText(t); }, [](DataHandler& d, int v) { d._BallsFiredText(v); }},
    {"combos", [](GUIHandler& h, engine::Text* t) { h.AddCombosText(t); }, [](DataHandler& d, int v) { d._TotalCombosText(v); }},
    {"bonus", [](GUIHandler& h, engine::Text* t) { h.AddBonusText(t); }, [](DataHandler& d, int v) { d._BonusText(v); }},
    {"time", [](GUIHandler& h, engine::Text* t) { h.AddTimeRemainsText(t); },
     [](DataHandler& d, int v) { d._Timeremains(static_cast<float>(v)); }},
    {"balls", [](GUIHandler& h, engine::Text* t) { h.AddBallsRemainingText(t); },
     [](DataHandler& d, int v) { d._BallsRemaining(v); }},
    {"score", [](GUIHandler& h, engine::Text* t) { h.AddCurrentScoreText(t); },
     [](DataHandler& d, int v) { d._CurrentScore(static_cast<float>(v)); }},
    {"streak", [](GUIHandler& h, engine::Text* t) { h.AddCurrentCombosText(t); },
     [](DataHandler& d, int v) { d._CurrentCombos(v); }},
    {"coins", [](GUIHandler& h, engine::Text* t) { h.AddTextToList(t); }, [](DataHandler& d, int v) { d._TotalCoins(v); }},
};

TEST_F(CounterTextsTest, EverySetReachesEveryRegisteredTextOfItsCounterOnly) {
  for (const CounterCase& c : kCounters) {
    SCOPED_TRACE(c.name);
    engine::Text* first = AddText(std::string(c.name) + "A");
    engine::Text* second = AddText(std::string(c.name) + "B");
    engine::Text* bystander = AddText(std::string(c.name) + "Other");
    bystander->setText("untouched");
    c.set(*data, 7);
    c.add(*hub, first);
    EXPECT_EQ(first->text(), " 7");  // shows the current value at once
    c.add(*hub, second);
    c.set(*data, 12);
    EXPECT_EQ(first->text(), " 12");
    EXPECT_EQ(second->text(), " 12");
    c.set(*data, -3);
    EXPECT_EQ(first->text(), "0");
    EXPECT_EQ(second->text(), "0");
    EXPECT_EQ(bystander->text(), "untouched");
    c.set(*data, 0);
    EXPECT_EQ(first->text(), " 0");
  }
}

TEST_F(CounterTextsTest, ValuesAreWrittenWithAtMostSevenSignificantDigits) {
  EXPECT_EQ(GUIHandler::CounterText(12.0f), " 12");
  EXPECT_EQ(GUIHandler::CounterText(12.5f), " 12.5");
  EXPECT_EQ(GUIHandler::CounterText(0.0f), " 0");
  EXPECT_EQ(GUIHandler::CounterText(-0.5f), "0");
  EXPECT_EQ(GUIHandler::CounterText(1234567.0f), " 1234567");
  EXPECT_EQ(GUIHandler::CounterText(12345678.0f), " 1.234568E+07");
  engine::Text* score = AddText("Score");
  hub->AddCurrentScoreText(score);
  data->_CurrentScore(350.25f);
  EXPECT_EQ(score->text(), " 350.25");
}

// A coin count keeps its template's size while it fits its pill and shrinks only as far as it
// must (never below 70%); a count that falls back grows again. The box is as narrow as the
// shop's coin text (146 px at 34).
TEST_F(CounterTextsTest, CoinCountsShrinkOnlyAsFarAsTheirPillNeeds) {
  struct Case {
    int coins;
    float minSize, maxSize;
  };
  const Case cases[] = {{9999, 34, 34},     {99999, 34, 34},    {123456, 28, 31},
                        {1234567, 24, 27},  {12345678, 23.8f, 23.8f}, {500, 34, 34}};
  engine::Text* t = AddText("Coins", {0, 0}, 34);
  t->gameObject().getComponent<engine::RectTransform>()->setSizeDelta({146, 56});
  hub->AddTextToList(t);
  float previous = 34;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    data->_TotalCoins(c.coins);
    EXPECT_GE(t->fontSize(), c.minSize - 0.01f);
    EXPECT_LE(t->fontSize(), c.maxSize + 0.01f);
    // Readable: a six- or seven-digit count stays well above the old 18 px.
    EXPECT_GE(t->fontSize(), 0.7f * 34 - 0.01f);
    if (c.coins > 99999 && c.coins < 10000000) EXPECT_LT(t->fontSize(), previous + 0.01f);
    previous = t->fontSize();
  }
  // Each text keeps its own template size; a wide pill needs no shrink for seven digits.
  engine::Text* wide = AddText("Wide", {0, 0}, 30);
  wide->gameObject().getComponent<engine::RectTransform>()->setSizeDelta({260, 56});
  hub->AddTextToList(wide);
  data->_TotalCoins(1234567);
  EXPECT_FLOAT_EQ(wide->fontSize(), 30);
  EXPECT_LT(t->fontSize(), 34);
  // The rule alone: fits its box, and a box not laid out yet keeps the template's size.
  EXPECT_FLOAT_EQ(GUIHandler::CoinFontSize(" 1234567", 36, 176), 31);
  EXPECT_FLOAT_EQ(GUIHandler::CoinFontSize(" 1234567", 36, 0), 36);
  EXPECT_FLOAT_EQ(GUIHandler::CoinFontSize("", 36, 176), 36);
}

TEST_F(CounterTextsTest, DestroyedTextsAreSkippedAndDroppedAtTheNextRegistration) {
  engine::Text* gone = AddText("Gone");
  engine::Text* kept = AddText("Kept");
  hub->AddGoalsText(gone);
  hub->AddGoalsText(kept);
  world().destroy(&gone->gameObject());
  Step();
  data->_GoalsMadeText(4);  // must not touch the destroyed text
  EXPECT_EQ(kept->text(), " 4");
  engine::Text* fresh = AddText("Fresh");
  hub->AddGoalsText(fresh);
  EXPECT_EQ(fresh->text(), " 4");
}

}  // namespace
