// What an audio backend does for the game: start a clip on a voice, change its volume or loop,
// stop it and say whether it still plays. Sources talk to the current mixer (audio_service.h).
#pragma once

#include "engine/audio/audio_clip.h"

#include <cstdint>

namespace engine::audio {

// Names one playing clip; 0 means none. Ids are unique across every mixer of the run, so a
// source holding an id from a mixer that has gone finds nothing rather than someone else's voice.
using VoiceId = uint64_t;
VoiceId newVoiceId();

class Mixer {
 public:
  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  // A mixer that is the current one when it goes away hands the service back to the null mixer.
  virtual ~Mixer();

  virtual const char* backendName() const = 0;

  // Starts the clip from its beginning at volume 0..1. Returns 0 when it cannot play.
  virtual VoiceId play(const ClipPtr& clip, float volume, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void stopAll() = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // False once the clip has ended (a looping voice plays until stopped) or the voice is unknown.
  virtual bool isPlaying(VoiceId voice) const = 0;
  // Seconds into the clip (wrapped for a looping voice); 0 for a voice that does not play.
  virtual double position(VoiceId voice) const = 0;
  // Holds or releases the whole output (the application went to the background and back).
  virtual void setPaused(bool paused) = 0;
  // Gets a clip ready so that its first play costs nothing (backends convert or upload it).
  virtual void prepare(const ClipPtr& /*clip*/) {}
};

}  // namespace engine::audio
