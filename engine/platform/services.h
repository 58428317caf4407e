// What the running shell offers the game beyond the frame loop: the browser, the clipboard
// and the address a browser hands deep links back to. Headless runs leave them unset; the
// calls then log and report failure, so the game never needs to know which shell it is in.
#pragma once

#include <functional>
#include <string>

namespace engine::platform {

struct PlatformServices {
  std::function<bool(const std::string& url, std::string* error)> openUrl;
  std::function<bool(const std::string& text)> setClipboardText;
  std::function<std::string()> clipboardText;
  // e.g. "http://127.0.0.1:PORT"; empty when no listener runs.
  std::function<std::string()> deepLinkBase;
  // The system's share sheet with a text under a chooser title (Android); no result comes back.
  std::function<void(const std::string& text, const std::string& chooserTitle)> shareText;
  // Whether another app is installed, by its package name (Android).
  std::function<bool(const std::string& packageName)> isAppInstalled;
  // The app store's page of a package (Android).
  std::function<bool(const std::string& packageName)> openStorePage;
};

// The shell installs its services once at start; set every hook it has.
void setPlatformServices(PlatformServices services);
const PlatformServices& platformServices();

// Convenience calls for the game.
bool openInBrowser(const std::string& url, std::string* error = nullptr);
bool copyToClipboard(const std::string& text);
std::string pasteFromClipboard();
std::string deepLinkBase();
// False (logged) where the shell has no such service.
bool shareText(const std::string& text, const std::string& chooserTitle = "Share via");
bool isAppInstalled(const std::string& packageName);
bool openStorePage(const std::string& packageName);

}  // namespace engine::platform
