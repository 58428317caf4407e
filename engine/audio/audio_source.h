// A component that plays sounds from its scene object: one main clip (play, stop, loop,
// isPlaying) and any number of overlapping one-shots (playOneShot with a volume scale) that
// do not cut the main clip. A disabled or inactive source plays nothing.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

#include <array>

namespace engine::audio {

class AudioSource : public Component {
 public:
  // One-shots that can sound at once from one source; the oldest gives way to a new one.
  static constexpr size_t kOneShotVoices = 8;

  const ClipPtr& clip() const { return clip_; }
  // A different clip stops the one in progress; the new one starts with the next play().
  void setClip(ClipPtr clip);
  float volume() const { return volume_; }
  // Clamped to 0..1; applies at once to the clip and the one-shots in progress.
  void setVolume(float volume);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool mute() const { return mute_; }
  // A muted source keeps its clips running silently.
  void setMute(bool mute);
  // Start the clip whenever the source becomes enabled (as scene content may ask).
  bool playOnEnable = false;

  // Starts the clip from its beginning (restarting it if it plays).
  void play();
  // Plays `clip` once at volume() * volumeScale beside whatever else plays.
  void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
  // Stops the clip and this source's one-shots.
  void stop();
  // Whether the main clip plays (one-shots do not count).
  bool isPlaying() const;
  // Seconds into the main clip.
  double time() const;
  // The mixer's voice of the main clip (0 when none), for tools and tests.
  VoiceId mainVoice() const { return main_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  float effectiveVolume(float scale) const;
  bool voicesBelongToCurrentMixer() const;
  bool canPlay();
  void applyVolume();

  ClipPtr clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool warnedDisabled_ = false;
  Mixer* voiceMixer_ = nullptr;  // the mixer the voices below were started on
  VoiceId main_ = 0;
  struct OneShot {
    VoiceId id = 0;
    float scale = 1.0f;
    uint64_t order = 0;
  };
  std::array<OneShot, kOneShotVoices> oneShots_{};
  uint64_t oneShotCount_ = 0;
};

}  // namespace engine::audio
