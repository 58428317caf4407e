// The audio service: which mixer the sources play on (the null mixer until the shell sets a
// real one) and an optional log of every clip started, for scripted-play reports.
#pragma once

#include "engine/audio/mixer.h"

#include <string>
#include <vector>

namespace engine::audio {

// The current mixer; never absent.
Mixer& mixer();
// Not owned; the caller keeps it alive while it is set. Null restores the null mixer.
void setMixer(Mixer* m);
bool usingNullMixer();

struct PlayEvent {
  double time = 0;     // game time when the clip started
  std::string clip;    // the clip's name
  float volume = 0;    // the volume it started at (source volume times one-shot scale)
  bool oneShot = false;
  bool loop = false;
};

// Off by default; scripted runs switch it on before the first frame.
void setPlayLogEnabled(bool on);
bool playLogEnabled();
const std::vector<PlayEvent>& playLog();
void clearPlayLog();
// Sources call this when a clip starts.
void recordPlay(const AudioClip& clip, float volume, bool oneShot, bool loop);

}  // namespace engine::audio
