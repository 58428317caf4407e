/*
 * Generators fill a fresh mono Buffer, the shaping functions (filters, fades, saturation, reverb)
 * then rewrite it in place, and mix lays the results onto a mono or stereo timeline. normalise
 * works on finished interleaved samples, measuring them with rms or windowLoudness and pushing
 * them through softKnee. Start times and lengths become frame counts through framesFor. The only
 * state that outlives a call is the caller's Rng, so the same samples need the same seed and the
 * same order of draws.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::audio::synth {
namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds off a jump at phase 0, one sample either side; t is the phase in cycles and dt its step
// per sample. It runs from -1 just after the jump to +1 just before it, so a saw at phase 0 gets
// -1 + 1 = 0, the middle of its jump.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The coefficients are separate from the history in x1..y2, so set() can be called in mid-signal,
// as sweep does, without restarting the filter.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  void set(Filter type, double freq, double q) {
    // The design breaks down towards half the sample rate, so requests stop at 0.45 * 44100 =
    // 19845 Hz.
    freq = std::clamp(freq, 10.0, 0.45 * kRate);
    double w0 = kTwoPi * freq / kRate;
    double c = std::cos(w0);
    double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    double a0 = 1.0 + alpha;
    switch (type) {
      case Filter::LowPass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case Filter::HighPass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      case Filter::BandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    // Dividing through by a0 here lets process() leave that term out.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  float process(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
  }
};

// Freeverb-style comb and all-pass stages.
struct Comb {
  std::vector<float> buf;
  size_t i = 0;
  float store = 0;
  float feedback = 0.8f, damp = 0.3f;
  float process(float in) {
    float out = buf[i];
    // A one-pole low-pass inside the feedback path: the higher damp is, the more treble each trip
    // round the buffer loses.
    store = out * (1 - damp) + store * damp;
    buf[i] = in + store * feedback;
    if (++i == buf.size()) i = 0;
    return out;
  }
};
struct Allpass {
  std::vector<float> buf;
  size_t i = 0;
  float process(float in) {
    float b = buf[i];
    buf[i] = in + b * 0.5f;
    if (++i == buf.size()) i = 0;
    return b - in;
  }
};

// Eight combs side by side build up the echoes, then four all-passes in series smear them into a
// dense tail.
class Room {
 public:
  // Must stay the longest kComb entry plus the largest spread in use (23, for the right channel);
  // the circular warm-up is sized from it.
  static constexpr int kLongestComb = 1617 + 23;
  Room(double room, int spread) {
    static constexpr std::array<int, 8> kComb = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpass = {556, 441, 341, 225};
    for (size_t k = 0; k < kComb.size(); ++k) {
      combs_[k].buf.assign(static_cast<size_t>(kComb[k] + spread), 0.0f);
      // Feedback runs from 0.7 to 0.98; staying under 1 is what makes the tail die away.
      combs_[k].feedback = static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0));
    }
    for (size_t k = 0; k < kAllpass.size(); ++k) allpasses_[k].buf.assign(static_cast<size_t>(kAllpass[k] + spread), 0.0f);
  }
  float process(float in) {
    float x = in * 0.015f;
    float out = 0;
    for (Comb& c : combs_) out += c.process(x);
    for (Allpass& a : allpasses_) out = a.process(out);
    return out;
  }

 private:
  std::array<Comb, 8> combs_;
  std::array<Allpass, 4> allpasses_;
};

void reverbChannel(Buffer& b, double room, float wet, bool circular, int spread) {
  if (b.empty()) return;
  Room r(room, spread);
  if (circular) {
    // Fill the room with the end of the lap first, so the start of the lap we keep hears it.
    // Only the part of the lap that still rings (down to -80 dB) needs to go in.
    double feedback = 0.7 + 0.28 * std::clamp(room, 0.0, 1.0);
    // Trips until feedback^n reaches 1e-4, times the longest delay. For room 0.5, feedback is
    // 0.84, giving about 52.8 trips or some 86,600 samples, nearly two seconds.
    double ring = std::log(1e-4) / std::log(feedback) * Room::kLongestComb;
    size_t warm = std::min(b.size(), static_cast<size_t>(ring));
    // The output is thrown away; only the filled delay lines matter.
    for (size_t i = b.size() - warm; i < b.size(); ++i) r.process(b[i]);
  }
  for (float& s : b) s += wet * r.process(s);
}

// Leaves values up to the knee alone and bends the rest towards the ceiling, with slope 1 at the
// knee so there is no corner. With knee 0.475 and ceiling 0.95, an input of 0.95 comes out near
// 0.837. The ceiling must be above the knee.
float softKnee(float v, float knee, float ceiling) {
  float a = std::fabs(v);
  if (a <= knee) return v;
  float room = ceiling - knee;
  float out = knee + room * std::tanh((a - knee) / room);
  return v < 0 ? -out : out;
}
}  // namespace

std::vector<float> Stereo::interleaved() const {
  std::vector<float> out(l.size() * 2);
  for (size_t i = 0; i < l.size(); ++i) {
    out[2 * i] = l[i];
    out[2 * i + 1] = r[i];
  }
  return out;
}

// Rounds to the nearest frame, and negative times become 0; 0.05 s is 2205 frames.
size_t framesFor(double seconds) { return static_cast<size_t>(std::max(0.0, std::round(seconds * kRate))); }

uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's precision exactly, and dividing by 2^53 keeps the result below
// 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

// Phase is accumulated step by step rather than computed from time, so glides and vibrato change
// the pitch without a break in the waveform.
Buffer tone(const Tone& t) {
  Buffer b(framesFor(t.length));
  // Wraps the start phase into [0, 1), negative values included: -0.25 becomes 0.75.
  double phase = t.phase - std::floor(t.phase);
  double glide = t.glide > 0 ? t.glide : t.length;
  double ratio = t.freqEnd > 0 ? t.freqEnd / t.freq : 1.0;
  // Pitch moves slowly next to the waveform: work it out every 16 samples, not every one.
  constexpr size_t kControl = 16;
  double dt = t.freq / kRate;
  for (size_t n = 0; n < b.size(); ++n) {
    if (n % kControl == 0) {
      double time = static_cast<double>(n) / kRate;
      double f = t.freq;
      // The glide is exponential, so equal times cover equal musical intervals: 440 to 880 Hz
      // passes 622 Hz halfway. After the glide time the pitch holds.
      if (ratio != 1.0) f *= std::pow(ratio, std::min(time / glide, 1.0));
      if (t.vibratoCents != 0) f *= std::pow(2.0, t.vibratoCents / 1200.0 * std::sin(kTwoPi * t.vibratoHz * time));
      dt = f / kRate;
    }
    double v = 0;
    switch (t.wave) {
      case Wave::Sine: v = std::sin(kTwoPi * phase); break;
      // Starts at -1 for phase 0 and peaks at phase 0.5; it has no jumps, so it needs no polyBlep.
      case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
      case Wave::Square: {
        // A square also jumps at phase 0.5; shifting by half a cycle puts that jump at 0, where
        // polyBlep expects it.
        double p2 = phase + 0.5;
        if (p2 >= 1) p2 -= 1;
        v = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(p2, dt);
        break;
      }
      case Wave::Saw: v = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
    }
    b[n] = static_cast<float>(v) * t.amp;
    phase += dt;
    if (phase >= 1) phase -= std::floor(phase);
  }
  envelope(b, t.attack, t.decay, t.release);
  return b;
}

// Reads a line of noise round and round, replacing each sample read by the average of it and its
// neighbour, times sustain. Treble fades first, as on a real string. freq must be positive.
Buffer pluck(double freq, double length, Rng& rng, double brightness, double sustain) {
  Buffer out(framesFor(length));
  // The two-point average delays half a sample; take it off the line so the pitch is right.
  size_t n = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / freq - 0.5)));
  std::vector<float> line(n);
  float lp = 0;
  float a = static_cast<float>(std::clamp(brightness, 0.05, 1.0));
  for (float& s : line) {
    lp += a * (static_cast<float>(rng.bipolar()) - lp);
    s = lp;
  }
  float mean = 0;
  for (float s : line) mean += s;
  mean /= static_cast<float>(n);
  // The averaging does not weaken a constant offset, only sustain does, so an offset left in would
  // outlast the note's other partials.
  for (float& s : line) s -= mean;
  size_t i = 0;
  auto g = static_cast<float>(sustain);
  for (float& o : out) {
    size_t j = i + 1 == n ? 0 : i + 1;
    o = line[i];
    line[i] = g * 0.5f * (line[i] + line[j]);
    i = j;
  }
  fadeIn(out, 0.002);
  fadeOut(out, 0.01);
  return out;
}

Buffer bell(double freq, double length, double ratio, double index, double decay) {
  Buffer b(framesFor(length));
  const double ampStep = std::exp(-1.0 / (decay * kRate));
  // The modulation fades 2.5 times as fast as the loudness, so a bright strike mellows towards a
  // plain sine. After `decay` seconds the loudness is at 37% and the modulation at about 8%.
  const double modStep = std::exp(-1.0 / (decay * 0.4 * kRate));
  double env = 1.0, modEnv = index;
  for (size_t n = 0; n < b.size(); ++n) {
    double t = static_cast<double>(n) / kRate;
    double mod = modEnv * std::sin(kTwoPi * freq * ratio * t);
    b[n] = static_cast<float>(env * std::sin(kTwoPi * freq * t + mod));
    env *= ampStep;
    modEnv *= modStep;
  }
  fadeIn(b, 0.001);
  fadeOut(b, 0.01);
  return b;
}

Buffer whiteNoise(double length, Rng& rng) {
  Buffer b(framesFor(length));
  for (float& s : b) s = static_cast<float>(rng.bipolar());
  return b;
}

Buffer brownNoise(double length, Rng& rng) {
  Buffer b(framesFor(length));
  double y = 0;
  for (float& s : b) {
    // The 0.995 leak bounds the sum at 0.1 / 0.005 = 20, not 1, so callers must set the level
    // themselves.
    y = 0.995 * y + 0.1 * rng.bipolar();
    s = static_cast<float>(y);
  }
  return b;
}

// The decay starts counting only once the attack is over, and the release is tied to the buffer's
// end and multiplies whatever is left.
void envelope(Buffer& b, double attack, double decay, double release) {
  const size_t total = b.size();
  const size_t rel = framesFor(release);
  const size_t att = framesFor(attack);
  const double step = decay > 0 ? std::exp(-1.0 / (decay * kRate)) : 1.0;
  double fall = 1.0;
  for (size_t n = 0; n < total; ++n) {
    double e = n < att ? static_cast<double>(n) / static_cast<double>(att) : 1.0;
    if (n >= att) {
      e *= fall;
      fall *= step;
    }
    // Written as a sum because total - rel would wrap round when the release is longer than the
    // buffer. In that case the sound starts partway down: 100 frames with a 200-frame release
    // begin at half level.
    if (rel > 0 && n + rel > total) e *= static_cast<double>(total - n) / static_cast<double>(rel);
    b[n] = static_cast<float>(b[n] * e);
  }
}

void fadeIn(Buffer& b, double seconds) {
  size_t n = std::min(b.size(), framesFor(seconds));
  for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Mirrors fadeIn, so the very last sample becomes exactly 0, whereas envelope's release ends one
// step above it.
void fadeOut(Buffer& b, double seconds) {
  size_t n = std::min(b.size(), framesFor(seconds));
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void scale(Buffer& b, float gain) {
  for (float& s : b) s *= gain;
}

void filter(Buffer& b, Filter type, double freq, double q) {
  Biquad f;
  f.set(type, freq, q);
  for (float& s : b) s = f.process(s);
}

void sweep(Buffer& b, Filter type, double f0, double f1, double q) {
  Biquad f;
  double total = static_cast<double>(std::max<size_t>(b.size(), 1));
  for (size_t n = 0; n < b.size(); ++n) {
    // Coefficients are refreshed every 32 samples to save work. Both frequencies must be positive;
    // 200 to 3200 Hz passes 800 Hz halfway.
    if (n % 32 == 0) f.set(type, f0 * std::pow(f1 / f0, static_cast<double>(n) / total), q);
    b[n] = f.process(b[n]);
  }
}

void saturate(Buffer& b, float drive) {
  // Dividing by this keeps an input of 1 at 1, while quieter samples are lifted. drive must not be
  // 0.
  float norm = std::tanh(drive);
  for (float& s : b) s = std::tanh(s * drive) / norm;
}

void mix(Buffer& dst, const Buffer& src, double start, float gain, bool wrap) {
  if (dst.empty()) return;
  size_t at = framesFor(start);
  for (size_t i = 0; i < src.size(); ++i) {
    size_t k = at + i;
    if (k >= dst.size()) {
      if (!wrap) break;
      // The modulo copes with a source longer than the whole lap; in 1000 frames, position 1030
      // lands on 30.
      k %= dst.size();
    }
    dst[k] += src[i] * gain;
  }
}

void mix(Stereo& dst, const Buffer& src, double start, float gain, float pan, bool wrap) {
  // Maps pan to an angle from 0 to 90 degrees; the squares of cosine and sine sum to 1, so power
  // stays even. Centre gives each side about 0.707.
  double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
  mix(dst.l, src, start, gain * static_cast<float>(std::cos(angle)), wrap);
  mix(dst.r, src, start, gain * static_cast<float>(std::sin(angle)), wrap);
}

void reverb(Buffer& b, double room, float wet, bool circular) { reverbChannel(b, room, wet, circular, 0); }

void reverb(Stereo& s, double room, float wet, bool circular) {
  reverbChannel(s.l, room, wet, circular, 0);
  // Longer delays on the right make the two tails differ, which gives the reverb width.
  reverbChannel(s.r, room, wet, circular, 23);
}

// Running sums of squares make each window one subtraction. Clips shorter than 50 ms are measured
// whole, and content that is opposite in the two channels cancels in the mean.
double windowLoudness(const std::vector<float>& x, int channels) {
  size_t frames = x.size() / static_cast<size_t>(channels);
  if (frames == 0) return 0;
  std::vector<double> prefix(frames + 1, 0.0);
  for (size_t i = 0; i < frames; ++i) {
    double m = 0;
    for (int c = 0; c < channels; ++c) m += x[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    m /= channels;
    prefix[i + 1] = prefix[i] + m * m;
  }
  size_t window = std::min(frames, framesFor(0.05));
  size_t hop = std::max<size_t>(1, framesFor(0.005));
  double best = 0;
  for (size_t s = 0; s + window <= frames; s += hop) best = std::max(best, prefix[s + window] - prefix[s]);
  // The hops can stop short of the end, so the last full window is checked separately.
  best = std::max(best, prefix[frames] - prefix[frames - window]);
  return std::sqrt(best / static_cast<double>(window));
}

double rms(const std::vector<float>& x) {
  if (x.empty()) return 0;
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

float peak(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

// The floor turns silence into -240 dB instead of minus infinity.
double toDb(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-12)); }

// The knee lowers the level it is aiming for, so the gain is found by trial: apply, measure,
// correct, up to five times. Silent clips are left unchanged, and very peaky ones may stay under
// the target because of maxGain.
void normalise(std::vector<float>& x, int channels, double target, bool useRms, float ceiling) {
  auto measure = [&](const std::vector<float>& v) { return useRms ? rms(v) : windowLoudness(v, channels); };
  double level = measure(x);
  float p = peak(x);
  if (level <= 0 || p <= 0) return;
  const float knee = 0.5f * ceiling;
  // Into the knee by at most about 6 dB: past that the limiter would be heard as distortion.
  const double maxGain = 2.0 * ceiling / p;
  double g = std::min(target / level, maxGain);
  std::vector<float> y(x.size());
  for (int pass = 0; pass < 5; ++pass) {
    // Each pass starts again from the untouched x, so the knee is applied once and not on top of
    // itself.
    for (size_t i = 0; i < x.size(); ++i) y[i] = softKnee(static_cast<float>(x[i] * g), knee, ceiling);
    double got = measure(y);
    if (got <= 0 || std::fabs(toDb(got / target)) < 0.05) break;
    // Scales the gain by the shortfall: wanting 0.25 and getting 0.2 raises it by a quarter,
    // within the cap.
    g = std::min(g * target / got, maxGain);
  }
  x.swap(y);
}

}  // namespace engine::audio::synth
