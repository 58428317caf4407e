// The rewards and the ad glue played through the real game binary: the menu's tiles, the free
// coins, the daily rewards and their videos, driven by clicks, the ad verb and the device clock,
// and read back from the report's prefs, ads and screens.
#include "game_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rewardstest::AdsEntries;
using rewardstest::GameDir;
using rewardstest::GameRun;
using rewardstest::json;
using rewardstest::ReportCoins;

// The launch time when a test gives none. Later launches in the same directory pass their own
// time, and the gap between the two is the time away: "2026-12-23T10:20:05Z" is 1205 seconds after
// this.
const char* kClock = "2026-12-23T10:00:00Z";

// Puts every script behind the same preamble: wait up to 30 for the main menu, then 1.5 more, so a
// test's first event meets a menu that has already been up for a while. Nothing carries over
// between scripts except what the GameDir stores.
json Script(json events, const char* clock = kClock) {
  json s{{"clock", clock}, {"events", json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                                                    {{"wait", 1.5}}})}};
  // The events were taken by value, so their elements can be moved out. They must come after the
  // two waits, since the script plays in array order.
  for (json& e : events) s["events"].push_back(std::move(e));
  return s;
}

// Reads an integer from a report or a snapshot, as both hold a "prefs" object. A missing or
// non-integer value gives -999, so a check against 0 fails instead of passing on a key that was
// never stored.
int Pref(const json& report, const char* key) {
  const json& p = report["prefs"];
  // The key is tested first because operator[] on a const json needs the key to exist and does not
  // create it.
  return p.contains(key) && p[key].is_number_integer() ? p[key].get<int>() : -999;
}

// Keeps only the tail of the output, where the reason for a bad exit is likeliest: 5000 bytes are
// cut to start at 2000, while 3000 or fewer are shown whole.
std::string Diagnose(const GameRun& run) {
  return "exit " + std::to_string(run.exitCode) + "\n" +
         run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
}

// The reference points into the run's own report, so the run must outlive it. The name must be one
// the script took a snapshot under; the tests assert a clean exit before they call this.
const json& Snap(const GameRun& run, const char* name) { return run.report["snapshots"][name]; }

TEST(ScriptedRewards, FirstStartClaimsTheBonusOnceThenWaits) {
  GameDir dir;
  const GameRun run = dir.Run(Script({{{"snapshot", "menu"}},
                                      {{"click", "Claim"}},
                                      {{"wait_screen", "Free Coins"}},
                                      {{"wait", 0.5}},
                                      {{"click", "CollectCoins"}},
                                      {{"snapshot", "claimed"}},
                                      {{"wait", 1.5}},
                                      {{"click", "CollectCoins"}},  // while waiting: nothing
                                      {{"click", "CollectCoins"}},
                                      {{"wait", 1}}}));
  // An assertion, not an expectation: after a failed run the report may be null, and the lookups
  // below would have nothing to read.
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  EXPECT_EQ(Pref(Snap(run, "menu"), "TimeRemaining"), 0);
  EXPECT_EQ(ReportCoins(Snap(run, "menu")), 500);
  // The store holds the 20 coins in the very frame of the claim.
  EXPECT_EQ(ReportCoins(Snap(run, "claimed")), 520);
  // Still 520, which is the 500 of a first start plus one claim of 20. The two clicks made during
  // the wait added nothing.
  EXPECT_EQ(ReportCoins(run.report), 520);
  // The claim starts a wait of 3600 seconds and the script then waits 1.5 + 1, which leaves about
  // 3597. The margin of 2 covers the time the clicks take.
  EXPECT_NEAR(Pref(run.report, "TimeRemaining"), 3597, 2);
  EXPECT_EQ(run.report["screens"]["sub"], json::array({"Free Coins"}));
}

// Four launches share one directory, so each starts from the wait and the coins that the launch
// before it stored. Their order matters.
TEST(ScriptedRewards, TwentyMinutesAwayLeaveAboutFortyAndTheClockSetBackAtMostAFullWait) {
  GameDir dir;
  GameRun run = dir.Run(Script({{{"click", "Claim"}},
                                {{"wait_screen", "Free Coins"}},
                                {{"click", "CollectCoins"}},
                                {{"wait", 1}},
                                {{"app", "quit"}}}));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  ASSERT_EQ(ReportCoins(run.report), 520);

  run = dir.Run(Script({{{"wait", 1}}}, "2026-12-23T10:20:05Z"));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // The launch comes 1205 seconds after the first one began, and 3600 - 1205 = 2395. The claim
  // itself came a few seconds into that first run, which moves the result towards 2400.
  EXPECT_NEAR(Pref(run.report, "TimeRemaining"), 2400, 10);

  // From there the device clock goes back two hours while the app is in the background.
  run = dir.Run(Script({{{"app", "pause"}}, {{"clock_advance", -7200}}, {{"app", "resume"}}, {{"wait", 1}}},
                       "2026-12-23T10:20:10Z"));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // About 2395 seconds were left before the clock went back 7200. Adding those would make some
  // 9595, so the upper bound proves the wait is capped at 3600, and the lower bound allows for the
  // second played afterwards.
  EXPECT_LE(Pref(run.report, "TimeRemaining"), 3600);
  EXPECT_GE(Pref(run.report, "TimeRemaining"), 3590);

  // Later than a full wait: the menu's claim button is ready again and the claim pays.
  run = dir.Run(Script({{{"click", "Claim"}}, {{"wait_screen", "Free Coins"}}, {{"click", "CollectCoins"}},
                        {{"wait", 1}}},
                       "2026-12-23T11:30:00Z"));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // The earlier 520 plus a second claim of 20.
  EXPECT_EQ(ReportCoins(run.report), 540);
}

TEST(ScriptedRewards, FreeCoinsVideoPaysOnlyARewardedVideo) {
  GameDir dir;
  const GameRun run = dir.Run(Script({{{"click", "Claim"}},
                                      {{"wait_screen", "Free Coins"}},
                                      {{"wait", 0.5}},
                                      {{"click", "Watch"}},
                                      {{"ad", "close"}},
                                      {{"click", "Watch"}},
                                      {{"ad", "fail"}},
                                      {{"wait", 0.5}},
                                      {{"click", "Watch"}},
                                      {{"ad", "reward"}},
                                      {{"wait", 1.5}}}));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // The starting 500 plus 100 for the one video that ended in a reward. "CollectCoins" is never
  // clicked here, so the hourly 20 is not part of the sum.
  EXPECT_EQ(ReportCoins(run.report), 600);
  // Closed and failed videos are recorded too, in the order they ended, although they paid
  // nothing.
  EXPECT_EQ(AdsEntries(run.report),
            (std::vector<std::string>{"video coins close", "video coins fail", "video coins reward"}));
}

TEST(ScriptedRewards, DailyRewardsCollectOncePerDayAndTheVideoPaysTwiceTheDay) {
  GameDir dir;
  GameRun run = dir.Run(Script({{{"click", "DailyRewards"}},
                                {{"wait_screen", "DailyRewards"}},
                                {{"wait", 0.5}},
                                {{"click", "CollectCoins"}},
                                {{"click", "CollectCoins"}, {"after", 0}},  // the pop-up is leaving: ignored
                                {{"wait", 1.5}},
                                {{"snapshot", "collected"}},
                                {{"click", "DailyRewards"}},
                                {{"wait_screen", "DailyRewards"}},
                                {{"wait", 0.5}},
                                {{"snapshot", "reopened"}},
                                {{"app", "quit"}}}));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // 500 plus day one's 50, paid once in spite of the second click.
  EXPECT_EQ(ReportCoins(Snap(run, "collected")), 550);
  EXPECT_EQ(Pref(run.report, "Dayscompleted"), 1);
  EXPECT_EQ(Pref(run.report, "DailyBonusActivate"), 1);
  EXPECT_EQ(Snap(run, "reopened")["screens"]["popup"], json::array({"DailyRewards"}));

  // Reopened the same day: nothing to collect; a tile cannot be clicked.
  run = dir.Run(Script({{{"click", "DailyRewards"}}, {{"wait_screen", "DailyRewards"}}, {{"wait", 0.5}},
                        {{"click", "DailyRewards_1"}}},
                       "2026-12-23T12:00:00Z"));
  // The click on the tile cannot be carried out, so the run ends with code 4. The report is still
  // written, which lets the next line check that the coins did not change.
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(ReportCoins(run.report), 550);

  // The next day: day 2 by video, twice its 75 coins.
  run = dir.Run(Script({{{"click", "DailyRewards"}},
                        {{"wait_screen", "DailyRewards"}},
                        {{"wait", 0.5}},
                        {{"click", "WatchVideo"}},
                        {{"wait", 0.5}},
                        {{"ad", "reward"}},
                        {{"wait", 1.5}}},
                       "2026-12-24T10:30:00Z"));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // 550 from the day before plus 2 x 75 = 700.
  EXPECT_EQ(ReportCoins(run.report), 700);
  EXPECT_EQ(Pref(run.report, "Dayscompleted"), 2);
  // The list covers this launch alone.
  EXPECT_EQ(AdsEntries(run.report), std::vector<std::string>{"video daily reward"});
}

TEST(ScriptedRewards, AMissedDayStartsTheLadderAgainAtDayOne) {
  GameDir dir;
  GameRun run = dir.Run(Script({{{"click", "DailyRewards"}}, {{"wait_screen", "DailyRewards"}}, {{"wait", 0.5}},
                                {{"click", "CollectCoins"}}, {{"wait", 1.5}}, {{"app", "quit"}}}));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // The first launch collected on the 23rd and this one opens on the 25th, so the whole of the
  // 24th passed without a claim.
  run = dir.Run(Script({{{"click", "DailyRewards"}}, {{"wait_screen", "DailyRewards"}}, {{"wait", 0.5}},
                        {{"click", "CollectCoins"}}, {{"wait", 1.5}}},
                       "2026-12-25T22:00:00Z"));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // A streak that had carried on would read 2 here.
  EXPECT_EQ(Pref(run.report, "Dayscompleted"), 1);
  EXPECT_EQ(ReportCoins(run.report), 600);  // day 1's 50 again
}

TEST(ScriptedRewards, BadStoredRewardsReadAsAFreshStart) {
  GameDir dir;
  json s = Script({{{"snapshot", "menu"}}, {{"click", "DailyRewards"}}, {{"wait_screen", "DailyRewards"}},
                   {{"wait", 0.5}}, {{"click", "CollectCoins"}}, {{"wait", 1.5}}});
  // Seeds the store before launch with text where a number belongs, a far-off stored time and a
  // day count of 99, next to a valid coin balance of 100.
  s["prefs"] = {{"TimeBefore", "not a number"}, {"TimeRemaining", 500},    {"SetstoredTime", 1},
                {"TimeStored", "900000000000000000"}, {"Dayscompleted", 99}, {"Coins", 100}};
  const GameRun run = dir.Run(s);
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  EXPECT_EQ(Pref(Snap(run, "menu"), "TimeRemaining"), 0);  // a fresh bonus is ready
  EXPECT_EQ(Pref(run.report, "Dayscompleted"), 1);
  // The valid 100 is kept and day one's 50 is added. Had the coins been reset as well, the sum
  // would start from 500.
  EXPECT_EQ(ReportCoins(run.report), 150);
  bool logged = false;
  // Once a line has matched, the short circuit skips the search in the rest.
  for (const json& line : run.report["log"])
    logged = logged || line.get<std::string>().find("the streak starts again at day 1") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Two kinds of failure have their own exit codes: a well-formed verb that finds no video waiting
// gives 4, while an outcome the script does not know gives 2.
TEST(ScriptedRewards, AnAdVerbWithNoVideoWaitingIsARunTimeError) {
  GameDir dir;
  const GameRun run = dir.Run(Script({{{"ad", "reward"}}}));
  EXPECT_EQ(run.exitCode, 4) << Diagnose(run);
  json bad = Script({{{"ad", "maybe"}}});
  EXPECT_EQ(dir.Run(bad).exitCode, 2);
}

TEST(ScriptedRewards, DoubleClicksOnTheMenuTilesOpenOneScreen) {
  GameDir dir;
  const GameRun run = dir.Run(Script({{{"click", "DailyRewards"}},
                                      {{"click", "DailyRewards"}},
                                      {{"wait", 1}},
                                      {{"snapshot", "daily"}},
                                      {{"click", "Close"}},
                                      {{"wait", 0.5}},
                                      {{"click", "Claim"}},
                                      {{"wait", 0.05}},
                                      {{"snapshot", "leaving"}},
                                      {{"wait_screen", "Free Coins"}},
                                      {{"wait", 1}}}));
  ASSERT_EQ(run.exitCode, 0) << Diagnose(run);
  // Comparing with the whole array, not just its first entry, is what shows that the second click
  // did not stack another pop-up.
  EXPECT_EQ(Snap(run, "daily")["screens"]["popup"], json::array({"DailyRewards"}));
  EXPECT_EQ(run.report["screens"]["sub"], json::array({"Free Coins"}));
}

}  // namespace
