/*
 * Runs the real game binary as a child process in a temporary data directory and gathers what it
 * leaves behind. A run writes the script, spawns the game with its output sent to a file, then
 * either waits for the end or polls that output until a callback asks for a kill. The directory
 * outlives a single run, so a second run on the same object finds the store the first one left.
 * The helpers at the end read coins and ad records from the report.
 */
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace rewardstest {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace

GameDir::GameDir() {
  // mkdtemp overwrites the X characters in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "hv-rewards-game-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

GameDir::~GameDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

GameRun GameDir::Run(const json& script, KillWhen killWhen) const {
  GameRun run;
  const fs::path scriptFile = path_ / "script.json";
  const fs::path report = path_ / "report.json";
  const fs::path output = path_ / "game-output.txt";
  {
    // The inner scope closes the script file, and so flushes it, before the game starts.
    std::ofstream out(scriptFile);
    out << script.dump(1);
  }
  std::error_code ec;
  // A report left by an earlier run in this directory must not pass for this run's.
  fs::remove(report, ec);
  std::vector<std::string> args{HV_GAME_BINARY, "--headless", "--data-dir", path_.string(),
                                "--script",     scriptFile.string(), "--report", report.string()};
  // These pointers refer into args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Both streams share one open file, so their lines do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawn returns its error number instead of setting errno.
    run.output = std::string("cannot start ") + argv[0] + ": " + strerror(spawned);
    return run;
  }
  int status = 0;
  if (killWhen) {
    std::string seen;
    std::ifstream tail;
    while (true) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      // The child may not have created the file yet, so opening is retried on each pass.
      if (!tail.is_open()) tail.open(output, std::ios::binary);
      if (tail.is_open()) {
        char buffer[4096];
        // Reaching the end of the file leaves the stream failed; clearing it lets later output be
        // read.
        tail.clear();
        while (tail.read(buffer, sizeof buffer) || tail.gcount() > 0) seen.append(buffer, static_cast<size_t>(tail.gcount()));
      }
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (killWhen(seconds, seen)) {
        kill(pid, SIGKILL);
        run.killed = true;
        // The killed child still has to be reaped, which also fills in status.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  } else {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The game may exit just before the signal lands; status then decides, and the run counts as
  // finished.
  if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
    run.killed = false;  // it ended by itself before the kill
  }
  run.output = ReadText(output);
  if (!run.killed) {
    // Broken or empty JSON gives a null report instead of an exception.
    json doc = json::parse(ReadText(report), nullptr, false);
    run.report = doc.is_discarded() ? json(nullptr) : doc;
  }
  return run;
}

// Returns -1 when the report holds no whole-number coin count, which keeps that apart from a
// balance of 0.
int ReportCoins(const json& report) {
  if (!report.is_object() || !report.contains("prefs")) return -1;
  const json& prefs = report["prefs"];
  return prefs.contains("Coins") && prefs["Coins"].is_number_integer() ? prefs["Coins"].get<int>() : -1;
}

std::vector<std::string> AdsEntries(const json& report) {
  std::vector<std::string> out;
  if (!report.is_object() || !report.contains("ads")) return out;
  for (const json& e : report["ads"]) {
    // A null or missing field becomes "-", so an unanswered video reads "video daily -".
    auto field = [&e](const char* k) { return e.contains(k) && e[k].is_string() ? e[k].get<std::string>() : "-"; };
    out.push_back(field("kind") + " " + field("purpose") + " " + field("outcome"));
  }
  return out;
}

}  // namespace rewardstest
