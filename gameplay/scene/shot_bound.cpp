/*
 * Watches thrown balls in a fixed table of slots, each holding a ball and the time it entered the
 * box. A slot closes when the floor reports a landing, the ball leaves the box, its time runs out
 * or the ball is gone. Leaving and timing out go through EndShot, which sends the ball a made-up
 * contact with the court.
 */
#include "gameplay/scene/shot_bound.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace {
// The flick control names the ball it throws; a ball still in the hand has another name.
constexpr const char* kThrownBall = "FlickedObject";
}

ShotBound::Slot* ShotBound::Find(const engine::GameObject& ball) {
  for (Slot& s : mSlots)
    if (s.ball.get() == &ball) return &s;
  return nullptr;
}

int ShotBound::Watching() const {
  int n = 0;
  for (const Slot& s : mSlots)
    if (s.ball && !s.done) ++n;
  return n;
}

void ShotBound::onTriggerEnter(const engine::Contact& c) {
  engine::GameObject* ball = c.other;
  if (!ball || ball->name() != kThrownBall || !ball->getComponent<engine::RigidBody>()) return;
  // A ball still holding a slot, even a done one, is not taken again, so re-entering the box does
  // not restart its clock.
  if (Find(*ball)) return;
  Slot* free = nullptr;
  for (Slot& s : mSlots)
    if (!s.ball || s.done) {
      free = &s;
      break;
    }
  if (!free) {
    // More balls than slots in flight at once: take the oldest.
    free = &mSlots[0];
    // The smallest start time is the oldest; the ball it belonged to is no longer watched.
    for (Slot& s : mSlots)
      if (s.since < free->since) free = &s;
  }
  free->ball = ball;
  free->since = world().time().now();
  free->done = false;
}

void ShotBound::onTriggerExit(const engine::Contact& c) {
  engine::GameObject* ball = c.other;
  if (!ball || !ball->getComponent<engine::RigidBody>()) return;
  if (ball->name() == kThrownBall) {
    if (Slot* s = Find(*ball); s && !s->done) EndShot(*s);
    return;
  }
  // Balls the hands fire are the scene's own: gone once they leave the court.
  if (ball->name() != "BasketBall" && !ball->destroyPending()) world().destroy(ball);
}

void ShotBound::NoteLanded(engine::GameObject& ball) {
  if (Slot* s = Find(ball)) s->done = true;
}

void ShotBound::update() {
  const double now = world().time().time;
  for (Slot& s : mSlots) {
    if (s.done) continue;
    engine::GameObject* ball = s.ball.get();
    if (!ball) {
      s.done = true;
      continue;
    }
    // With a limit of 6, a ball that entered at 10 s is ended in the first update at or after 16
    // s.
    if (now - s.since >= static_cast<double>(_fMaxFlightSeconds)) EndShot(s);
  }
}

void ShotBound::EndShot(Slot& slot) {
  // Closed before the contact is sent, so nothing that contact sets off can end the same shot
  // again.
  slot.done = true;
  engine::GameObject* ball = slot.ball.get();
  engine::GameObject* court = _GoCourt.get();
  if (!ball || !court) return;
  engine::Contact c;
  c.other = court;
  c.otherCollider = court->getComponent<engine::Collider>();
  c.ownCollider = ball->getComponent<engine::Collider>();
  c.point = ball->transform().position();
  c.normal = {0, 1, 0};
  ++miEnded;
  engine::log::infof("ShotBound: a shot that never reached the floor ends at ({:.1f}, {:.1f}, {:.1f})", c.point.x,
                     c.point.y, c.point.z);
  ball->world().dispatchCollisionEnter(*ball, c);
}

void ShotBoundFloorWatch::onCollisionEnter(const engine::Contact& c) {
  if (ShotBound* b = _Bound.get(); b && c.other) b->NoteLanded(*c.other);
}
