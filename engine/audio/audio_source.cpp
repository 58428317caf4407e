/*
 * Turns play requests into voices on the current mixer and remembers their ids. voiceMixer_
 * records which mixer issued them, and ids are passed on only while that mixer is still the
 * current one. play and playOneShot forget old ids and adopt a new mixer; disabling or destroying
 * the source goes through stop.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

#include <algorithm>

namespace engine::audio {

float AudioSource::effectiveVolume(float scale) const {
  // The product is clamped, so volume 0.8 with scale 1.5 plays at 1, not 1.2.
  return mute_ ? 0.0f : std::clamp(volume_ * scale, 0.0f, 1.0f);
}

bool AudioSource::voicesBelongToCurrentMixer() const { return voiceMixer_ == &mixer(); }

bool AudioSource::canPlay() {
  if (isActiveAndEnabled()) return true;
  // Warns once per spell of being disabled; onEnable rearms the warning.
  if (!warnedDisabled_) {
    warnedDisabled_ = true;
    log::warningf("audio: the source on '{}' is disabled or inactive; it plays nothing", gameObject().name());
  }
  return false;
}

void AudioSource::setClip(ClipPtr clip) {
  if (clip == clip_) return;
  if (main_ && voicesBelongToCurrentMixer()) mixer().stop(main_);
  main_ = 0;
  clip_ = std::move(clip);
}

void AudioSource::applyVolume() {
  if (!voicesBelongToCurrentMixer()) return;
  Mixer& m = mixer();
  if (main_) m.setVolume(main_, effectiveVolume(1.0f));
  // Each one-shot keeps its own scale, so a volume of 0.5 puts a 0.6 one-shot at 0.3.
  for (const OneShot& s : oneShots_)
    if (s.id) m.setVolume(s.id, effectiveVolume(s.scale));
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  applyVolume();
}

void AudioSource::setMute(bool mute) {
  if (mute == mute_) return;
  mute_ = mute;
  applyVolume();
}

void AudioSource::setLoop(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  if (main_ && voicesBelongToCurrentMixer()) mixer().setLoop(main_, loop_);
}

void AudioSource::play() {
  if (!canPlay() || !clip_) return;
  if (!voicesBelongToCurrentMixer()) {
    // The shell swapped mixers: the old voices are gone with it.
    main_ = 0;
    oneShots_.fill(OneShot{});
    voiceMixer_ = &mixer();
  }
  Mixer& m = mixer();
  if (main_) m.stop(main_);
  float v = effectiveVolume(1.0f);
  main_ = m.play(clip_, v, loop_);
  // A voice id of 0 means nothing started, so nothing is logged.
  if (main_) recordPlay(*clip_, v, false, loop_);
}

void AudioSource::playOneShot(const ClipPtr& clip, float volumeScale) {
  if (!canPlay() || !clip) return;
  if (!voicesBelongToCurrentMixer()) {
    main_ = 0;
    oneShots_.fill(OneShot{});
    voiceMixer_ = &mixer();
  }
  Mixer& m = mixer();
  float scale = std::max(volumeScale, 0.0f);
  // Reuse a slot whose one-shot has ended, else cut the oldest.
  OneShot* slot = nullptr;
  // An empty or finished slot wins at once; otherwise the lowest order marks the oldest. With
  // orders 9 to 16 all sounding, 9 is cut and its slot becomes 17.
  for (OneShot& s : oneShots_) {
    if (!s.id || !m.isPlaying(s.id)) {
      slot = &s;
      break;
    }
    if (!slot || s.order < slot->order) slot = &s;
  }
  if (slot->id) m.stop(slot->id);
  float v = effectiveVolume(scale);
  slot->id = m.play(clip, v, false);
  slot->scale = scale;
  slot->order = ++oneShotCount_;
  if (slot->id) recordPlay(*clip, v, true, false);
}

void AudioSource::stop() {
  if (voicesBelongToCurrentMixer()) {
    Mixer& m = mixer();
    if (main_) m.stop(main_);
    for (const OneShot& s : oneShots_)
      if (s.id) m.stop(s.id);
  }
  // Cleared even when the mixer has changed, as the old ids are then of no use.
  main_ = 0;
  oneShots_.fill(OneShot{});
}

bool AudioSource::isPlaying() const { return main_ && voicesBelongToCurrentMixer() && mixer().isPlaying(main_); }

double AudioSource::time() const { return isPlaying() ? mixer().position(main_) : 0.0; }

void AudioSource::onEnable() {
  warnedDisabled_ = false;
  if (playOnEnable) play();
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

}  // namespace engine::audio
