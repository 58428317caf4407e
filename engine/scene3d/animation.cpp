#include "engine/scene3d/animation.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const std::string kNone;
// Bounds the work of one huge step on a short looping clip.
constexpr int kMaxPassesPerStep = 8;
// Frame times summed in floats fall a hair short of the length (30 × 0.02 < 0.6); within this
// a clip counts as at its end, so it ends in the frame its length / speed is reached.
float endTolerance(float length) { return 1e-5f * std::max(1.0f, length); }
}  // namespace

int Animation::find(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].clip->name == name) return static_cast<int>(i);
  return -1;
}

void Animation::addClip(ClipPtr c) {
  if (!c) return;
  int at = find(c->name);
  if (at >= 0) {
    State& s = states_[static_cast<size_t>(at)];
    s.clip = std::move(c);
    s.bound = false;
    s.targets.clear();
    s.targets.reserve(s.clip->tracks.size());
    return;
  }
  states_.push_back({std::move(c), 1.0f, false, {}});
  // Room for the targets now, so that binding them at the clip's first play allocates nothing.
  states_.back().targets.reserve(states_.back().clip->tracks.size());
}

ClipPtr Animation::clip(const std::string& name) const {
  int at = find(name);
  return at < 0 ? nullptr : states_[static_cast<size_t>(at)].clip;
}

bool Animation::play(const std::string& name) {
  int at = find(name);
  if (at < 0) {
    log::warningf("Animation: no clip \"{}\" on {}", name, gameObject().name());
    return false;
  }
  ++generation_;
  current_ = at;
  time_ = 0;
  eventCursor_ = -1;
  playing_ = true;
  sample(states_[static_cast<size_t>(at)], 0);
  return true;
}

void Animation::stop() {
  ++generation_;
  playing_ = false;
}

bool Animation::isPlaying(const std::string& name) const {
  return playing_ && current_ >= 0 && states_[static_cast<size_t>(current_)].clip->name == name;
}

const std::string& Animation::currentClip() const {
  return current_ < 0 ? kNone : states_[static_cast<size_t>(current_)].clip->name;
}

void Animation::setSpeed(const std::string& name, float s) {
  int at = find(name);
  if (at >= 0) states_[static_cast<size_t>(at)].speed = std::isfinite(s) && s > 0 ? s : 0.0f;
}

float Animation::speed(const std::string& name) const {
  int at = find(name);
  return at < 0 ? 0.0f : states_[static_cast<size_t>(at)].speed;
}

void Animation::setAllSpeeds(float s) {
  for (State& st : states_) st.speed = std::isfinite(s) && s > 0 ? s : 0.0f;
}

void Animation::bindEvent(std::string function, std::function<void(const AnimationEvent&)> fn) {
  bindings_.push_back({std::move(function), std::move(fn)});
}

void Animation::start() {
  if (!playOnStart.empty() && !playing_) play(playOnStart);
}

void Animation::lateUpdate() { advance(world().time().deltaTime()); }

void Animation::bind(State& s) {
  s.targets.clear();
  for (const TransformTrack& track : s.clip->tracks) {
    GameObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
    if (!target)
      log::warningf("Animation: clip \"{}\" animates \"{}\", which {} does not have", s.clip->name, track.path,
                    gameObject().name());
    s.targets.emplace_back(target);
  }
  s.bound = true;
}

void Animation::sample(State& s, float t) {
  if (!s.bound) bind(s);
  const auto& tracks = s.clip->tracks;
  for (size_t i = 0; i < tracks.size(); ++i)
    if (GameObject* target = s.targets[i].get()) tracks[i].apply(target->transform(), t);
}

void Animation::dispatch(const AnimationEvent& e) {
  for (auto& c : gameObject().components())
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c.get()); receiver && c->enabled())
      receiver->onAnimationEvent(e);
  for (Binding& b : bindings_)
    if (b.function == e.function) b.fn(e);
}

bool Animation::fireEvents(const State& s, float from, float to) {
  uint64_t gen = generation_;
  for (const AnimationEvent& e : s.clip->events) {
    if (e.time <= from) continue;
    if (e.time > to) break;
    dispatch(e);
    if (generation_ != gen) return false;
  }
  return true;
}

void Animation::advance(float dt) {
  if (!playing_ || current_ < 0) return;
  State& s = states_[static_cast<size_t>(current_)];
  const float length = s.clip->length;
  float delta = dt * s.speed;
  if (!(delta > 0)) return;  // frozen: pose and events stay where they are
  float t = time_ + delta;
  // The pose is set before the step's last events fire, so a handler sees the pose of its
  // moment (the ball on the floor at the bounce) and may start another clip.
  if (s.clip->wrap == ClipWrap::Loop) {
    int passes = 0;
    while (t + endTolerance(length) >= length) {
      if (!fireEvents(s, eventCursor_, length)) return;
      t = std::max(0.0f, t - length);
      eventCursor_ = -1;
      if (++passes >= kMaxPassesPerStep) {
        t = std::fmod(t, length);
        break;
      }
    }
    time_ = t;
    sample(s, t);
    float from = eventCursor_;
    eventCursor_ = std::max(eventCursor_, t);
    fireEvents(s, from, t);
    return;
  }
  bool ends = t + endTolerance(length) >= length;
  time_ = ends ? length : t;
  sample(s, time_);
  float from = eventCursor_;
  eventCursor_ = std::max(eventCursor_, time_);
  if (!fireEvents(s, from, time_)) return;
  if (ends) playing_ = false;
}

}  // namespace engine
