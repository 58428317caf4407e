// The game killed (SIGKILL) at random moments while coins are being granted and counted up,
// then launched again: every coin the store had credited before the kill is still there, and
// no grant is counted twice. A grant is one store write, so after a restart the coins are
// always the starting coins plus a whole number of the grants the script made, in order.
#include "game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using rewardstest::GameDir;
using rewardstest::GameRun;
using rewardstest::json;
using rewardstest::ReportCoins;

// The free-coins bonus, two videos, then the daily reward: 20, 100, 100, 50.
json GrantingScript() {
  return json{{"clock", "2026-12-23T10:00:00Z"},
              {"events",
               {{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                {{"wait", 1.5}},  // the menu takes clicks once its entry has played
                {{"click", "Claim"}},
                {{"wait_screen", "Free Coins"}},
                {{"wait", 0.5}},
                {{"click", "CollectCoins"}},
                {{"wait", 0.4}},
                {{"click", "Watch"}},
                {{"ad", "reward"}},
                {{"wait", 0.3}},
                {{"click", "Watch"}},
                {{"ad", "reward"}},
                {{"wait", 1.2}},
                {{"click", "Close"}},
                {{"wait_screen", "MainMenu_Android"}},
                {{"wait", 1.5}},
                {{"click", "DailyRewards"}},
                {{"wait_screen", "DailyRewards"}},
                {{"wait", 0.4}},
                {{"click", "CollectCoins"}},
                {{"wait", 1.5}}}}};
}

const std::vector<int> kTotals = {500, 520, 620, 720, 770};

// The store's coins after each credit the game logged, in order.
std::vector<int> LoggedTotals(const std::string& output) {
  static const std::regex line(R"(Coins: \+(\d+) credited, (\d+) stored)");
  std::vector<int> out;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoi((*it)[2].str()));
  return out;
}

double FirstCreditAt(const GameDir& dir, double& end) {
  double first = -1;
  const GameRun run = dir.Run(GrantingScript(), [&first](double seconds, const std::string& output) {
    if (first < 0 && output.find("Coins: +") != std::string::npos) first = seconds;
    return false;
  });
  end = run.wallSeconds;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(LoggedTotals(run.output), std::vector<int>(kTotals.begin() + 1, kTotals.end()));
  EXPECT_EQ(ReportCoins(run.report), kTotals.back());
  return first;
}

TEST(CoinKill, KilledDuringCountUpsTheGameLosesNoCreditedCoinAndCountsNoneTwice) {
  double end = 0;
  double first;
  {
    GameDir reference;
    first = FirstCreditAt(reference, end);
  }
  ASSERT_GT(first, 0);
  ASSERT_GT(end, first);
  std::mt19937 random(20261226);
  std::uniform_real_distribution<double> when(0.0, end - first);
  int landedMidway = 0;
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    GameDir dir;
    const double delay = when(random);
    double firstSeen = -1;
    const GameRun killed = dir.Run(GrantingScript(), [&](double seconds, const std::string& output) {
      if (firstSeen < 0 && output.find("Coins: +") != std::string::npos) firstSeen = seconds;
      return firstSeen >= 0 && seconds >= firstSeen + delay;
    });
    const std::vector<int> logged = LoggedTotals(killed.output);
    const int before = logged.empty() ? kTotals.front() : logged.back();

    const GameRun after = dir.Run(json{{"events", {{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                                                   {{"wait", 0.5}}}}});
    ASSERT_EQ(after.exitCode, 0) << after.output;
    const int coins = ReportCoins(after.report);
    // A whole number of grants, never less than what was credited before the kill, and at most
    // the one grant the kill may have cut between its store write and its log line.
    const auto at = std::find(kTotals.begin(), kTotals.end(), coins);
    ASSERT_NE(at, kTotals.end()) << coins;
    const auto was = std::find(kTotals.begin(), kTotals.end(), before);
    ASSERT_NE(was, kTotals.end()) << before;
    EXPECT_GE(at - was, 0) << "credited " << before << " before the kill, " << coins << " after the restart";
    EXPECT_LE(at - was, 1) << "credited " << before << " before the kill, " << coins << " after the restart";
    if (killed.killed && !logged.empty() && logged.size() < kTotals.size() - 1) ++landedMidway;
  }
  // The kills fell among the grants, not all after the last one.
  EXPECT_GT(landedMidway, 0);
}

}  // namespace
