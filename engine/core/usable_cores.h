// The processors this process may run on (its affinity, as `taskset` or the system sets it),
// which is what sizes a pool of helper threads; the machine's own count may be far larger.
#pragma once

#include <sched.h>

namespace engine {

inline int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace engine
