// The browser and clipboard of runs without a desktop (headless and offscreen): the browser
// records every address it is asked to open, and takes the app's focus for one frame as a
// real browser would (the app loses focus, then gets it back); the clipboard keeps its text in
// memory. Scripted play reports both.
#pragma once

#include "engine/core/world.h"

#include <string>
#include <vector>

namespace engine::platform {

struct OpenedAddress {
  double t = 0;  // run seconds (unscaled) when it was opened
  std::string url;
};

class HeadlessServices {
 public:
  static HeadlessServices& instance();
  // Installs the browser and clipboard as the platform services of this run.
  void install(World& world);
  void uninstall();
  // Once per frame, before the world steps: delivers the browser's focus change.
  void beforeFrame(World& world);

  const std::vector<OpenedAddress>& opened() const { return opened_; }
  const std::string& clipboard() const { return clipboard_; }
  void clear();

 private:
  World* world_ = nullptr;
  std::vector<OpenedAddress> opened_;
  std::string clipboard_;
  int focusBounce_ = 0;  // 2: the browser just opened, 1: the app lost focus last frame
};

}  // namespace engine::platform
