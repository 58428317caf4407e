// FullScreenAdsPopUp: the "Preload" wait overlay the gateway shows before a delayed full-screen
// ad. It covers the whole screen in front of everything with the loading page and the label
// "PLEASE WAIT . . . ", and removes itself once the gateway's ad delay (plus 0.2 s) has passed.
#pragma once

#include "engine/core/component.h"

namespace engine {
class World;
}

class FullScreenAdsPopUp : public engine::Component {
 public:
  static constexpr const char* kPrefab = "Preload";
  static constexpr const char* kTemplate = "ui/ads/PreloadPage.json";
  static constexpr const char* kLabel = "PLEASE WAIT . . . ";
  static constexpr double kExtraSeconds = 0.2;

  void awake() override;

  // Registers the "Preload" prefab (its template under the content root).
  static void RegisterPrefab(engine::World& pWorld);
};
