// Runs the real game binary headless on a scripted play and hands back its report: a fresh
// data directory per run (a first start) unless one is given, so runs never share a store.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace playthrough {

using json = nlohmann::json;

// A directory of its own under the system's temp folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct GameRun {
  std::string scriptName;
  int exitCode = -1;   // the game's exit status; -1 when it did not exit normally
  json script;         // the script as played
  json report;         // the report the game wrote (null when it wrote none)
  std::string output;  // what the game wrote to stdout and stderr

  // The last lines of the game's output, for failure messages.
  std::string OutputTail(size_t lines = 30) const;
  // Why a run went wrong, for failure messages: the exit, the failed event, each flick asked
  // for against the shot it gave, and the output's last lines.
  std::string Diagnosis() const;
};

// The folder of the playthrough scripts in the source tree.
std::filesystem::path ScriptDir();

// Plays content/scripts/playthrough/<name> in `dataDir` (which must exist), headless unless
// `shellFlag` says otherwise ("--offscreen" draws real frames).
GameRun RunScript(const std::string& name, const std::filesystem::path& dataDir,
                  const std::string& shellFlag = "--headless", const std::vector<std::string>& extraArgs = {});
// Plays the scripts given, each in a fresh data directory of its own, several at a time.
std::vector<GameRun> RunScripts(const std::vector<json>& scripts);

// Plays the script once per test program, on a first start, and keeps the run: the runs are
// deterministic, and several tests read one run. The data directory stays until the program ends.
const GameRun& PlayedOnce(const std::string& name);
// The data directory of that run (to launch the game again on the same store).
const std::filesystem::path& PlayedOnceDataDir(const std::string& name);

// ---- reading a report -------------------------------------------------------------------

// The named snapshot, or null when the report has none of that name.
const json& Snapshot(const json& report, const std::string& name);

// An int or float field of an object read as a number; `absent` when missing (a store key
// that was never written reads as 0, as the game reads it).
double Number(const json& object, const std::string& key, double absent = 0);

// Whether a screen of that name is loaded on the manager ("main", "sub" or "popup").
bool Shows(const json& snapshot, const std::string& manager, const std::string& screen);

// How often the clip was played in a report's (or snapshot's) "sounds".
int SoundCount(const json& report, const std::string& clip);

// The bridge requests of a report as (type, data), in order.
std::vector<std::pair<std::string, std::string>> Requests(const json& report);

// ---- reading a script -------------------------------------------------------------------

// The arguments of every event with this verb, in order.
std::vector<json> VerbArgs(const json& script, const std::string& verb);

// How many events use this verb with this argument.
int CountEvents(const json& script, const std::string& verb, const json& arg);

}  // namespace playthrough
