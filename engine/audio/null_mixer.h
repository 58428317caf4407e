// The mixer of headless runs and tests: nothing is heard, but every voice keeps a play
// position on game time, so "is it still playing?" answers as it would with a sound card.
#pragma once

#include "engine/audio/mixer.h"

#include <array>
#include <functional>

namespace engine::audio {

class NullMixer final : public Mixer {
 public:
  static constexpr size_t kVoices = 64;
  using Clock = std::function<double()>;

  // Without a clock the voices follow the game time of the current world.
  NullMixer();
  explicit NullMixer(Clock clock);

  const char* backendName() const override { return "null"; }
  VoiceId play(const ClipPtr& clip, float volume, bool loop) override;
  void stop(VoiceId voice) override;
  void stopAll() override;
  void setVolume(VoiceId voice, float volume) override;
  void setLoop(VoiceId voice, bool loop) override;
  bool isPlaying(VoiceId voice) const override;
  double position(VoiceId voice) const override;
  void setPaused(bool paused) override;

  // For tests and reports: the volume a voice plays at, or -1 for one that does not play.
  float volumeOf(VoiceId voice) const;
  bool loops(VoiceId voice) const;
  size_t playingVoices() const;

 private:
  struct Voice {
    VoiceId id = 0;
    double start = 0;   // clock time of position 0
    double length = 0;  // seconds
    float volume = 0;
    bool loop = false;
  };
  double now() const;
  const Voice* find(VoiceId voice) const;
  Voice* find(VoiceId voice);
  bool live(const Voice& v, double t) const;

  Clock clock_;
  std::array<Voice, kVoices> voices_{};
  bool paused_ = false;
  double pausedAt_ = 0;
};

}  // namespace engine::audio
