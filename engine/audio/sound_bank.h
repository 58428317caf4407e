// The game's sounds: every clip the game plays by name, synthesised in code from fixed
// recipes and seeds (the same samples on every machine), plus the two music loops.
#pragma once

#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"

#include <string>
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
// All of them, for the run. Each clip's samples are made when first needed (a mixer that is
// heard converts them; the null mixer never asks), or ahead of that by prewarmGameSounds().
const ClipLibrary& gameSounds();
// A library of its own, none of its clips made yet (tools and tests; the game uses gameSounds()).
ClipLibrary newGameSoundLibrary();
// Where made clips are kept between runs (DIR/sounds, keyed by everything that makes them), so a
// later start reads them rather than making them again. Empty: nothing is kept.
void setSoundCacheDir(const std::string& dir);
// The file a clip is kept in; empty without a directory or for an unknown name.
std::string gameSoundCacheFile(std::string_view name);
// Starts making every clip's samples in the background (the menu music first), for a mixer
// that will be heard; start-up goes on meanwhile.
void prewarmGameSounds();
// Stops that work and waits for it (the process is ending); idempotent.
void stopGameSoundWork();
// Has a mixer convert every game clip now, so that no first play does it mid-game.
void prepareGameSounds(Mixer& mixer);

}  // namespace engine::audio
