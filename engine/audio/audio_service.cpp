/*
 * Routes the sources to one current mixer and logs started clips. While gCurrent is null, mixer()
 * falls back to a null mixer built on first use. recordPlay appends only while logging is on;
 * switching it off keeps the entries until clearPlayLog.
 */
#include "engine/audio/audio_service.h"

#include "engine/audio/null_mixer.h"
#include "engine/core/world.h"

namespace engine::audio {
namespace {
NullMixer& defaultMixer() {
  static NullMixer m;
  return m;
}
Mixer* gCurrent = nullptr;
bool gLogOn = false;
std::vector<PlayEvent>& logStorage() {
  static std::vector<PlayEvent> log;
  return log;
}
}  // namespace

// Ids start at 1, which leaves 0 to mean no voice.
VoiceId newVoiceId() {
  static VoiceId next = 1;
  return next++;
}

Mixer::~Mixer() {
  // A mixer destroyed while current unsets itself, so mixer() does not return a dangling
  // reference.
  if (gCurrent == this) gCurrent = nullptr;
}

Mixer& mixer() { return gCurrent ? *gCurrent : defaultMixer(); }
void setMixer(Mixer* m) { gCurrent = m; }
bool usingNullMixer() { return gCurrent == nullptr || dynamic_cast<NullMixer*>(gCurrent) != nullptr; }

void setPlayLogEnabled(bool on) {
  gLogOn = on;
  if (on) logStorage().reserve(1024);
}
bool playLogEnabled() { return gLogOn; }
const std::vector<PlayEvent>& playLog() { return logStorage(); }
void clearPlayLog() { logStorage().clear(); }

void recordPlay(const AudioClip& clip, float volume, bool oneShot, bool loop) {
  if (!gLogOn) return;
  double t = hasWorld() ? world().time().time : 0.0;
  logStorage().push_back(PlayEvent{t, clip.name(), volume, oneShot, loop});
}

}  // namespace engine::audio
