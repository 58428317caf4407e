// Reading and writing JSON text without exceptions escaping: every way a document can be bad
// (syntax, ill-formed UTF-8, a number beyond the range of a double, nesting too deep to walk
// safely) comes back as one line that quotes no raw bytes; every dump is valid UTF-8.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper documents are refused before they are built: copying, dumping and destroying a
// document recurse once per level, and no content or script of the game comes near this.
inline constexpr int kMaxJsonDepth = 128;

struct JsonTextError {
  size_t line = 1;   // 1-based line of the fault, as an author looks for it
  std::string what;  // e.g. "a number beyond the range of a double (1e400)"
  // "near line 3: a number beyond the range of a double (1e400)"
  std::string describe() const;
};

std::optional<nlohmann::json> parseJsonText(std::string_view text, JsonTextError& error, int maxDepth = kMaxJsonDepth);

// dump() that never throws: text that is not UTF-8 is written with U+FFFD in its place.
std::string dumpJson(const nlohmann::json& value, int indent = -1);

// Whole numbers of a document read exactly: false for a non-integer, a float, or a value
// outside [lo, hi] (so 4294967297 is never read as 1).
bool readWholeNumber(const nlohmann::json& value, long long lo, long long hi, long long& out);

}  // namespace engine
