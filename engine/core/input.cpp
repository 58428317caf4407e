#include "engine/core/input.h"

#include <algorithm>

namespace engine {

void Input::pushPointerDown(Vec2 pos) { queue_.push_back({Event::Kind::Down, pos}); }
void Input::pushPointerMove(Vec2 pos) { queue_.push_back({Event::Kind::Move, pos}); }
void Input::pushPointerUp(Vec2 pos) { queue_.push_back({Event::Kind::Up, pos}); }
void Input::pushTouch(int fingerId, TouchPhase phase, Vec2 pos) {
  Event e{Event::Kind::Touch, pos};
  e.finger = fingerId;
  e.phase = phase;
  queue_.push_back(e);
}
void Input::pushKey(Key key) {
  Event e{Event::Kind::Key};
  e.key = key;
  queue_.push_back(e);
}
void Input::setScreenSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void Input::reset() {
  queue_.clear();
  touches_.clear();
  down_ = held_ = up_ = back_ = submit_ = false;
}

void Input::beginFrame() {
  down_ = up_ = back_ = submit_ = false;
  // Touches that ended last frame leave; the rest become stationary until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Take events until one would undo an edge already seen this frame (a press and its
  // release in the same frame): the rest wait for the next frame, so no edge is lost.
  // (A vector and a count taken: its room is kept, so steady input allocates nothing.)
  auto take = [this](const Event& e) {
    switch (e.kind) {
      case Event::Kind::Down:
        if (up_ || down_) return false;
        down_ = held_ = true;
        position_ = e.pos;
        break;
      case Event::Kind::Move:
        position_ = e.pos;
        break;
      case Event::Kind::Up:
        if (down_ || up_) return false;
        if (!held_) break;  // a release without a press (focus came back mid-drag)
        held_ = false;
        up_ = true;
        position_ = e.pos;
        break;
      case Event::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
        if (e.phase == TouchPhase::Began) {
          if (it != touches_.end()) return false;  // the same finger again: next frame
          if (!multiTouchEnabled && !touches_.empty()) break;
          touches_.push_back({e.finger, e.pos, {0, 0}, TouchPhase::Began});
        } else if (it != touches_.end()) {
          if (it->phase == TouchPhase::Began && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled))
            return false;  // keep the Began visible for one frame
          it->deltaPosition += e.pos - it->position;
          it->position = e.pos;
          if (e.phase == TouchPhase::Moved) {
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
          } else {
            it->phase = e.phase;
          }
        }
        break;
      }
      case Event::Kind::Key:
        if (e.key == Key::Back) back_ = true;
        else submit_ = true;
        break;
    }
    return true;
  };
  size_t taken = 0;
  while (taken < queue_.size() && take(queue_[taken])) ++taken;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace engine
