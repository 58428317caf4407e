/*
 * Starts the game binary as a child process on a JSON script, waits for it, and gathers exit
 * status, console output and JSON report into one GameRun. Launch and Finish split that work so
 * that RunScripts can have several children alive at once, while RunScript does both in turn and
 * Once caches its result by script name. Output and report come back through files in the data
 * directory: Launch chooses their names, and Finish reads them after the child has ended. The
 * remaining functions pick values out of scripts and reports, mostly answering with a default when
 * a part is absent.
 */
#include "tests/playthrough/game_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace playthrough {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "hv-playthrough-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer; afterwards `pattern` holds
  // the real directory name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory: " + std::string(strerror(errno)));
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal instead of throwing, and an exception leaving
  // a destructor would end the program.
  fs::remove_all(path_, ec);
}

std::string GameRun::OutputTail(size_t lines) const {
  std::vector<std::string> all;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string out;
  // The size test keeps the unsigned subtraction from wrapping: 40 lines with a limit of 15 start
  // at index 25, 10 lines start at 0.
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "\n  " + all[i];
  return out;
}

std::string GameRun::Diagnosis() const {
  std::string out = "\n" + scriptName + ": exit status " + std::to_string(exitCode);
  if (report.is_object()) {
    out += ", exit \"" + report.value("exit", "") + "\"";
    if (report.contains("failure")) out += ", " + report.value("failure", "");
    out += "\n  flicks:";
    const json& shots = report.contains("shots") ? report["shots"] : json::array();
    size_t i = 0;
    if (script.is_object() && script.contains("events"))
      for (const json& e : script["events"])
        if (e.contains("flick")) {
          // Flicks and shots are paired by position, so two flicks with a single goal recorded
          // might print " goal->goal miss->none".
          out += " " + e["flick"].get<std::string>() + "->" + (i < shots.size() ? shots[i].value("outcome", "?") : "none");
          ++i;
        }
  } else {
    out += ", no report";
  }
  return out + OutputTail(15);
}

fs::path ScriptDir() { return fs::path(HV_SCRIPT_DIR); }

namespace {

json ReadJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream buffer;
  buffer << in.rdbuf();
  // Parsing runs with exceptions off; malformed text becomes null, just like a file that cannot be
  // opened, so callers test for one case.
  json doc = json::parse(buffer.str(), nullptr, false);
  return doc.is_discarded() ? json(nullptr) : doc;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace

namespace {

// Starts the game on a script file; the pid, or -1 with the reason in `run.output`.
pid_t Launch(GameRun& run, const fs::path& script, const fs::path& dataDir, const std::string& shellFlag,
             const std::vector<std::string>& extraArgs) {
  const fs::path report = dataDir / "report.json";
  const fs::path output = dataDir / "game-output.txt";
  std::error_code ec;
  // The data directory may have served an earlier run. Without this, a game that dies before
  // writing its report would appear to have written the old one.
  fs::remove(report, ec);
  std::vector<std::string> args{HV_GAME_BINARY, shellFlag, "--data-dir", dataDir.string(),
                                "--script",     script.string(), "--report", report.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn; the
  // null entry ends the list.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Stdout is opened on the file first and stderr is then duplicated from it, so both share one
  // file offset and do not overwrite each other.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly, so the message uses that value and not errno.
  if (spawned != 0) {
    run.output = std::string("cannot start ") + argv[0] + ": " + strerror(spawned);
    return -1;
  }
  return pid;
}

void Finish(GameRun& run, pid_t pid, const fs::path& dataDir) {
  int status = 0;
  // A signal can interrupt the wait before the child has ended, in which case the wait is
  // repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A game killed by a signal has no exit status, and exitCode keeps its initial -1.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = ReadText(dataDir / "game-output.txt");
  run.report = ReadJson(dataDir / "report.json");
}

}  // namespace

GameRun RunScript(const std::string& name, const fs::path& dataDir, const std::string& shellFlag,
                  const std::vector<std::string>& extraArgs) {
  GameRun run;
  run.scriptName = name;
  const fs::path script = ScriptDir() / name;
  run.script = ReadJson(script);
  const pid_t pid = Launch(run, script, dataDir, shellFlag, extraArgs);
  // When the launch fails, the run goes back with exitCode -1, a null report and the reason in
  // `output`.
  if (pid > 0) Finish(run, pid, dataDir);
  return run;
}

std::vector<GameRun> RunScripts(const std::vector<json>& scripts) {
  constexpr size_t kAtOnce = 4;
  std::vector<GameRun> runs(scripts.size());
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  // Works in batches, each waited for in full before the next starts: ten scripts run as 4, 4 and
  // 2.
  for (size_t first = 0; first < scripts.size(); first += kAtOnce) {
    std::vector<std::pair<size_t, pid_t>> started;
    for (size_t i = first; i < std::min(scripts.size(), first + kAtOnce); ++i) {
      // A directory is added even if the launch then fails, which keeps dirs[i] in step with
      // runs[i]. They last until the function returns, after Finish has read the results into
      // memory.
      dirs.push_back(std::make_unique<ScratchDir>());
      const fs::path dir = dirs.back()->path();
      runs[i].scriptName = "script " + std::to_string(i);
      runs[i].script = scripts[i];
      const fs::path file = dir / "script.json";
      // The temporary stream closes at the end of this statement, so the script is written out
      // before the game opens it.
      std::ofstream(file) << scripts[i].dump();
      const pid_t pid = Launch(runs[i], file, dir, "--headless", {});
      if (pid > 0) started.emplace_back(i, pid);
    }
    for (const auto& [i, pid] : started) Finish(runs[i], pid, dirs[i]->path());
  }
  return runs;
}

namespace {

struct OnceRun {
  std::unique_ptr<ScratchDir> dir;
  GameRun run;
};

OnceRun& Once(const std::string& name) {
  static std::map<std::string, OnceRun> runs;
  auto it = runs.find(name);
  if (it == runs.end()) {
    // Map entries do not move when others are inserted, so references handed out earlier stay
    // valid as more scripts are played.
    OnceRun& r = runs[name];
    r.dir = std::make_unique<ScratchDir>();
    r.run = RunScript(name, r.dir->path());
    return r;
  }
  return it->second;
}

}  // namespace

const GameRun& PlayedOnce(const std::string& name) { return Once(name).run; }
const fs::path& PlayedOnceDataDir(const std::string& name) { return Once(name).dir->path(); }

// The result refers into `report`, which must outlive it; a missing name gives a shared static
// null.
const json& Snapshot(const json& report, const std::string& name) {
  static const json none = nullptr;
  if (!report.is_object() || !report.contains("snapshots")) return none;
  const json& all = report["snapshots"];
  auto it = all.find(name);
  return it == all.end() ? none : *it;
}

// Strings, booleans and nulls count as absent too, not just missing keys.
double Number(const json& object, const std::string& key, double absent) {
  if (!object.is_object()) return absent;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return absent;
  return it->get<double>();
}

bool Shows(const json& snapshot, const std::string& manager, const std::string& screen) {
  if (!snapshot.is_object() || !snapshot.contains("screens") || !snapshot["screens"].contains(manager)) return false;
  for (const json& s : snapshot["screens"][manager])
    if (s == screen) return true;
  return false;
}

int SoundCount(const json& report, const std::string& clip) {
  int n = 0;
  if (report.is_object() && report.contains("sounds"))
    for (const json& s : report["sounds"])
      if (s.value("clip", "") == clip) ++n;
  return n;
}

// An entry lacking a field is kept with an empty string in its place, so positions still match the
// log.
std::vector<std::pair<std::string, std::string>> Requests(const json& report) {
  std::vector<std::pair<std::string, std::string>> out;
  if (report.is_object() && report.contains("bridge"))
    for (const json& r : report["bridge"]) out.emplace_back(r.value("type", ""), r.value("data", ""));
  return out;
}

std::vector<json> VerbArgs(const json& script, const std::string& verb) {
  std::vector<json> out;
  if (script.is_object() && script.contains("events"))
    for (const json& e : script["events"])
      if (e.contains(verb)) out.push_back(e[verb]);
  return out;
}

// Arguments are compared as JSON values, so the numbers 1 and 1.0 match but 1 and "1" do not.
int CountEvents(const json& script, const std::string& verb, const json& arg) {
  int n = 0;
  for (const json& a : VerbArgs(script, verb))
    if (a == arg) ++n;
  return n;
}

}  // namespace playthrough
