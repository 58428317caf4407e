// Runs of the real game binary, headless, on a script of scripted play, each in a scratch
// directory whose "data" folder is the game's data directory (runs in one directory share the
// device and the embedded server's database, as a player's later starts do).
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace scriptedrun {

using json = nlohmann::json;

struct GameRun {
  int exit = -1;         // the binary's exit status (-1: it did not end normally)
  json report;           // the run's report (discarded when it cannot be read)
  std::string output;    // stdout and stderr
};

// A directory of its own for one test, removed with it.
class Scratch {
 public:
  Scratch() {
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("hv-scripted-run-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(path_ / "data");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs the game on `script` in `dir` (its script and report files sit beside "data"), with
// `extra` on the command line (say "--backend off").
inline GameRun PlayIn(const std::filesystem::path& dir, const json& script, const std::string& extra = "") {
  namespace fs = std::filesystem;
  const fs::path scriptPath = dir / "script.json";
  const fs::path reportPath = dir / "report.json";
  fs::create_directories(dir / "data");
  std::ofstream(scriptPath) << script.dump(1);
  fs::remove(reportPath);
  const std::string cmd = std::string(HV_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --script " + scriptPath.string() + " --report " + reportPath.string() + " " + extra +
                          " 2>&1";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = ::pclose(p);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(reportPath);
  if (in) r.report = json::parse(in, nullptr, false);
  return r;
}

// Any directory holder with a path() (Scratch, the server tests' TempDir).
template <typename Dir>
GameRun Play(const Dir& dir, const json& script, const std::string& extra = "") {
  return PlayIn(dir.path(), script, extra);
}

// The end of a run's output, for a failure message.
inline std::string Tail(const std::string& s) { return s.size() > 4000 ? s.substr(s.size() - 4000) : s; }

inline bool Has(const json& list, const std::string& name) {
  for (const json& v : list)
    if (v == name) return true;
  return false;
}

}  // namespace scriptedrun
