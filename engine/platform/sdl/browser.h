// Opening web pages in the player's browser. Only http and https addresses are opened, and
// the address travels as one argument to xdg-open (never through a shell).
#pragma once

#include <string>
#include <vector>

namespace engine::platform {

// True for an absolute http(s) URL with a host, no user-info part, and no spaces or
// control characters.
bool isBrowserUrl(const std::string& url);
// The program and arguments that open `url`; empty when the URL is refused.
std::vector<std::string> browserCommand(const std::string& url);
// Starts the browser and returns at once; false with a reason when refused or not started.
bool openUrl(const std::string& url, std::string* error = nullptr);

}  // namespace engine::platform
