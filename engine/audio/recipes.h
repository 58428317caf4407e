// The recipe of each of the game's sounds (sound_bank.cpp names them and finishes them).
#pragma once

#include "engine/audio/synth.h"

#include <vector>

namespace engine::audio::recipes {

// Samples come in frames of one value per channel, so channel c of frame i is samples[i * channels
// + c].
struct Made {
  int channels = 1;
  std::vector<float> samples;  // interleaved
};
using Recipe = Made (*)(synth::Rng&);

// Recipes transpose by adding to the note before converting, 12 per octave.
double midiHz(double note);

// The generator is passed by reference, so a recipe that draws from it changes what the next one
// sharing it receives.
Made poleBoard(synth::Rng& rng);
Made ballTap(synth::Rng& rng);
Made buttonClick(synth::Rng& rng);
Made revive(synth::Rng& rng);
Made fireBasketNormal(synth::Rng& rng);
Made fireBasketPerfect(synth::Rng& rng);
Made basketNormal(synth::Rng& rng);
Made basketPerfect(synth::Rng& rng);
Made timeOutBuzzer(synth::Rng& rng);
Made fireBallThrow(synth::Rng& rng);
Made fireLoop(synth::Rng& rng);
Made poleMove(synth::Rng& rng);
Made handBlock(synth::Rng& rng);
Made handsMove(synth::Rng& rng);
Made crowdGoalMade(synth::Rng& rng);
Made crowdGoalMiss(synth::Rng& rng);
Made bonusPopup(synth::Rng& rng);
Made timeUpPopup(synth::Rng& rng);
Made coinsAdd(synth::Rng& rng);

Made menuMusic(synth::Rng& rng);
Made gameplayMusic(synth::Rng& rng);

}  // namespace engine::audio::recipes
