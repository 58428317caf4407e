// UTF-8 checks for text that leaves the game (log lines, reports, stderr): bytes that are not
// UTF-8 are replaced, so a reader of a log or a report never meets a broken sequence.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD (one per maximal bad subpart, as
// Unicode recommends); well-formed text comes back unchanged.
std::string validUtf8(std::string_view text);

}  // namespace engine
