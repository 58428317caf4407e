// Request handling under arbitrary input: one in-process service (no sockets) with a signed-in
// player, fed a route choice and a body. Used by the libFuzzer target and by a brief test run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hv::server::fuzz {

// Handles one input; returns false and says why when the answer breaks a rule (a 5xx status, a
// body that is not JSON, a balance that went negative).
bool runOne(const uint8_t* data, size_t size, std::string& problem);

}  // namespace hv::server::fuzz
