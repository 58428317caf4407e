// Starting the game binary as a child process and reading how it ended.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace reliability {

// A directory of its own under /tmp, removed with the object.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path path;
};

struct Ended {
  bool exited = false;  // ended by exit() / return from main
  int status = -1;      // the exit status when exited
  int signal = 0;       // the signal that ended it otherwise
  std::string output;   // stdout and stderr
  std::string describe() const;
};

class GameProcess {
 public:
  // Starts `hoopvane --headless <args>` with these extra environment variables; output goes to
  // a file beside the data.
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
              const std::map<std::string, std::string>& env = {});
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  pid_t pid() const { return pid_; }
  Ended wait();
  void kill(int signal);

 private:
  pid_t pid_ = -1;
  std::filesystem::path output_;
  bool waited_ = false;
};

// Runs the game headless with a script text in `dataDir` to its end.
Ended runGame(const std::filesystem::path& dataDir, const std::string& scriptText,
              const std::map<std::string, std::string>& env = {}, const std::filesystem::path& report = {});

std::string readText(const std::filesystem::path& path);

}  // namespace reliability
