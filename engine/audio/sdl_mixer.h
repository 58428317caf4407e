// The mixer that is heard: SDL_mixer channels playing the game's clips, converted once to the
// device's format. One may be open at a time (the audio device is the process's).
#pragma once

#include "engine/audio/mixer.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine::audio {

class SdlMixer final : public Mixer {
 public:
  struct Options {
    int frequency = 44100;
    int channels = 2;
    int chunkFrames = 1024;  // device buffer; smaller is snappier, larger is safer
    int voices = 32;         // clips that can sound at once
  };

  // Opens the audio device (starting SDL's audio part if nobody has). Null with one line in
  // `error` when there is no device or one is already open.
  static std::unique_ptr<SdlMixer> open(const Options& options, std::string& error);
  ~SdlMixer() override;

  const char* backendName() const override { return "sdl_mixer"; }
  VoiceId play(const ClipPtr& clip, float volume, bool loop) override;
  void stop(VoiceId voice) override;
  void stopAll() override;
  void setVolume(VoiceId voice, float volume) override;
  // Clearing the loop lets the lap in progress finish; setting it on a voice that was started
  // without a loop takes effect from its next play.
  void setLoop(VoiceId voice, bool loop) override;
  bool isPlaying(VoiceId voice) const override;
  double position(VoiceId voice) const override;
  void setPaused(bool paused) override;
  void prepare(const ClipPtr& clip) override;

  int deviceFrequency() const { return frequency_; }
  int deviceChannels() const { return channels_; }

 private:
  SdlMixer() = default;
  struct Chunk {
    std::vector<unsigned char> pcm;  // device format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    VoiceId id = 0;
    double startSeconds = 0;  // output clock at position 0
    double length = 0;
    bool loop = false;
  };
  Mix_Chunk* chunkFor(const AudioClip& clip);
  int channelOf(VoiceId voice) const;
  int freeChannel() const;
  double clockSeconds() const;

  int frequency_ = 0;
  int channels_ = 0;
  unsigned short format_ = 0;
  bool quitAudioOnClose_ = false;
  bool paused_ = false;
  double pausedAt_ = 0;
  double pausedTotal_ = 0;
  std::vector<Voice> voices_;  // one per SDL_mixer channel
  std::unordered_map<uint64_t, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace engine::audio
