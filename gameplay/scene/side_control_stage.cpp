/*
 * Makes the most recently constructed SideControlStage reachable through a static weak reference;
 * Get() warns once per process when there is none.
 */
#include "gameplay/scene/side_control_stage.h"

#include "engine/core/log.h"

engine::Ref<SideControlStage> SideControlStage::sInstance;

SideControlStage::SideControlStage() { sInstance = this; }

SideControlStage* SideControlStage::Get() {
  if (SideControlStage* s = sInstance.get()) return s;
  static bool told = false;
  if (!told) {
    told = true;
    engine::log::warning("SideControlStage: no stage in this scene");
  }
  return nullptr;
}
