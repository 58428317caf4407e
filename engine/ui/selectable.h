// Base of the controls the event system can select and press (button, toggle, slider, input
// field): the interactable flag, the state look (colour tint or sprite swap on a target graphic)
// and keyboard / gamepad navigation to a neighbour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_handlers.h"

#include <string>

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint, SpriteSwap };
enum class MoveDirection { Left, Up, Right, Down };
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds of unscaled time
};

// Sprite names per state for Transition::SpriteSwap (empty: keep the image's own sprite).
struct SpriteState {
  std::string highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable;

struct Navigation {
  NavigationMode mode = NavigationMode::Automatic;
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit
};

class Selectable : public Component, public SelectHandler, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Own flag, the object active, the component enabled and every canvas group above it.
  bool isInteractable() const;

  Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  Navigation navigation;

  SelectionState currentState() const;
  bool isSelected() const { return selected_; }
  bool isPressed() const { return pressed_; }

  // The neighbour that navigation in `dir` reaches, or null.
  Selectable* findSelectable(MoveDirection dir) const;

  void onSelect() override;
  void onDeselect() override;
  void onPointerDown(const PointerEventData& e) override;
  void onPointerUp(const PointerEventData& e) override;

  void awake() override;
  void onEnable() override { applyState(true); }
  void update() override;

 protected:
  void applyState(bool instant);

 private:
  bool interactable_ = true;
  bool selected_ = false;
  bool pressed_ = false;
  SelectionState shown_ = SelectionState::Normal;
  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  float fadeElapsed_ = 0;
  float fadeLength_ = 0;
};

}  // namespace engine
