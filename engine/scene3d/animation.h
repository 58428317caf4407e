// Plays named clips on the joints below its object, one clip at a time. Each clip has a
// state with its own speed. Time advances in lateUpdate by the frame's (scaled) time, so
// every update of a frame sees the same clip state, and the pose is set before drawing.
//
// A once-clip stops playing in the frame its time reaches its length (length / speed in
// seconds, counting the frame it was started in); its last pose stays. Events fire once per
// pass, when the clip's time passes them, and call onAnimationEvent on every component of
// the object that implements AnimationEventReceiver, and any handler bound by name.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene3d/animation_clip.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void onAnimationEvent(const AnimationEvent& e) = 0;
};

class Animation : public Component {
 public:
  // Played from the start when the component starts, when set.
  std::string playOnStart;

  // Replaces a clip of the same name (keeping its speed).
  void addClip(ClipPtr clip);
  bool hasClip(const std::string& name) const { return find(name) >= 0; }
  ClipPtr clip(const std::string& name) const;
  size_t clipCount() const { return states_.size(); }

  // Starts the clip from its beginning (also when it is already playing); false with a log
  // line when there is no clip of that name.
  bool play(const std::string& name);
  void stop();
  bool isPlaying() const { return playing_; }
  bool isPlaying(const std::string& name) const;
  // The clip playing or last played ("" before any).
  const std::string& currentClip() const;
  // Time into the current clip's pass, in clip seconds.
  float time() const { return time_; }

  // Per-clip speed; negative speeds are taken as 0 (clips do not run backwards).
  void setSpeed(const std::string& name, float speed);
  float speed(const std::string& name) const;
  // Every state's speed at once.
  void setAllSpeeds(float speed);

  // Calls fn for events of this function name, besides the receivers.
  void bindEvent(std::string function, std::function<void(const AnimationEvent&)> fn);

  // Advances the current clip by dt seconds now (the frame loop calls it from lateUpdate).
  void advance(float dt);

  void start() override;
  void lateUpdate() override;

 private:
  struct State {
    ClipPtr clip;
    float speed = 1;
    bool bound = false;
    std::vector<Ref<GameObject>> targets;  // one per track; empty ref: joint missing
  };
  struct Binding {
    std::string function;
    std::function<void(const AnimationEvent&)> fn;
  };

  int find(const std::string& name) const;
  void bind(State& s);
  void sample(State& s, float t);
  // Fires events with from < time <= to; false when a handler started or stopped a clip.
  bool fireEvents(const State& s, float from, float to);
  void dispatch(const AnimationEvent& e);

  std::vector<State> states_;
  std::vector<Binding> bindings_;
  int current_ = -1;
  float time_ = 0;
  float eventCursor_ = -1;  // events up to this time have fired in the current pass
  bool playing_ = false;
  uint64_t generation_ = 0;  // bumped by play and stop
};

}  // namespace engine
