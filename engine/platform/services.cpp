/*
 * Keeps one process-wide set of shell hooks and routes the game's calls through it. The shell
 * fills the set with setPlatformServices(); each call then checks its own hook and falls back to
 * false or an empty string when it is unset.
 */
#include "engine/platform/services.h"

#include "engine/core/log.h"

namespace engine::platform {
namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
PlatformServices& current() {
  static PlatformServices s;
  return s;
}
}  // namespace

// Replaces the whole set: a hook left empty in the new one is gone.
void setPlatformServices(PlatformServices services) { current() = std::move(services); }
const PlatformServices& platformServices() { return current(); }

bool openInBrowser(const std::string& url, std::string* error) {
  if (!current().openUrl) {
    log::infof("No browser in this run; not opening {}", url);
    if (error) *error = "no browser in this run";
    return false;
  }
  // A local string, so the reason is logged even when the caller passes no `error`.
  std::string why;
  if (current().openUrl(url, &why)) return true;
  log::warningf("Cannot open {}: {}", url, why);
  if (error) *error = why;
  return false;
}

bool copyToClipboard(const std::string& text) {
  if (!current().setClipboardText) {
    log::info("No clipboard in this run");
    return false;
  }
  return current().setClipboardText(text);
}

std::string pasteFromClipboard() { return current().clipboardText ? current().clipboardText() : std::string(); }

std::string deepLinkBase() { return current().deepLinkBase ? current().deepLinkBase() : std::string(); }

bool shareText(const std::string& text, const std::string& chooserTitle) {
  if (!current().shareText) {
    log::info("No share sheet in this run");
    return false;
  }
  // The hook returns nothing, so true means only that it was called.
  current().shareText(text, chooserTitle);
  return true;
}

bool isAppInstalled(const std::string& packageName) {
  if (!current().isAppInstalled) {
    log::infof("No app list in this run; {} counts as not installed", packageName);
    return false;
  }
  return current().isAppInstalled(packageName);
}

bool openStorePage(const std::string& packageName) {
  if (!current().openStorePage) {
    log::infof("No app store in this run; not opening the page of {}", packageName);
    return false;
  }
  return current().openStorePage(packageName);
}

}  // namespace engine::platform
