// How the first shot of a fresh Arcade game answers plain drags, played by the real binary: a
// newcomer's natural flicks (up and towards the basket, a fifth to a third of the screen's
// shorter side) mostly score, the same gesture does the same in portrait and in landscape, and
// a flick far too short or far too long still misses. (scripts/aim_grid.py maps the whole grid.)
#include "tests/playthrough/game_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace playthrough {
namespace {

constexpr double kDt = 1.0 / 60.0;

struct Screen {
  const char* name;
  int width, height;
};
constexpr Screen kScreens[] = {{"portrait", 720, 1280}, {"landscape", 1280, 720}};

// Press on the ball's side of the screen (the basket is to the right on the first level), drag
// over six frames, lift: `angle` degrees up from the horizontal towards the basket, `length`
// as a share of the shorter side.
json DragScript(const Screen& s, double angle, double length) {
  const double shorter = std::min(s.width, s.height);
  const double x0 = 0.3 * s.width, y0 = 0.35 * s.height;
  const double dx = std::cos(angle * M_PI / 180) * length * shorter, dy = std::sin(angle * M_PI / 180) * length * shorter;
  json events = json::array({{{"wait_screen", "Gameplay"}, {"timeout", 30}},
                             {{"wait", 1}},
                             {{"tap", {s.width / 2.0, s.height / 2.0}}},  // the lesson goes
                             {{"wait_state", "GamePlay"}, {"timeout", 30}},
                             {{"wait", 0.5}},
                             {{"down", {x0, y0}}}});
  for (int i = 1; i <= 6; ++i)
    events.push_back({{"move", {x0 + dx * i / 6, y0 + dy * i / 6}}, {"after", kDt}});
  events.push_back({{"up", {x0 + dx, y0 + dy}}, {"after", kDt}});
  events.push_back({{"wait", 5}});
  return {{"dt", kDt}, {"seed", 7}, {"screen", {s.width, s.height}}, {"si_game_state", 1}, {"max_seconds", 60},
          {"events", events}};
}

struct Gesture {
  double angle, length;
  bool operator<(const Gesture& o) const { return std::pair(angle, length) < std::pair(o.angle, o.length); }
};

// The outcome of each gesture's one shot in each orientation ("" when no shot was taken).
std::map<std::string, std::map<Gesture, std::string>> Play(const std::vector<Gesture>& gestures) {
  std::vector<json> scripts;
  for (const Screen& s : kScreens)
    for (const Gesture& g : gestures) scripts.push_back(DragScript(s, g.angle, g.length));
  const std::vector<GameRun> runs = RunScripts(scripts);
  std::map<std::string, std::map<Gesture, std::string>> out;
  size_t i = 0;
  for (const Screen& s : kScreens)
    for (const Gesture& g : gestures) {
      const GameRun& run = runs[i++];
      EXPECT_EQ(run.exitCode, 0) << s.name << " " << g.angle << "° " << g.length << ": " << run.Diagnosis();
      const json& shots = run.report.is_object() ? run.report["shots"] : json();
      out[s.name][g] = shots.is_array() && !shots.empty() ? shots[0].value("outcome", "") : "";
    }
  return out;
}

bool Scores(const std::string& outcome) { return outcome == "goal" || outcome == "perfect"; }

TEST(AimFeel, NaturalFlicksMostlyScoreAndTheSameGestureAimsTheSameInBothOrientations) {
  std::vector<Gesture> natural;
  for (double angle : {40.0, 50.0, 60.0})
    for (double length : {0.15, 0.2, 0.25, 0.3}) natural.push_back({angle, length});
  // A short flat flick falls short; a flick across most of the shorter side flies over.
  const std::vector<Gesture> wild{{10, 0.1}, {45, 0.6}};
  std::vector<Gesture> all = natural;
  all.insert(all.end(), wild.begin(), wild.end());
  auto outcomes = Play(all);

  for (const Screen& s : kScreens) {
    int scored = 0;
    for (const Gesture& g : natural) {
      const std::string& o = outcomes[s.name][g];
      EXPECT_NE(o, "") << s.name << " " << g.angle << "° " << g.length << ": no shot was taken";
      scored += Scores(o);
    }
    RecordProperty(std::string(s.name) + "_natural_goals", scored);
    EXPECT_GE(scored * 2, static_cast<int>(natural.size())) << s.name << ": only " << scored << " of "
                                                            << natural.size() << " natural flicks score";
    for (const Gesture& g : wild)
      EXPECT_FALSE(Scores(outcomes[s.name][g])) << s.name << " " << g.angle << "° " << g.length
                                                << ": a wild flick scores, aiming takes no skill";
  }
  for (const Gesture& g : all)
    EXPECT_EQ(outcomes["portrait"][g], outcomes["landscape"][g])
        << g.angle << "° " << g.length << " does one thing in portrait and another in landscape";
}

}  // namespace
}  // namespace playthrough
