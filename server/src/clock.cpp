#include "hv/server/server.h"

#include <chrono>

namespace hv::server {

int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace hv::server
