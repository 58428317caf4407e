// Same script, same game: two runs of one script give the same report, and a run that draws
// its frames gives the same outcomes as one that draws nothing (headless runs skip only the work
// a picture needs).
#include "tests/playthrough/game_runner.h"

#include <gtest/gtest.h>

#include <regex>

namespace playthrough {
namespace {

// What differs between two runs by design: the embedded server's loopback port, and the device
// clock's readings stored by the bonus timer when a script sets no clock (the real time then).
json WithoutPorts(const json& v) {
  static const std::regex port(R"(127\.0\.0\.1:\d+)");
  if (v.is_string()) return std::regex_replace(v.get<std::string>(), port, "127.0.0.1:PORT");
  if (v.is_array()) {
    json out = json::array();
    for (const json& x : v) out.push_back(WithoutPorts(x));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "TimeBefore" && it.key() != "TimeStored") out[it.key()] = WithoutPorts(it.value());
    return out;
  }
  return v;
}

// The first place two reports part, for the failure message.
std::string FirstDifference(const json& a, const json& b) {
  const json patch = json::diff(a, b);
  return patch.empty() ? std::string() : patch.front().dump();
}

}  // namespace

// The game's own play is deterministic; the online layer answers on the network's time, so these
// runs play offline.
const std::vector<std::string> kOffline{"--backend", "off"};

TEST(Determinism, TheSameScriptGivesTheSameReport) {
  for (const char* script : {"time_attack_game.json", "two_shots.json"}) {
    ScratchDir firstDir, dir;
    const GameRun first = RunScript(script, firstDir.path(), "--headless", kOffline);
    const GameRun second = RunScript(script, dir.path(), "--headless", kOffline);
    ASSERT_TRUE(first.report.is_object()) << first.Diagnosis();
    ASSERT_TRUE(second.report.is_object()) << second.Diagnosis();
    EXPECT_EQ(first.exitCode, second.exitCode) << script;
    const json a = WithoutPorts(first.report), b = WithoutPorts(second.report);
    EXPECT_EQ(a, b) << script << ": " << FirstDifference(a, b);
    EXPECT_FALSE(a.value("shots", json::array()).empty()) << script << " played no shot";
  }
}

TEST(Determinism, ADrawnRunHasTheOutcomesOfAHeadlessOne) {
  ScratchDir headlessDir, dir;
  const GameRun headless = RunScript("two_shots.json", headlessDir.path(), "--headless", kOffline);
  const GameRun drawn = RunScript("two_shots.json", dir.path(), "--offscreen", kOffline);
  ASSERT_TRUE(headless.report.is_object()) << headless.Diagnosis();
  ASSERT_TRUE(drawn.report.is_object()) << drawn.Diagnosis();
  ASSERT_EQ(drawn.exitCode, 0) << drawn.Diagnosis();
  EXPECT_EQ(headless.exitCode, drawn.exitCode);
  // The log differs (the renderer says what it is); every outcome must not.
  for (const char* field : {"frames", "state", "mode", "screens", "data", "mode_state", "prefs", "bridge", "sounds", "shots"}) {
    const json a = WithoutPorts(headless.report.value(field, json())), b = WithoutPorts(drawn.report.value(field, json()));
    EXPECT_EQ(a, b) << field << ": " << FirstDifference(a, b);
  }
}

}  // namespace playthrough
