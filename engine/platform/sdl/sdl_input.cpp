/*
 * Turns SDL events into game input and UI edits. One path feeds pointer, touch and key events to
 * the input object, scaling window positions to drawable pixels with the sizes set beforehand; the
 * other sends typed text, pastes and editing keys to the current event system. Finger slots and
 * the held flags carry state from one event to the next.
 */
#include "engine/platform/sdl/sdl_input.h"

#include "engine/platform/sdl/clipboard.h"
#include "engine/ui/event_system.h"

#include <algorithm>

namespace engine::platform {

void SdlInputMapper::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // At least 1 each, because the window sizes are divisors in toScreen.
  windowW_ = std::max(1, windowWidth);
  windowH_ = std::max(1, windowHeight);
  drawableW_ = std::max(1, drawableWidth);
  drawableH_ = std::max(1, drawableHeight);
}

// Pushes no release events. A finger still down loses its slot, so its later moves and lift are
// ignored until it touches again.
void SdlInputMapper::reset() {
  std::fill(std::begin(used_), std::end(used_), false);
  hasPrimary_ = false;
  mouseHeld_ = false;
}

// With a 360x640 window and a 720x1280 drawable, the point (90, 0) becomes (180, 1279), and (90,
// 639) becomes (180, 1).
Vec2 SdlInputMapper::toScreen(float wx, float wy) const {
  float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
  // Pixel rows count from the bottom: the top row of the window is drawableH - 1.
  return {wx * sx, static_cast<float>(drawableH_ - 1) - wy * sy};
}

// Keeps a finger on one small index for as long as it is down. Returns -1 for an unknown finger
// when not creating, or when every slot is taken.
int SdlInputMapper::fingerSlot(SDL_FingerID id, bool create) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (used_[i] && fingers_[i] == id) return i;
  if (!create) return -1;
  for (int i = 0; i < kMaxFingers; ++i)
    if (!used_[i]) {
      used_[i] = true;
      fingers_[i] = id;
      return i;
    }
  return -1;
}

bool SdlInputMapper::feed(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events too; their mouse copies would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      Vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouseHeld_ = true;
        input.pushPointerDown(p);
      } else {
        mouseHeld_ = false;
        input.pushPointerUp(p);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      input.pushPointerMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      Vec2 p = toScreen(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
      // Only a touch-down may claim a slot, so a move or lift from an untracked finger is dropped.
      int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return false;
      TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      input.pushTouch(slot, phase, p);
      // The first finger down is the primary pointer until it lifts.
      if (e.type == SDL_FINGERDOWN && !hasPrimary_ && !mouseHeld_) {
        hasPrimary_ = true;
        primary_ = e.tfinger.fingerId;
        input.pushPointerDown(p);
      } else if (hasPrimary_ && primary_ == e.tfinger.fingerId) {
        if (e.type == SDL_FINGERUP) {
          hasPrimary_ = false;
          input.pushPointerUp(p);
        } else {
          input.pushPointerMove(p);
        }
      }
      // Freed last, so the Ended touch still carries the slot its Began had.
      if (e.type == SDL_FINGERUP) used_[slot] = false;
      return true;
    }
    case SDL_KEYDOWN: {
      // Holding a key pushes Back or Submit once. feedUi has no such check, so a held Backspace
      // keeps deleting.
      if (e.key.repeat) return false;
      SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        input.pushKey(Key::Back);
        return true;
      }
      if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RETURN2) {
        input.pushKey(Key::Submit);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

bool SdlInputMapper::feedUi(const SDL_Event& e) {
  EventSystem* es = EventSystem::current();
  if (!es) return false;
  if (e.type == SDL_TEXTINPUT) {
    es->textInput(e.text.text);
    return true;
  }
  if (e.type != SDL_KEYDOWN) return false;
  SDL_Keycode k = e.key.keysym.sym;
  Uint16 mod = e.key.keysym.mod;
  if ((k == SDLK_v && (mod & KMOD_CTRL)) || (k == SDLK_INSERT && (mod & KMOD_SHIFT))) {
    // The text is cut at the first line break: "ab\ncd" pastes "ab", and text that starts with a
    // break pastes nothing, though the key still counts as handled.
    std::string pasted = clipboardText();
    // One line only: the fields are single-line.
    if (size_t nl = pasted.find_first_of("\r\n"); nl != std::string::npos) pasted.resize(nl);
    if (!pasted.empty()) es->textInput(pasted);
    return true;
  }
  switch (k) {
    case SDLK_BACKSPACE: es->backspace(); return true;
    case SDLK_LEFT: es->navigate(MoveDirection::Left); return true;
    case SDLK_RIGHT: es->navigate(MoveDirection::Right); return true;
    case SDLK_UP: es->navigate(MoveDirection::Up); return true;
    case SDLK_DOWN: es->navigate(MoveDirection::Down); return true;
    default: return false;
  }
}

}  // namespace engine::platform
