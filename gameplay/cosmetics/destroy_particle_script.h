// Removes a spent one-shot effect: its object is destroyed 0.8 s (game time) after its first frame.
#pragma once

#include "engine/core/component.h"

class DestroyParticleScript : public engine::Component {
 public:
  static constexpr double kLifetime = 0.8;

  void DestroyParticle();

 protected:
  void start() override;
};
