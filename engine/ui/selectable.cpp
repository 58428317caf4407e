/*
 * Keeps a control's look in step with its state and finds the neighbour that navigation moves to.
 * The handlers set a flag and call applyState, which derives the state through currentState,
 * records it in shown_ and then tints the target graphic, starts a fade or swaps a sprite.
 * update() compares the current state with shown_ to catch changes that came without a call, and
 * then moves a running fade on.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <limits>

namespace engine {

// A graphic that is already set is kept. The first look is applied at once, so the control does
// not fade in from its default tint.
void Selectable::awake() {
  if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
  applyState(true);
}

void Selectable::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  applyState(false);
}

bool Selectable::isInteractable() const {
  if (!interactable_ || !enabled() || !gameObject().activeInHierarchy()) return false;
  return groupStateOf(gameObject()).interactable;
}

// The order of the tests is the priority: disabled hides pressed, and pressed hides selected. The
// flags stay set while the control is disabled, so a selected control looks selected again once it
// is interactable.
SelectionState Selectable::currentState() const {
  if (!isInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::onSelect() {
  selected_ = true;
  applyState(false);
}
void Selectable::onDeselect() {
  selected_ = false;
  applyState(false);
}
void Selectable::onPointerDown(const PointerEventData&) {
  pressed_ = true;
  applyState(false);
}
void Selectable::onPointerUp(const PointerEventData&) {
  pressed_ = false;
  applyState(false);
}

void Selectable::applyState(bool instant) {
  SelectionState s = currentState();
  // Recorded before the check for a graphic; otherwise update() would see a difference and call
  // this again on every frame while there is no target.
  shown_ = s;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition == Transition::ColorTint) {
    Color c = colors.normalColor;
    switch (s) {
      case SelectionState::Normal: c = colors.normalColor; break;
      case SelectionState::Highlighted: c = colors.highlightedColor; break;
      case SelectionState::Pressed: c = colors.pressedColor; break;
      case SelectionState::Selected: c = colors.selectedColor; break;
      case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    c = c * colors.colorMultiplier;
    if (instant || colors.fadeDuration <= 0) {
      g->tint = c;
      // Stops a fade still under way, which would otherwise overwrite this tint in the next
      // update().
      fadeLength_ = 0;
    } else {
      // The fade starts from the tint on show, so a change in the middle of a fade goes on without
      // a jump.
      fadeFrom_ = g->tint;
      fadeTo_ = c;
      fadeElapsed_ = 0;
      fadeLength_ = colors.fadeDuration;
    }
  } else if (transition == Transition::SpriteSwap) {
    // Only an Image has a sprite to swap; other graphics keep their look.
    if (auto* img = dynamic_cast<Image*>(g)) {
      switch (s) {
        case SelectionState::Normal: img->overrideSprite.clear(); break;
        case SelectionState::Highlighted: img->overrideSprite = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: img->overrideSprite = spriteState.pressedSprite; break;
        case SelectionState::Selected: img->overrideSprite = spriteState.selectedSprite; break;
        case SelectionState::Disabled: img->overrideSprite = spriteState.disabledSprite; break;
      }
    }
  }
}

void Selectable::update() {
  // Canvas groups can change above us at any time; follow them.
  if (currentState() != shown_) applyState(false);
  // Zero means that no fade is running, and leaving here also keeps the division below from
  // dividing by zero.
  if (fadeLength_ <= 0) return;
  Graphic* g = targetGraphic.get();
  if (!g) {
    fadeLength_ = 0;
    return;
  }
  fadeElapsed_ += world().time().unscaledDeltaTime;
  // Clamped so that a long frame lands on the target colour: with a length of 0.1, an elapsed
  // 0.025 gives a quarter of the way and 0.3 gives the end.
  float t = clamp01(fadeElapsed_ / fadeLength_);
  g->tint = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
  if (t >= 1) fadeLength_ = 0;
}

// Explicit mode returns the link set for the direction, or null, without the tests that the search
// applies. The other modes search all selectables, after Horizontal and Vertical have turned down
// moves across their axis.
Selectable* Selectable::findSelectable(MoveDirection dir) const {
  switch (navigation.mode) {
    case NavigationMode::None: return nullptr;
    case NavigationMode::Explicit:
      switch (dir) {
        case MoveDirection::Up: return navigation.selectOnUp.get();
        case MoveDirection::Down: return navigation.selectOnDown.get();
        case MoveDirection::Left: return navigation.selectOnLeft.get();
        case MoveDirection::Right: return navigation.selectOnRight.get();
      }
      return nullptr;
    case NavigationMode::Horizontal:
      if (dir == MoveDirection::Up || dir == MoveDirection::Down) return nullptr;
      break;
    case NavigationMode::Vertical:
      if (dir == MoveDirection::Left || dir == MoveDirection::Right) return nullptr;
      break;
    case NavigationMode::Automatic: break;
  }
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return nullptr;
  Vec2 d{0, 0};
  switch (dir) {
    case MoveDirection::Left: d = {-1, 0}; break;
    case MoveDirection::Right: d = {1, 0}; break;
    case MoveDirection::Up: d = {0, 1}; break;
    case MoveDirection::Down: d = {0, -1}; break;
  }
  // Screen bounds put elements with different parents in one space, with y up, which is why Up is
  // +1 above.
  UiRect me = rt->screenBounds();
  // Start from the edge of our rect in the direction of travel, so neighbours that overlap our
  // centre line but lie behind the edge are not picked.
  Vec2 from = me.center() + d * (me.size * 0.5f);
  Selectable* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (Selectable* s : world().findObjectsOfType<Selectable>()) {
    if (s == this || !s->isInteractable() || s->navigation.mode == NavigationMode::None) continue;
    auto* srt = s->gameObject().getComponent<RectTransform>();
    if (!srt) continue;
    Vec2 v = srt->screenBounds().center() - from;
    float along = glm::dot(d, v);
    // Drops centres level with or behind the edge. It also rules out a zero vector, so the
    // division below is sound.
    if (along <= 0) continue;
    // Prefer near and straight ahead: projection over squared distance.
    float score = along / glm::dot(v, v);
    // A centre 100 straight ahead scores 100 / 10000 = 0.01, while one 50 ahead and 100 to the
    // side scores 50 / 12500 = 0.004 and loses. On a tie the first one found stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

}  // namespace engine
