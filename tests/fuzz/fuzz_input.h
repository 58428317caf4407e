// Shared by the harnesses: the loaders read files, so each input is written to a file of the
// harness's own (in /dev/shm when there is one) and handed to the real loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Writes the input to this process's scratch file of that name (e.g. "stage.json") and returns
// its path.
const std::string& asFile(const uint8_t* data, size_t size, const std::string& name);

// Quiet log: the loaders' error lines would drown the fuzzer's own output.
void quietLog();

}  // namespace fuzzing
