// Spins a display ball (menu, shop) about its local (1, 1, 1) axis and pulses the rim of its
// own material instance: after starting from 0 the rim width swings between 0.3 and the width
// the material had at start. Disabling it puts that width back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class BallsRotationScript : public engine::Component {
 public:
  static constexpr const char* kRimWidth = "_RimWidth";
  static constexpr float kNarrowestRim = 0.3f;

  float _fSpeedOfRotaiton = 0;                    // degrees per second (scene setting)
  engine::Ref<engine::MeshRenderer> _ReBalls;     // the ball's renderer (scene setting)
  float _Speed = 0.6f;                            // rim width change per second
  engine::Vec3 mVect3{1, 1, 1};                   // rotation axis
  float mshaderwidth = 0;                         // "_RimWidth" as read at start
  float mfadeValue = 0;                           // current rim width
  bool mIsFadeOut = false;                        // true while widening
  bool _bXDirection = false, _bYDirection = false, _bZDirection = false;  // kept for the scene
  engine::Curve _mAnimaitonCurve;                                         // kept for the scene

 protected:
  void start() override;
  void update() override;
  void onDisable() override;

 private:
  // The renderer's own material instance (made on first use, so the other balls keep theirs);
  // asked afresh each time, as a new shared material on the renderer replaces the instance.
  engine::Material* Material() const;
  void WriteRim(float pfWidth);

  bool mbRimRead = false;
};
