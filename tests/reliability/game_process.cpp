/*
 * Runs the game binary as a child process through posix_spawn, with stdout and stderr sent to one
 * file, and turns its wait status into an Ended. runGame does the whole trip for a run that ends
 * by itself: it writes the script, starts a GameProcess and waits. A test that needs the child
 * alive holds a GameProcess and calls wait() later. waited_ records that the child was reaped;
 * from then on kill() and the destructor leave the pid alone, since the system may give it to
 * another process.
 */
#include "tests/reliability/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace reliability {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/hv-reliability-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error(std::string("cannot make a scratch directory: ") + strerror(errno));
  path = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string Ended::describe() const {
  std::string head = exited ? "exit status " + std::to_string(status) : "ended by signal " + std::to_string(signal);
  // Keeps the tail, where the last messages are: 5000 bytes of output are cut from offset 2000.
  return head + "\n" + output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

GameProcess::GameProcess(const std::vector<std::string>& args, const fs::path& outputFile,
                         const std::map<std::string, std::string>& env)
    : output_(outputFile) {
  std::vector<std::string> all{HV_GAME_BINARY, "--headless"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, so it must not grow or change before the spawn;
  // envp depends on envText likewise.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    // An inherited variable that `env` sets again is dropped, so the child never sees two entries
    // of that name.
    if (!env.count(kv.substr(0, kv.find('=')))) envText.push_back(kv);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& kv : envText) envp.push_back(kv.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open: stderr then shares stdout's file offset, and neither stream overwrites
  // the other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (rc != 0) throw std::runtime_error(std::string("cannot start the game: ") + strerror(rc));
}

GameProcess::~GameProcess() {
  if (!waited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
}

void GameProcess::kill(int signal) {
  if (pid_ > 0 && !waited_) ::kill(pid_, signal);
}

Ended GameProcess::wait() {
  Ended e;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  if (WIFEXITED(status)) {
    e.exited = true;
    e.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    e.signal = WTERMSIG(status);
  }
  // Read only after the child has been reaped, when it can write no more.
  e.output = readText(output_);
  return e;
}

Ended runGame(const fs::path& dataDir, const std::string& scriptText, const std::map<std::string, std::string>& env,
              const fs::path& report) {
  fs::create_directories(dataDir);
  const fs::path script = dataDir.string() + ".script.json";
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // child starts.
  std::ofstream(script, std::ios::binary) << scriptText;
  std::vector<std::string> args{"--data-dir", dataDir.string(), "--script", script.string()};
  if (!report.empty()) {
    args.push_back("--report");
    args.push_back(report.string());
  }
  GameProcess p(args, dataDir.string() + ".output.txt", env);
  return p.wait();
}

}  // namespace reliability
