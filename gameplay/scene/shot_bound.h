// Makes every shot end: a thrown ball that leaves the play volume (off the court, through the
// floor) or is still in flight after a while (stuck on the rim, the board or a hand) is ended
// as if it had touched the floor, which is how the ball handler ends a shot. Balls fired by
// obstacles that leave the volume are removed. On a trigger box around the court.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <array>

class ShotBound : public engine::Component {
 public:
  static constexpr int kSlots = 16;

  float _fMaxFlightSeconds = 6;
  engine::ObjectRef _GoCourt;  // "Basketcourt": the floor whose contact ends a shot

  // The floor reports each ball that touches it.
  void NoteLanded(engine::GameObject& ball);
  // Balls being watched (in flight, not yet landed or ended).
  int Watching() const;
  // Shots this bound has ended, since the scene started.
  int ShotsEnded() const { return miEnded; }

  void onTriggerEnter(const engine::Contact& c) override;
  void onTriggerExit(const engine::Contact& c) override;
  void update() override;

 private:
  struct Slot {
    engine::ObjectRef ball;
    double since = 0;
    bool done = false;
  };
  Slot* Find(const engine::GameObject& ball);
  void EndShot(Slot& slot);

  std::array<Slot, kSlots> mSlots{};
  int miEnded = 0;
};

// On the floor: tells the bound which balls have landed.
class ShotBoundFloorWatch : public engine::Component {
 public:
  engine::Ref<ShotBound> _Bound;
  void onCollisionEnter(const engine::Contact& c) override;
};
