// Deep links handed to the app (a payment sign-in's redirect coming back, scripted play).
#pragma once

#include <functional>
#include <string>

namespace engine::platform {

using DeepLinkHandler = std::function<void(const std::string& url)>;

// The game listens here; returns an id for removeDeepLinkHandler.
int addDeepLinkHandler(DeepLinkHandler handler);
void removeDeepLinkHandler(int id);
// Delivered on the main thread by the shell.
void deliverDeepLink(const std::string& url);
// The last link delivered (an app started from a link reads it at start-up).
const std::string& lastDeepLink();

}  // namespace engine::platform
