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

namespace hv::server::fuzz {

// Raw request bytes through the server's own HTTP reader, fed whole and in pieces of a size the
// first byte picks (both readings must agree), each request read then handled by the service.
// "Bearer T" in an Authorization header stands for the signed-in player's ticket.
bool runHttp(const uint8_t* data, size_t size, std::string& problem);

}  // namespace hv::server::fuzz
