/*
 * Runs a program as a child process and turns its exit status, the kernel's usage figures and a
 * JSON report into a ProcessResult. Both public functions make a temporary directory, hand the
 * command line to runAndWait and remove the directory before returning. Failures are not thrown on
 * purpose but told in the problem field, where the first reason found is kept. A game run
 * additionally reads the report, which the child must have finished writing, so parsing comes
 * after the wait.
 */
#include "game_process.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace hvbench {
namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// The last lines of the game's own output, to say why a run went wrong.
std::string tail(const std::string& path, size_t lines = 4) {
  std::ifstream in(path);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string out;
  // With 10 lines and the default of 4 this starts at index 6; a file of 4 lines or fewer is taken
  // whole, and one that cannot be opened gives an empty string.
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "\n    " + all[i];
  return out;
}

}  // namespace

namespace {
// Starts argv with stdout and stderr into `output`, waits, and fills the process's figures.
void runAndWait(std::vector<std::string> args, const std::string& output, const std::vector<std::string>& extraEnv,
                ProcessResult& r) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore(extraEnv);
  // The inherited variables follow the extra ones, so a lookup that takes the first match finds
  // the extra value. The store must be complete before pointers are taken, since growing the
  // vector can move its strings.
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above: stderr becomes a copy of the already redirected stdout, so both
  // share one file offset.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    r.problem = "cannot start " + args[0];
    return;
  }
  r.started = true;
  int status = 0;
  rusage usage{};
  // A signal to this process can interrupt the wait, so it is simply repeated.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.userSeconds = seconds(usage.ru_utime);
  r.systemSeconds = seconds(usage.ru_stime);
  r.maxResidentKb = usage.ru_maxrss;
  // Death by signal is given the shell's way: signal 9 becomes 137, so it counts as nonzero.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

ProcessResult runHelp(const std::string& binary) {
  ProcessResult r;
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "hv-bench-help-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    r.problem = "no temporary directory";
    return r;
  }
  runAndWait({binary, "--help"}, dir + "/output.txt", {}, r);
  // When nothing was started exitCode is still -1, and the earlier reason must not be overwritten.
  if (r.problem.empty() && r.exitCode != 0) r.problem = "--help: exit status " + std::to_string(r.exitCode);
  fs::remove_all(dir);
  return r;
}

ProcessResult runGameProcess(const std::string& binary, const std::string& script, const ProcessOptions& how) {
  ProcessResult r;
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "hv-bench-process-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    r.problem = "no temporary directory";
    return r;
  }
  const std::string report = dir + "/report.json";
  const std::string output = dir + "/output.txt";
  const std::string data = dir + "/data";
  std::vector<std::string> args = {binary, how.offscreen ? "--offscreen" : "--headless", "--data-dir", data,
                                   "--script", script, "--report", report};
  std::vector<std::string> env;
  if (how.offscreen) env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  if (how.twoCores) {
    // llvmpipe sizes its thread pool from the machine, not the affinity: tell it.
    args.insert(args.begin(), {"/usr/bin/taskset", "-c", "0,1"});
    env.emplace_back("LP_NUM_THREADS=2");
  }
  runAndWait(args, output, env, r);
  if (!r.started) {
    fs::remove_all(dir);
    return r;
  }

  try {
    std::ifstream in(report);
    // A missing or broken report throws here and ends in the catch; an absent key only yields its
    // default.
    const nlohmann::json doc = nlohmann::json::parse(in);
    r.frames = doc.value("frames", uint64_t{0});
    r.gameSeconds = doc.value("seconds", 0.0);
    r.exitKind = doc.value("exit", std::string());
    r.state = doc.value("state", std::string());
    if (doc.contains("shots"))
      for (const auto& shot : doc["shots"]) {
        ++r.shots;
        r.goals += shot.value("outcome", std::string()) != "miss";
      }
  } catch (const std::exception& e) {
    r.problem = std::string("no readable report (") + e.what() + ")";
  }
  // The output tail is read here, before the directory holding it is removed.
  if (r.problem.empty() && r.exitCode != 0) r.problem = "exit status " + std::to_string(r.exitCode) + tail(output);
  fs::remove_all(dir);
  return r;
}

}  // namespace hvbench
