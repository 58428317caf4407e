// SDL events to the engine's input: mouse and fingers in screen pixels with the origin at
// the bottom left (y flipped, window points scaled to drawable pixels), Escape and the
// Android back key as back, Enter as submit.
#pragma once

#include "engine/core/input.h"

#include <SDL.h>

#include <cstdint>

namespace engine::platform {

class SdlInputMapper {
 public:
  // Window size in SDL's points and the drawable's size in pixels.
  void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  // Feeds one event to `input`; true when it was an input event.
  bool feed(const SDL_Event& event, Input& input);
  // Forgets held fingers and buttons (the window lost focus).
  void reset();

  // What the UI's event system takes from the keyboard beside the engine's input: typed text,
  // backspace, arrow-key navigation and pasting (Ctrl+V, Shift+Insert). True when used.
  static bool feedUi(const SDL_Event& event);

  // Window point (origin top left) to screen pixel (origin bottom left).
  Vec2 toScreen(float windowX, float windowY) const;

 private:
  int fingerSlot(SDL_FingerID id, bool create);
  static constexpr int kMaxFingers = 10;
  SDL_FingerID fingers_[kMaxFingers] = {};
  bool used_[kMaxFingers] = {};
  SDL_FingerID primary_ = 0;
  bool hasPrimary_ = false;
  bool mouseHeld_ = false;
  int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
};

}  // namespace engine::platform
