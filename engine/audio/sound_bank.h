// The game's sounds: every clip the game plays by name, synthesised in code from fixed
// recipes and seeds (the same samples on every machine), plus the two music loops.
#pragma once

#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"

#include <string_view>
#include <vector>

namespace engine::audio {

enum class SoundKind {
  Effect,  // played once; starts and ends in silence
  Loop,    // an effect made to repeat seamlessly (the ring's fire)
  Music,   // a seamless stereo music loop
};

struct SoundInfo {
  const char* name;
  SoundKind kind;
  double seconds;      // the clip's length
  double loudnessDb;   // the level it is made at: windowLoudness for effects, RMS for music
};

// Every clip of the game, in a fixed order.
const std::vector<SoundInfo>& gameSoundList();
const SoundInfo* gameSoundInfo(std::string_view name);
// Makes one clip afresh; null for an unknown name (with an error in the log).
ClipPtr synthesizeGameSound(std::string_view name);
// All of them, made once (in parallel, a fraction of a second) and kept for the run; waits
// for them if they are still being made.
const ClipLibrary& gameSounds();
// Starts making them in the background, so that start-up work (window, scene) overlaps it.
void prewarmGameSounds();
// Waits for the background making to end (at once when it has or never began). A shell calls
// it when the game winds down; it also runs before static destruction as a last resort.
void finishGameSoundWork();
// Has a mixer convert every game clip now, so that no first play does it mid-game.
void prepareGameSounds(Mixer& mixer);

}  // namespace engine::audio
