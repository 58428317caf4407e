/*
 * Turns a byte buffer into a real file that path-based loaders can open, reusing and overwriting
 * one path per name, and cuts logging down once per process.
 */
#include "tests/fuzz/fuzz_input.h"

#include "engine/core/log.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace fuzzing {

const std::string& asFile(const uint8_t* data, size_t size, const std::string& name) {
  static std::map<std::string, std::string> paths;
  // Map nodes never move, so a returned reference outlives later calls with other names.
  std::string& path = paths[name];
  if (path.empty()) {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    // The process id keeps harnesses running side by side apart.
    std::string dir = std::string(base) + "/hv-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    path = dir + "/" + name;
  }
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

void quietLog() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::log::setEchoToStderr(false);
  engine::log::setRingCapacity(64);
}

}  // namespace fuzzing
