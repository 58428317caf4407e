/*
 * Builds the wait overlay from a template shared by its instances and has each instance schedule
 * its own removal as it wakes.
 */
#include "bridge/full_screen_ads_pop_up.h"

#include "bridge/external_interface_handler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_template.h"

#include <memory>

void FullScreenAdsPopUp::awake() {
  float delay = 1.0f;
  // Without a gateway the 1.0 default stands, so the overlay goes after 1.0 + 0.2 = 1.2 seconds.
  if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::mInstance.get()) delay = gateway->_AdsDelayTime;
  world().destroy(&gameObject(), delay + kExtraSeconds);
}

void FullScreenAdsPopUp::RegisterPrefab(engine::World& pWorld) {
  pWorld.registerPrefab(kPrefab, [](engine::World& w, engine::GameObject* parent) -> engine::GameObject* {
    static std::shared_ptr<const engine::UiTemplate> page;
    static bool tried = false;
    if (!tried) {
      // Set before loading, so a failed load is logged once and not retried; later instances then
      // use a bare object.
      tried = true;
      std::string error;
      page = engine::UiTemplate::loadFile(kTemplate, error);
      if (!page) engine::log::errorf("Preload: {}", error);
    }
    engine::GameObject* root = page ? page->instantiate(w, parent) : w.createObject(kPrefab, parent);
    root->dontDestroyOnLoad();
    root->addComponent<FullScreenAdsPopUp>();
    return root;
  });
}
