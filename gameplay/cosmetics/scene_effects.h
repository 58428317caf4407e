// The scene's own effect cues: the ring catches fire while a ball is on fire (a streak past
// three), the ring flame flares at every goal, the blast goes off at a goal of a streak and
// the bonus sparkle when a bonus shot is earned. Play never calls these; the scene watches it.
#pragma once

#include "engine/core/component.h"

class SceneEffects : public engine::Component {
 public:
  void update() override;

 private:
  bool mbFireLit = false;
  int miLastGoals = 0;
  int miLastBonus = 0;
};
