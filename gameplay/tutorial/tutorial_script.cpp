/*
 * Plays the looping finger lesson that covers the court before play begins. After start, a
 * coroutine grows the press ring and then releases the hand, which update moves right, back to the
 * middle, up and down again while the dotted curve is redrawn to match. At the end of a pass the
 * overlay is replaced by a fresh copy, which starts from the beginning. A release of the pointer,
 * a submit press or a game over ends the lesson and takes down a copy made in the same frame.
 */
#include "gameplay/tutorial/tutorial_script.h"

#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/tutorial/tutorial_calls.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/rect_transform.h"

#include <glm/geometric.hpp>

namespace {

// Canvas objects are moved through their rect transforms (the transform is rewritten from the
// layout); anything else through its transform.
engine::Vec3 LocalPosition(const engine::ObjectRef& pObject) {
  engine::GameObject* obj = pObject.get();
  if (!obj) return engine::Vec3(0);
  if (auto* rt = obj->getComponent<engine::RectTransform>()) return rt->localPosition();
  return obj->transform().localPosition();
}

void SetLocalPosition(engine::GameObject& pObject, const engine::Vec3& pV3Position) {
  if (auto* rt = pObject.getComponent<engine::RectTransform>()) rt->setLocalPosition(pV3Position);
  else pObject.transform().setLocalPosition(pV3Position);
}

void SetActive(const engine::ObjectRef& pObject, bool pbOn) {
  if (engine::GameObject* obj = pObject.get()) obj->setActive(pbOn);
}

// Our canvases lay out in screen pixels whatever camera draws them, so the canvas camera's
// world point of a screen point is that point itself.
engine::Vec3 CanvasWorldPoint(const engine::Vec3& pV3Screen) { return pV3Screen; }

// The live data handler is preferred; the saved preference answers when there is none.
int SelectedPlayer(engine::World& pWorld) {
  if (DataHandler* data = DataHandler::_instance.get()) return data->PlayerNumber();
  return pWorld.prefs().getInt(PrefKeys::PlayerNumb);
}

}  // namespace

void TutorialScript::start() {
  SetActive(_HandImg, false);
  SetActive(_HandPressImg, false);
  // With the lesson at None the hand stays still until PressAnimation switches to Step1.
  meLessonTypes = eLessonTypes::None;
  if (engine::GameObject* press = _HandPressImg.get()) mRtHandPress = press->getComponent<engine::RectTransform>();
  startRoutine(PressAnimation(kFirstPressWait));
  TutorialCalls::SetDotsState(false);
  TutorialCalls::SetGameState(TutorialGameState::None);
  // Places the dots for the hand's initial position, so the curve is right before the first move.
  DrawCurve();
  TutorialCalls::SetGameplayUIInteractions(false);
}

// Runs as a coroutine beside update: each pass grows the ring one step, and once its x scale
// reaches kPressedScale the routine starts the hand and ends.
engine::Routine TutorialScript::PressAnimation(float pfFirstWait) {
  co_await engine::waitSeconds(pfFirstWait);
  for (;;) {
    engine::RectTransform* press = mRtHandPress.get();
    // Without a ring there is nothing to grow: the press counts as made.
    if (press && press->localScale().x < kPressedScale) {
      SetActive(_GoHandRelease, false);
      SetActive(_HandImg, true);
      SetActive(_HandPressImg, true);
      float step = kPressGrowth * world().time().deltaTime();
      press->setLocalScale(engine::moveTowards(press->localScale(), engine::Vec3(1, 1, 1), step));
      co_await engine::waitSeconds(kPressRepeat);
      continue;
    }
    meLessonTypes = eLessonTypes::Step1;
    // The end point is read here, before update can next look at Step1, which compares the hand
    // with it.
    _V3End1 = LocalPosition(_GoLefEnd);
    co_return;
  }
}

void TutorialScript::update() {
  if (mbEnded) return;
  HandStep();
  CheckDismissal();
}

void TutorialScript::MoveHand(const engine::Vec3& pV3Target) {
  if (engine::GameObject* hand = _HandImg.get()) {
    // The step is speed times frame time, so the pace does not depend on the frame rate.
    float step = kHandSpeed * world().time().deltaTime();
    SetLocalPosition(*hand, engine::moveTowards(LocalPosition(_HandImg), pV3Target, step));
  }
  DrawCurve();
}

// Each step watches a single axis and ends once the hand is no longer short of the target on it.
// The position is read before moving, so arrival is noticed one update later: with a target x of
// 200, a hand at 196 moving up to 10 stops at 200, and the next update finds 200 < 200 false and
// goes on to Step2.
void TutorialScript::HandStep() {
  const engine::Vec3 hand = LocalPosition(_HandImg);
  switch (meLessonTypes) {
    case eLessonTypes::None:
      break;
    case eLessonTypes::Step1:
      if (hand.x < _V3End1.x) {
        MoveHand(_V3End1);
      } else {
        meLessonTypes = eLessonTypes::Step2;
        mV3TargetPosition = LocalPosition(_GoMiddle);
        DrawCurve();
      }
      break;
    case eLessonTypes::Step2:
      if (hand.x > mV3TargetPosition.x) {
        MoveHand(mV3TargetPosition);
      } else {
        meLessonTypes = eLessonTypes::Step3;
        mV3TargetPosition = LocalPosition(_GoUp);
        DrawCurve();
      }
      break;
    case eLessonTypes::Step3:
      if (hand.y < mV3TargetPosition.y) {
        MoveHand(mV3TargetPosition);
      } else {
        meLessonTypes = eLessonTypes::Step4;
        mV3TargetPosition = LocalPosition(_GoMiddle);
        DrawCurve();
      }
      break;
    case eLessonTypes::Step4:
      if (hand.y > mV3TargetPosition.y) {
        MoveHand(mV3TargetPosition);
      } else {
        // The next pass runs in a fresh copy; this one goes at the end of the frame.
        engine::GameObject* self = &gameObject();
        // The copy goes under the same parent and is remembered, because CheckDismissal runs right
        // after this in the same update and may have to remove it too.
        mReplacement = TutorialCalls::InstantiateTutorialPage(world(), self->parent());
        world().destroy(self);
        // Back at None, a further update before the object is destroyed cannot create a second
        // copy.
        meLessonTypes = eLessonTypes::None;
        DrawCurve();
      }
      break;
  }
}

// Lays the dots along a projectile path whose launch velocity comes from how far the hand has
// moved from its start. Sideways movement is added to the height: with no initial velocity, an
// offset of (3, 4) gives (3, 7).
void TutorialScript::DrawCurve() {
  engine::Vec3 v = LocalPosition(_HandImg) - _V3Start1 + _V3InitialVelocity;
  _V3CurrentVelocity = v;
  _V3CurrentVelocity.y = v.y + v.x;
  const engine::Vec3 w = _V3CurrentVelocity + _V3InitialVelocity;
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
  const engine::Vec3 g = physics ? physics->gravity() : engine::PhysicsWorld::kDefaultGravity;
  const float speed = glm::length(w);
  for (size_t i = 0; i < _PathImg.size(); ++i) {
    engine::GameObject* dot = _PathImg[i].get();
    if (!dot) continue;
    // Time grows with both the index and the speed, so a longer drag spreads the dots further
    // apart. At speed 10, dot 2 has t = 10 * 0.015 * 2 = 0.3; dot 0 has t = 0 and sits exactly at
    // mV3AddValue.
    const float t = speed * 0.015f * static_cast<float>(i);
    const engine::Vec3 s = w * t + 0.5f * g * t * t;
    SetLocalPosition(*dot, CanvasWorldPoint(s) + mV3AddValue);
  }
}

bool TutorialScript::CheckDismissal() {
  const engine::Input& input = world().input();
  if (input.pointerUp() || input.submitPressed()) {
    EndOverlay();
    TutorialCalls::SetGameState(TutorialGameState::GamePlay);
    TutorialCalls::SetDotsState(true);
    // Must follow SetDotsState(true), since the selected player's perk hides some of the dots that
    // call has just shown.
    TutorialCalls::BasedOnPlayerSelection(SelectedPlayer(world()));
    if (TutorialCalls::GameplayScreenExists()) TutorialCalls::SetGameplayUIInteractions(true);
    return true;
  }
  // On game over the interface is given back, but the game state and the dots are left alone
  // because no play follows.
  if (TutorialCalls::GameState() == TutorialGameState::GameOver) {
    EndOverlay();
    TutorialCalls::SetGameplayUIInteractions(true);
    return true;
  }
  return false;
}

void TutorialScript::EndOverlay() {
  // The flag stops update from acting again while the destroyed object is still waiting to be
  // removed.
  mbEnded = true;
  world().destroy(&gameObject());
  // A copy made for the next pass in this same frame would freeze play again when it starts.
  if (engine::GameObject* next = mReplacement.get()) world().destroy(next);
  mReplacement.reset();
}
