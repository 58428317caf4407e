// GUIHandler's registered texts: every DataHandler set reaches every registered text of its
// counter; the number format; the coin font rule; destroyed texts are skipped and dropped.
#include "hud_fixture.h"

#include <functional>
#include <string>

namespace {

using hudtest::HudWorld;

class CounterTextsTest : public HudWorld {};

// One row per counter: how a text is registered with the hub and how the store's value is set.
// Both are wrapped in functions of the same shape, so a single test body can run over all
// counters, and a new counter needs only a new row.
struct CounterCase {
  const char* name;
  std::function<void(GUIHandler&, engine::Text*)> add;
  // Takes an int for every counter; the rows for time and score convert it to the float their
  // setters expect.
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
    // Never registered, so it must keep its text through all the sets below.
    bystander->setText("untouched");
    // Set before the text is registered, so the 7 can only come from the registration itself and
    // not from a later refresh.
    c.set(*data, 7);
    c.add(*hub, first);
    EXPECT_EQ(first->text(), " 7");  // shows the current value at once
    c.add(*hub, second);
    c.set(*data, 12);
    EXPECT_EQ(first->text(), " 12");
    EXPECT_EQ(second->text(), " 12");
    c.set(*data, -3);
    // Negative values are shown as a bare "0", while a true zero keeps the leading space of
    // ordinary numbers, as the last set of this loop shows.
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
  // The sign decides, not the rounded value: anything below zero loses both its digits and the
  // space.
  EXPECT_EQ(GUIHandler::CounterText(-0.5f), "0");
  EXPECT_EQ(GUIHandler::CounterText(1234567.0f), " 1234567");
  // Eight digits no longer fit in seven, so the value is rounded to 1.234568 and written with an
  // exponent; the seven digits of 1234567 above still fit.
  EXPECT_EQ(GUIHandler::CounterText(12345678.0f), " 1.234568E+07");
  engine::Text* score = AddText("Score");
  hub->AddCurrentScoreText(score);
  data->_CurrentScore(350.25f);
  EXPECT_EQ(score->text(), " 350.25");
}

TEST_F(CounterTextsTest, CoinCountsOfFiveAndSixDigitsGetSmallerFonts) {
  struct Case {
    int coins;
    float size;
  };
  // Four digits keep the text's own size of 30, five give 19, and six or more give 18; 99999 and
  // 100000 sit on either side of the last boundary.
  const Case cases[] = {{9999, 30}, {99999, 19}, {100000, 18}, {2500000, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    engine::Text* t = AddText("Coins" + std::to_string(c.coins), {0, 0}, 30);
    // The store is set first, so the new text gets both its number and its size from the
    // registration.
    data->_TotalCoins(c.coins);
    hub->AddTextToList(t);
    EXPECT_EQ(t->text(), " " + std::to_string(c.coins));
    EXPECT_FLOAT_EQ(t->fontSize(), c.size);
  }
  // A refresh applies the rule too, to every coin text.
  engine::Text* later = AddText("Later", {0, 0}, 30);
  data->_TotalCoins(500);
  hub->AddTextToList(later);
  // At 500 the size is untouched, so the 18 below can only come from the refresh.
  EXPECT_FLOAT_EQ(later->fontSize(), 30);
  data->_TotalCoins(123456);
  EXPECT_FLOAT_EQ(later->fontSize(), 18);
}

TEST_F(CounterTextsTest, DestroyedTextsAreSkippedAndDroppedAtTheNextRegistration) {
  engine::Text* gone = AddText("Gone");
  engine::Text* kept = AddText("Kept");
  hub->AddGoalsText(gone);
  hub->AddGoalsText(kept);
  world().destroy(&gone->gameObject());
  // Lets the destruction take effect while the hub's goals list still has the entry.
  Step();
  data->_GoalsMadeText(4);  // must not touch the destroyed text
  EXPECT_EQ(kept->text(), " 4");
  engine::Text* fresh = AddText("Fresh");
  // Registering again after a destruction must work and show the current value at once, without
  // another set.
  hub->AddGoalsText(fresh);
  EXPECT_EQ(fresh->text(), " 4");
}

}  // namespace
