#include "engine/platform/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine::platform {

bool InstanceLock::acquire(const std::string& dataDir, std::string& error) {
  release();
  const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
  // Close-on-exec: a browser or any other program the game starts must not inherit the lock
  // and keep the directory taken after the game has gone.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot lock data directory " + dataDir + ": " + std::strerror(errno);
    return false;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) {
      char buf[32] = {};
      ssize_t n = ::pread(fd, buf, sizeof(buf) - 1, 0);
      std::string holder;
      for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
      error = "data directory " + dataDir + " is in use by another Hoopvane instance" +
              (holder.empty() ? std::string() : " (process " + holder + ")") + "; only one may use it at a time";
    } else {
      error = "cannot lock data directory " + dataDir + ": " + std::strerror(why);
    }
    ::close(fd);
    return false;
  }
  // Who holds it, for the refusal line of a second instance; the lock itself is the flock.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace engine::platform
