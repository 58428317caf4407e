/*
 * Stands in for the browser and clipboard by replacing those entries of the platform services with
 * lambdas that record into one shared instance. Opening an address also starts a countdown, which
 * beforeFrame() plays out as focus lost on its next call and focus regained on the one after.
 */
#include "engine/platform/headless_services.h"

#include "engine/core/log.h"
#include "engine/platform/services.h"

namespace engine::platform {
namespace {

bool isWebAddress(const std::string& url) {
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!scheme) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return url.size() > (url[4] == 's' ? 8u : 7u);
}

}  // namespace

HeadlessServices& HeadlessServices::instance() {
  static HeadlessServices s;
  return s;
}

void HeadlessServices::install(World& world) {
  world_ = &world;
  clear();
  PlatformServices s = platformServices();
  s.openUrl = [this](const std::string& url, std::string* error) {
    if (!isWebAddress(url)) {
      if (error) *error = "only http and https addresses are opened";
      return false;
    }
    opened_.push_back({world_ ? world_->time().realtimeSinceStartup() : 0.0, url});
    log::infof("Browser: opened {}", url);
    focusBounce_ = 2;
    return true;
  };
  s.setClipboardText = [this](const std::string& text) {
    clipboard_ = text;
    return true;
  };
  s.clipboardText = [this] { return clipboard_; };
  setPlatformServices(std::move(s));
}

void HeadlessServices::uninstall() {
  setPlatformServices({});
  world_ = nullptr;
}

void HeadlessServices::beforeFrame(World& world) {
  if (focusBounce_ == 2) {
    world.applicationFocus(false);
    focusBounce_ = 1;
  } else if (focusBounce_ == 1) {
    world.applicationFocus(true);
    focusBounce_ = 0;
  }
}

void HeadlessServices::clear() {
  opened_.clear();
  clipboard_.clear();
  focusBounce_ = 0;
}

}  // namespace engine::platform
