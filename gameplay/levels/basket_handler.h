// Moves the basket (the pole with board, ring and net) as the current level's record says:
// along a world axis by a curve of game time, or swinging about the vertical. Static baskets
// stay where the level loader restored them.
#pragma once

#include "gameplay/levels/level_records.h"

#include "engine/core/component.h"

class BasketHandler : public engine::Component {
 public:
  BasketInfo _BasketInfo;     // the current level's copy
  bool bUpdateValues = false;  // capture flag: store the current position in the record

  // The level loader hands over a copy of the level's record.
  void SetBasketInfo(const BasketInfo& info) { _BasketInfo = BasketInfo(&info); }

  // Where a record puts the basket at game time t (after its delay has run out): the position
  // and rotation, given the basket's pose when nothing moves it. Pure; the aiming code uses it.
  static void PoseAt(const BasketInfo& info, double t, const engine::Vec3& restPosition,
                     const engine::Quat& restRotation, engine::Vec3& outPosition, engine::Quat& outRotation);

  void awake() override;
  void update() override;

 private:
  engine::Transform* mTransform = nullptr;
};
