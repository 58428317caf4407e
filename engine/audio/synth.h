// Building blocks for making the game's sounds in code: tones, plucked strings, bells, noise,
// filters, a small room reverb, mixing (optionally wrapping round for seamless loops) and
// loudness normalisation. Everything is deterministic for a given random seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio::synth {

constexpr double kRate = 44100.0;

using Buffer = std::vector<float>;  // mono samples at kRate

struct Stereo {
  Buffer l, r;
  explicit Stereo(size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
  size_t frames() const { return l.size(); }
  // Interleaved L R L R ...
  std::vector<float> interleaved() const;
};

size_t framesFor(double seconds);

// A small, fast, seedable generator (splitmix64); synthesis must not depend on the engine's
// game random source, whose sequence belongs to play.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next();
  double uniform();                        // [0, 1)
  double bipolar() { return uniform() * 2.0 - 1.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One oscillator note; the result starts at sample 0 and lasts `length` seconds.
struct Tone {
  double length = 0.2;
  double freq = 440;
  double freqEnd = 0;      // glide target (0: no glide)
  double glide = 0;        // seconds the glide takes (0: the whole length)
  float amp = 0.5f;
  double attack = 0.003;
  double decay = 0;        // exponential time constant in seconds (0: held)
  double release = 0.01;   // linear fade at the end
  Wave wave = Wave::Sine;
  double vibratoHz = 0;
  double vibratoCents = 0;
  double phase = 0;        // start phase in cycles
};
Buffer tone(const Tone& t);

// Karplus-Strong string: `brightness` 0..1 (filter of the pluck), `sustain` the loop gain.
Buffer pluck(double freq, double length, Rng& rng, double brightness = 0.6, double sustain = 0.996);
// Two-operator FM bell: carrier `freq`, modulator freq * ratio with index decaying over `decay`.
Buffer bell(double freq, double length, double ratio, double index, double decay);
Buffer whiteNoise(double length, Rng& rng);
// Brownish noise (integrated white noise with a leak), for rumbles and fire.
Buffer brownNoise(double length, Rng& rng);

// Envelope shaping in place.
void envelope(Buffer& b, double attack, double decay, double release);
void fadeIn(Buffer& b, double seconds);
void fadeOut(Buffer& b, double seconds);
void scale(Buffer& b, float gain);

// Biquad filters in place; sweeps move the frequency exponentially from f0 to f1.
enum class Filter { LowPass, HighPass, BandPass };
void filter(Buffer& b, Filter type, double freq, double q = 0.707);
void sweep(Buffer& b, Filter type, double f0, double f1, double q = 0.707);
// Gentle saturation for warmth; drive 1 is mild.
void saturate(Buffer& b, float drive);

// Adds src * gain into dst starting at `start` seconds; `wrap` folds anything past the end
// back to the beginning (loops), otherwise it is cut.
void mix(Buffer& dst, const Buffer& src, double start, float gain = 1.0f, bool wrap = false);
// Equal-power pan, -1 left .. 1 right.
void mix(Stereo& dst, const Buffer& src, double start, float gain, float pan, bool wrap = false);

// Small room reverb. `circular` treats the buffer as one lap of a loop, so the tail of its
// end sounds at its beginning and the loop stays seamless.
void reverb(Buffer& b, double room, float wet, bool circular = false);
void reverb(Stereo& s, double room, float wet, bool circular = false);

// Loudness measure used for every clip: the highest RMS over 50 ms windows of the channel mean.
double windowLoudness(const std::vector<float>& interleaved, int channels);
double rms(const std::vector<float>& interleaved);
float peak(const std::vector<float>& interleaved);
double toDb(double amplitude);

// Brings a clip to `target` (by windowLoudness, or plain RMS for music), with a soft knee that
// keeps every sample below `ceiling`. Works on interleaved samples, so loops stay loops.
void normalise(std::vector<float>& interleaved, int channels, double target, bool useRms, float ceiling = 0.95f);

}  // namespace engine::audio::synth
