// One game instance per data directory. Two instances on one store would each keep their own
// copy of the values and overwrite each other's coins; the second one refuses to start.
// The lock is an advisory lock on a file in the directory: the system lets go of it when the
// process ends however it ends, so a crash never leaves the directory locked.
#pragma once

#include <string>

namespace engine::platform {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the directory for this process, at once or not at all. False: `error` is one line
  // naming the directory (and the process that holds it, when it can be told).
  bool acquire(const std::string& dataDir, std::string& error);
  void release();
  bool held() const { return fd_ >= 0; }

  static constexpr const char* kFileName = "instance.lock";

 private:
  int fd_ = -1;
};

}  // namespace engine::platform
