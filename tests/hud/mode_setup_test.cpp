// GUIHandler's mode set-up of the gameplay screen: label, stock and the shot counters, except
// when the screen reopens from a pause or a revive.
#include "hud_fixture.h"

namespace {

using hudtest::HudWorld;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ModeSetupTest : public HudWorld {};

TEST_F(ModeSetupTest, ArcadeStartsWithTheOfferedBallsUnlessResuming) {
  engine::Text* label = AddText("Label");
  engine::Text* stock = AddText("Stock");
  // Switched off first, so the later check proves that the set-up turned it on.
  stock->setEnabled(false);
  data->_iBallsOfferd = 5;
  // Leftovers of an earlier game. A fresh start must replace them with 5 balls left and 0 fired.
  data->_BallsFiredText(3);
  data->_BallsRemaining(1);
  game.gameState = HudGameState::None;
  hub->AssignArcadeModeUI(label, stock);
  EXPECT_EQ(label->text(), "Balls Left ");
  EXPECT_TRUE(stock->enabled());
  EXPECT_EQ(data->_BallsRemaining(), 5);
  EXPECT_EQ(data->_iTotalBalls, 5);
  EXPECT_EQ(data->_BallsFiredText(), 0);
  EXPECT_EQ(game.resets, 1);

  // 2 and 4 differ from the fresh values 5 and 0, so a set-up that ignored the resumed state would
  // show. The reset count must stay at 1.
  for (int resumed : {HudGameState::Pause, HudGameState::Revive}) {
    SCOPED_TRACE(resumed);
    data->_BallsRemaining(2);
    data->_BallsFiredText(4);
    game.gameState = resumed;
    hub->AssignArcadeModeUI(label, stock);
    EXPECT_EQ(data->_BallsRemaining(), 2);
    EXPECT_EQ(data->_BallsFiredText(), 4);
    EXPECT_EQ(game.resets, 1);
  }
}

TEST_F(ModeSetupTest, TimeAttackSetsTheClockAndShowsItOnTheStockText) {
  engine::Text* label = AddText("Label");
  engine::Text* stock = AddText("Stock");
  stock->setEnabled(false);
  data->_fTimeOffers = 60;
  game.gameState = HudGameState::None;
  hub->AssignTimeAttackModeUI(label, stock);
  EXPECT_EQ(label->text(), "Time Left ");
  EXPECT_TRUE(stock->enabled());
  EXPECT_FLOAT_EQ(game.refTime, 60.0f);
  EXPECT_EQ(game.resets, 1);
  // The test writes to the data store and not to the text, so " 42" proves that the set-up tied
  // the stock text to the clock.
  data->_Timeremains(42);
  EXPECT_EQ(stock->text(), " 42");

  // 7 stands for the time left at the revive; a new start would put 60 back.
  game.refTime = 7;
  game.gameState = HudGameState::Revive;
  hub->AssignTimeAttackModeUI(label, stock);
  EXPECT_FLOAT_EQ(game.refTime, 7.0f);
  EXPECT_EQ(game.resets, 1);
}

}  // namespace
