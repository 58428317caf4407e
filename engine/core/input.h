// Input and screen model. Positions are screen pixels with the origin at the bottom left, y up.
// The platform pushes raw events; at the start of each frame's input stage the engine takes a
// snapshot, so "went down / went up this frame" hold for exactly one frame.
#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Back, Submit };

class Input {
 public:
  Input() {
    queue_.reserve(32);
    touches_.reserve(10);
  }
  // Platform side.
  void pushPointerDown(Vec2 pos);
  void pushPointerMove(Vec2 pos);
  void pushPointerUp(Vec2 pos);
  void pushTouch(int fingerId, TouchPhase phase, Vec2 pos);
  void pushKey(Key key);
  void setScreenSize(int width, int height);

  // Engine side: called once per frame at the input stage.
  void beginFrame();

  // Game side.
  bool pointerDown() const { return down_; }  // went down this frame
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return up_; }      // went up this frame
  Vec2 pointerPosition() const { return position_; }
  Vec3 mousePosition() const { return {position_.x, position_.y, 0}; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  bool backPressed() const { return back_; }
  bool submitPressed() const { return submit_; }

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  bool multiTouchEnabled = true;
  // Screen sleep time-out in seconds; -1 means never sleep.
  int sleepTimeout = 30;

  // Discards queued events and the current state (used when the app loses focus).
  void reset();

 private:
  struct Event {
    enum class Kind { Down, Move, Up, Touch, Key } kind;
    Vec2 pos{0, 0};
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Key key = Key::Back;
  };
  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  Vec2 position_{0, 0};
  bool down_ = false, held_ = false, up_ = false;
  bool back_ = false, submit_ = false;
  int width_ = 720, height_ = 1280;
};

}  // namespace engine
