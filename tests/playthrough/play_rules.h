// The game's rules for a played-out game, kept apart from the game's code: the scoring of
// goals and misses, streaks, bonus shots, fire, extra balls and seconds, revives, the game-over
// bonus tiers, the achievements a store earns, and the bridge requests a launch and a game
// over send. The playthrough tests replay a run's own shots through these rules and compare
// what the report shows.
#pragma once

#include "tests/playthrough/game_runner.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace playthrough {

using Requests_t = std::vector<std::pair<std::string, std::string>>;

class PlayRules {
 public:
  enum class Mode { Arcade, TimeAttack };

  // `ball` is the selected ball; its perk takes part in the rules. Balls 0, 2 (two more
  // seconds per goal) and 3 (a longer quick-shot window after a goal) are modelled here.
  explicit PlayRules(Mode mode, int ball = 0);
  static bool Modelled(int ball) { return ball == 0 || ball == 2 || ball == 3; }

  void Goal(bool perfect, bool quick);
  void Miss();
  // A paid or video revive: two balls in Arcade, ten seconds in Time Attack.
  void Revive();

  Mode mode;
  int ball;
  bool arcade() const { return mode == Mode::Arcade; }

  // Counters of the game as the rules leave them.
  int score = 0;
  int coins = 0;        // coins earned in this game
  int streak = 0;       // goals in a row
  int refCombo = 3;     // the streak that earns the next bonus shot; on fire while above 3
  int bonusRef = 0;     // > 0: the next shot is a bonus shot
  int addBallsAt = 5;   // the streak that earns the next extra ball
  int goalFail = 0;     // misses in a row, 0 to 2
  int bestStreak = 0;
  int bonuses = 0;
  int fired = 0;
  int goalsMade = 0;    // goals that count (bonus shots do not)
  int wastage = 0;
  int balls = 0;        // Arcade stock (Time Attack counts misses below 0)
  int totalBalls = 0;
  int goals = 0;        // every goal, bonus shots included
  int perfects = 0;
  int misses = 0;
  double secondsGained = 0;  // Time Attack: seconds added by goals and revives
  int quickShots = 0;        // goals scored while the quick-shot bar still had fill
  int quickRun = 0;          // quick shots in a row
  double quickWindow = 0.6;  // seconds the quick-shot bar takes to drain

  // The last goal: its seconds, whether it earned a bonus shot.
  int lastGoalSeconds = 0;
  bool lastGoalEarnedBonus = false;

  // Sounds the shots make.
  int fireThrows = 0;
  int basketPerfect = 0, basketNormal = 0, fireBasketPerfect = 0, fireBasketNormal = 0;
};

// Replays shots [from, to) of a run's report through `rules`. A goal was a quick shot when the
// snapshot taken after it ("shot<n>", n counting from `firstSnapshot`) shows the quick-shot
// bonus of 200 on its combo line.
void ReplayShots(PlayRules& rules, const GameRun& run, size_t from, size_t to, int firstSnapshot);

// Coins of the game-over bonus bar for a score (0, 20, 40, 80 or 200).
int TierCoins(double score);

// The achievements (1 to 10) whose condition the store meets.
std::vector<int> AchievementsMet(const json& prefs);

// What the splash sends when the game is launched.
Requests_t LaunchRequests();

// What a game-over screen sends: the rate prompt, its analytics screen, the mode's stored best
// score and every achievement the store meets, in turn.
Requests_t GameOverRequests(PlayRules::Mode mode, const json& prefsAtGameOver);

// Every flick asked for came out as asked: a "miss" missed, a "goal" or "perfect" scored; and
// every flick gave exactly one shot.
void ExpectShotsAsAsked(const GameRun& run);

// A miss gives the next ball at the same level; packs come in the order first, easy, medium,
// hard, then medium and hard by turns, and change only after a goal.
void ExpectLevelsFollowTheShots(const GameRun& run, size_t from, size_t to);

// After each flick the script waits for the shot and takes "shot<n>": the shot is decided by then.
void ExpectEachShotDecidedAtItsSnapshot(const GameRun& run, size_t from, size_t to, int firstSnapshot);

// The counters that a shot changes at once (coins, fired, goals, misses, streak, bonus shot).
void ExpectShotCounters(const json& where, const PlayRules& r, const std::string& label);

// Every counter of a game whose pop-ups have closed (score counted up, balls and seconds added).
void ExpectSettledCounters(const json& where, const PlayRules& r, const std::string& label);

// The sounds of the shots: one crowd cheer per goal, the goal sound by outcome and fire, a fire
// throw per shot thrown on fire, a bonus pop-up per bonus, never more miss cheers than misses.
// `games` are the games of the run, one rules object each.
void ExpectShotSounds(const json& report, std::initializer_list<const PlayRules*> games);

// Only clips that the game's sound list names were played.
void ExpectKnownClipsOnly(const json& report);

// The request and sound logs are in time order.
void ExpectLogsInTimeOrder(const json& report);

}  // namespace playthrough
