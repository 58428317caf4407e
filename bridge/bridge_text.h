// Text helpers of the bridge protocol: splitting replies and request data at "_" and
// reading the decimal integers the native side and the game exchange.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits at every separator; empty fields count ("a__b" gives "a", "", "b"; "" gives one "").
std::vector<std::string> SplitFields(std::string_view text, char separator = '_');

// A decimal int with optional surrounding white space and an optional sign; anything else,
// including a value outside the int range, gives nothing.
std::optional<int> ParseInt(std::string_view text);
