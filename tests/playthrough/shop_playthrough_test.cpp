// The shop through the real binary: the menu's "Store", the ball and shooter shops clicked by
// their item names, what a choice stores and takes into play, a refused purchase, and stored
// selections past the last item.
#include "tests/playthrough/game_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace playthrough {
namespace {

// A const json is never extended by operator[], so "prefs" must already be there. Each test
// asserts that its first snapshot is an object before reading through this helper.
const json& Prefs(const json& snapshot) { return snapshot["prefs"]; }

// Returns the whole list in the report's order, so comparing it with a one-element vector also
// fails when a second screen is open. get throws if "sub" is not an array of strings.
std::vector<std::string> SubScreens(const json& snapshot) {
  return snapshot["screens"]["sub"].get<std::vector<std::string>>();
}

TEST(ShopPlaythrough, BallThreeAndShooterTwoAreStoredAndTakenIntoPlay) {
  const GameRun& run = PlayedOnce("shop_choose_ball3_shooter2.json");
  ASSERT_EQ(run.exitCode, 0) << run.Diagnosis();
  const json& balls = Snapshot(run.report, "balls");
  ASSERT_TRUE(balls.is_object());
  EXPECT_EQ(SubScreens(balls), std::vector<std::string>{"BallsSelection"}) << "a double tap opens one shop";
  // The first start owned every ball and shooter; item 0 marked by the shop when shown.
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Number(Prefs(balls), "Ball" + std::to_string(n)), 1) << n;
  // Starts at 1 because only the ball shop has been shown by now. "Player0" is checked in the
  // "player2" snapshot, after the shooter shop has marked it.
  for (int n = 1; n < 4; ++n) EXPECT_EQ(Number(Prefs(balls), "Player" + std::to_string(n)), 1) << n;
  EXPECT_EQ(Number(balls["data"], "_iBallsCount"), 5);
  EXPECT_EQ(Number(balls["data"], "_iPlayercount"), 4);

  const json& ball3 = Snapshot(run.report, "ball3");
  EXPECT_EQ(Number(Prefs(ball3), "BallNumb"), 3);
  EXPECT_EQ(Number(Prefs(ball3), "Coins"), 500) << "an owned ball costs nothing";
  const json& player2 = Snapshot(run.report, "player2");
  EXPECT_EQ(Number(Prefs(player2), "PlayerNumb"), 2);
  // A shooter choice is stored under two keys, which must agree; a ball choice is checked under
  // "BallNumb" alone.
  EXPECT_EQ(Number(Prefs(player2), "PlayerNumber"), 2);
  EXPECT_EQ(Number(Prefs(player2), "Player0"), 1);

  const json& menu = Snapshot(run.report, "menu");
  EXPECT_TRUE(Shows(menu, "main", "MainMenu_Android"));
  // The shop pages are sub screens, so the main screen's name alone would not show that they have
  // closed.
  EXPECT_TRUE(SubScreens(menu).empty());
  // Play starts with the shooter and ball chosen.
  const json& play = Snapshot(run.report, "play");
  EXPECT_TRUE(Shows(play, "main", "Gameplay"));
  // The underscore makes a different key: "Ball3" records ownership, "Ball_3" that the ball was
  // taken into play. "Ball_0" at 0 below shows that play did not fall back to the first ball.
  EXPECT_EQ(Number(Prefs(play), "Ball_3"), 1);
  EXPECT_EQ(Number(Prefs(play), "Player_2"), 1);
  EXPECT_EQ(Number(Prefs(play), "Ball_0"), 0);
}

TEST(ShopPlaythrough, TooFewCoinsBuyNothingAndSelectionsPastTheEndReadAsTheFirst) {
  const GameRun& run = PlayedOnce("shop_buy_refused_and_bad_selection.json");
  ASSERT_EQ(run.exitCode, 0) << run.Diagnosis();
  const json& refused = Snapshot(run.report, "refused");
  ASSERT_TRUE(refused.is_object());
  EXPECT_EQ(Number(Prefs(refused), "Coins"), 40);
  EXPECT_EQ(Number(Prefs(refused), "Ball2"), 0);
  // The 9 also shows that the refused purchase did not select ball 2, which would have overwritten
  // it.
  EXPECT_EQ(Number(Prefs(refused), "BallNumb"), 9) << "read as ball 0, the store is left as it was";
  bool told = false;
  // The |= keeps an earlier match, so the message may stand anywhere in the log.
  for (const json& line : run.report["log"]) told |= line.get<std::string>().find("\"BallNumb\" holds 9") != std::string::npos;
  EXPECT_TRUE(told) << "a stored selection past the last ball is logged";
  // Reads the report itself instead of a snapshot, so this is the screen on which the run ended.
  EXPECT_TRUE(Shows(run.report, "main", "MainMenu_Android"));
}

// The report's ads entries as "kind purpose outcome".
std::vector<std::string> AdEntries(const json& snapshot) {
  std::vector<std::string> out;
  // A purpose or outcome that is not a string still gives an entry: "-" for the purpose, "pending"
  // for the outcome. An unfinished ball video thus reads "video ball pending".
  for (const json& a : snapshot["ads"])
    out.push_back(a["kind"].get<std::string>() + " " + (a["purpose"].is_string() ? a["purpose"].get<std::string>() : "-") +
                  " " + (a["outcome"].is_string() ? a["outcome"].get<std::string>() : "pending"));
  return out;
}

TEST(ShopPlaythrough, AWatchedVideoUnlocksAndChoosesTheItemAClosedOneNothing) {
  const GameRun& run = PlayedOnce("shop_video.json");
  ASSERT_EQ(run.exitCode, 0) << run.Diagnosis();
  const json& asked = Snapshot(run.report, "ball_asked");
  ASSERT_TRUE(asked.is_object());
  EXPECT_EQ(AdEntries(asked), std::vector<std::string>{"video ball pending"});
  EXPECT_EQ(Number(Prefs(asked), "Ball2"), 0) << "nothing before the video ends";

  const json& ball = Snapshot(run.report, "ball_rewarded");
  // Still one entry: the pending one has received its outcome, and no second ad was added.
  EXPECT_EQ(AdEntries(ball), std::vector<std::string>{"video ball reward"});
  EXPECT_EQ(Number(Prefs(ball), "Ball2"), 1);
  EXPECT_EQ(Number(Prefs(ball), "BallNumb"), 2);
  EXPECT_EQ(Number(Prefs(ball), "Coins"), 40) << "a video costs no coins";

  const json& closed = Snapshot(run.report, "player_closed");
  EXPECT_EQ(Number(Prefs(closed), "Player1"), 0) << "a closed video pays nothing";
  // Shooter 0 stays selected, so the closed video neither unlocked nor chose shooter 1.
  EXPECT_EQ(Number(Prefs(closed), "PlayerNumb"), 0);

  const json& player = Snapshot(run.report, "player_rewarded");
  // The ads list covers the whole run up to the snapshot, so the ball's video comes first and the
  // closed attempt stays listed before the rewarded one.
  EXPECT_EQ(AdEntries(player),
            (std::vector<std::string>{"video ball reward", "video player close", "video player reward"}));
  EXPECT_EQ(Number(Prefs(player), "Player1"), 1);
  EXPECT_EQ(Number(Prefs(player), "PlayerNumb"), 1);
  EXPECT_EQ(Number(Prefs(player), "PlayerNumber"), 1);
  EXPECT_EQ(Number(Prefs(player), "BallNumb"), 2) << "the shooter's video leaves the ball alone";
}

}  // namespace
}  // namespace playthrough
