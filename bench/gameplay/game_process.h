// One run of the game binary in headless scripted play, as a player of the automation contract
// would start it: a fresh data directory, the script, a report. Wall time around the process,
// its CPU time (every thread, from the kernel's accounting of the child) and what the report says.
#pragma once

#include <cstdint>
#include <string>

namespace hvbench {

struct ProcessResult {
  bool started = false;
  int exitCode = -1;
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  long maxResidentKb = 0;
  uint64_t frames = 0;  // from the report
  double gameSeconds = 0;
  std::string exitKind;  // "end", "timeout", ...
  std::string state;
  size_t shots = 0;
  size_t goals = 0;
  std::string problem;  // why the run or its report is not what the bench expects (empty: fine)
};

// How to start it: headless (the default) or drawing real frames offscreen, and on two cores
// (taskset -c 0,1 with llvmpipe told so) or on every core.
struct ProcessOptions {
  bool offscreen = false;
  bool twoCores = false;
};

ProcessResult runGameProcess(const std::string& binary, const std::string& script, const ProcessOptions& how = {});
// The binary's --help, timed the same way: the floor a start is measured against.
ProcessResult runHelp(const std::string& binary);

}  // namespace hvbench
