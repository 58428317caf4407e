// libFuzzer entry point over raw request bytes (built with -DHV_FUZZ=ON and clang).
#include <cstdio>
#include <cstdlib>

#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    if (!hv::server::fuzz::runHttp(data, size, problem)) {
        std::fprintf(stderr, "fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
