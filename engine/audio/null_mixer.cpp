/*
 * Keeps the books of a mixer without producing sound. Each voice stores only its start time and
 * length, and whether it plays and where it stands are worked out from the clock when asked, so
 * nothing has to be updated per frame. A voice that ends keeps its slot and id until play reuses
 * the slot, which is why queries check live as well as find.
 */
#include "engine/audio/null_mixer.h"

#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

NullMixer::NullMixer() = default;
NullMixer::NullMixer(Clock clock) : clock_(std::move(clock)) {}

double NullMixer::now() const {
  if (paused_) return pausedAt_;
  if (clock_) return clock_();
  return hasWorld() ? world().time().time : 0.0;
}

// A one-shot is over at exactly its length, and an empty clip never plays, looping or not.
bool NullMixer::live(const Voice& v, double t) const {
  if (v.id == 0) return false;
  if (v.loop) return v.length > 0;
  return t - v.start < v.length;
}

const NullMixer::Voice* NullMixer::find(VoiceId voice) const {
  if (voice == 0) return nullptr;
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

NullMixer::Voice* NullMixer::find(VoiceId voice) {
  return const_cast<Voice*>(static_cast<const NullMixer*>(this)->find(voice));
}

VoiceId NullMixer::play(const ClipPtr& clip, float volume, bool loop) {
  if (!clip) return 0;
  double t = now();
  // A free slot, else the voice that started longest ago gives way (as a real mixer steals one).
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (!live(v, t)) {
      slot = &v;
      break;
    }
    if (!slot || v.start < slot->start) slot = &v;
  }
  slot->id = newVoiceId();
  slot->start = t;
  slot->length = clip->length();
  slot->volume = std::clamp(volume, 0.0f, 1.0f);
  slot->loop = loop;
  return slot->id;
}

void NullMixer::stop(VoiceId voice) {
  if (Voice* v = find(voice)) *v = Voice{};
}

void NullMixer::stopAll() { voices_.fill(Voice{}); }

void NullMixer::setVolume(VoiceId voice, float volume) {
  if (Voice* v = find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullMixer::setLoop(VoiceId voice, bool loop) {
  Voice* v = find(voice);
  if (!v || v->loop == loop) return;
  double t = now();
  // Without this check, setting the flag on a voice that has ended would bring it back to life.
  if (!live(*v, t)) return;
  if (!loop) {
    // Finish the lap in progress, as a looping clip does when its loop flag is cleared.
    double lap = std::floor((t - v->start) / v->length);
    // With length 2, start 10 and time 15, two laps are done: start becomes 14 and the voice ends
    // at 16.
    v->start += lap * v->length;
  }
  v->loop = loop;
}

bool NullMixer::isPlaying(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && live(*v, now());
}

double NullMixer::position(VoiceId voice) const {
  const Voice* v = find(voice);
  double t = now();
  if (!v || !live(*v, t)) return 0;
  double p = t - v->start;
  return v->loop ? std::fmod(p, v->length) : p;
}

void NullMixer::setPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    // Read the clock before setting paused_, after which now() returns pausedAt_ itself.
    pausedAt_ = now();
    paused_ = true;
    return;
  }
  paused_ = false;
  // Moving every start by the time spent paused keeps positions unchanged: paused at 10 and
  // released at 25, each start moves by 15.
  double shift = now() - pausedAt_;
  for (Voice& v : voices_)
    if (v.id != 0) v.start += shift;
}

float NullMixer::volumeOf(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && live(*v, now()) ? v->volume : -1.0f;
}

bool NullMixer::loops(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && v->loop;
}

size_t NullMixer::playingVoices() const {
  double t = now();
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return live(v, t); }));
}

}  // namespace engine::audio
