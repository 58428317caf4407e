// Runs the real game binary headless on a script given as JSON, in a data directory that
// persists between runs of one test (so a later run is the next launch of the app). A run can
// be killed with SIGKILL after a delay, as the system kills an app.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>
#include <optional>
#include <string>

namespace rewardstest {

using json = nlohmann::json;

struct GameRun {
  int exitCode = -1;     // -1 when it did not exit normally
  bool killed = false;   // ended by our SIGKILL
  json report;           // null when none was written
  std::string output;    // stdout and stderr
  double wallSeconds = 0;
};

class GameDir {
 public:
  GameDir();
  ~GameDir();
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  // Decides, while the game runs, whether to kill it now: given the seconds since the start and
  // the output so far.
  using KillWhen = std::function<bool(double seconds, const std::string& output)>;
  // Plays `script`; with `killWhen`, sends SIGKILL as soon as it says so (if still running).
  GameRun Run(const json& script, KillWhen killWhen = nullptr) const;

 private:
  std::filesystem::path path_;
};

// The stored coins of a report (its "prefs"), or -1.
int ReportCoins(const json& report);
// The report's ads entries as "kind purpose outcome" (purpose "-" when null).
std::vector<std::string> AdsEntries(const json& report);

}  // namespace rewardstest
