// The game's sound effects. Each starts from silence, keeps its energy where the ear expects
// it (thumps low, sparkle high) and leaves room for the crowd and music beneath.
#include "engine/audio/recipes.h"

#include <cmath>

namespace engine::audio::recipes {
using namespace synth;

namespace {
Made mono(Buffer b) { return Made{1, std::move(b)}; }

Buffer silence(double seconds) { return Buffer(framesFor(seconds), 0.0f); }

// Each call draws fresh noise from rng, so adding, dropping or reordering hits changes what later
// draws in the same recipe give.
Buffer noiseHit(Rng& rng, double length, Filter type, double freq, double q, double attack, double decay) {
  Buffer n = whiteNoise(length, rng);
  filter(n, type, freq, q);
  envelope(n, attack, decay, 0.005);
  return n;
}

// The net: a short band of noise whose pitch falls as the ball drops through.
Buffer swish(Rng& rng, double length, double from, double to, float amp) {
  Buffer n = whiteNoise(length, rng);
  sweep(n, Filter::BandPass, from, to, 1.1);
  envelope(n, 0.03, length * 0.35, 0.03);
  scale(n, amp);
  return n;
}

// Fire: a roar of low noise, a hiss, and crackles scattered over it.
Buffer flame(Rng& rng, double length, double attack, double decay, int crackles, float amp) {
  Buffer roar = brownNoise(length, rng);
  filter(roar, Filter::LowPass, 520, 0.8);
  Buffer hiss = whiteNoise(length, rng);
  sweep(hiss, Filter::BandPass, 500, 1900, 0.8);
  Buffer out = silence(length);
  mix(out, roar, 0, 1.3f);
  mix(out, hiss, 0, 0.35f);
  // Shapes the roar and hiss before the crackles go in, so late crackles keep their own level
  // instead of fading with the fire.
  envelope(out, attack, decay, 0.05);
  for (int i = 0; i < crackles; ++i) {
    Buffer c = noiseHit(rng, 0.012, Filter::BandPass, rng.range(1800, 4200), 1.5, 0.0005, 0.002);
    mix(out, c, rng.range(0.0, length * 0.8), static_cast<float>(rng.range(0.4, 1.2)));
  }
  scale(out, amp);
  return out;
}

Buffer chime(double freq, double length, float amp) {
  Buffer b = bell(freq, length, 2.0, 1.2, 0.32);
  // A quiet tone one octave below the bell gives the chime body: G5 at 784 Hz gets 392 Hz under
  // it.
  Buffer body = tone({.length = length, .freq = freq * 0.5, .amp = 0.25f, .attack = 0.004, .decay = 0.25});
  mix(b, body, 0, 1.0f);
  scale(b, amp);
  return b;
}

Buffer sparkle(Rng& rng, double length, int count, double from, double to, float amp) {
  Buffer out = silence(length);
  for (int i = 0; i < count; ++i) {
    Buffer s = tone({.length = 0.12, .freq = rng.range(3200, 6200), .amp = 1.0f, .attack = 0.002, .decay = 0.03});
    // from and to bound the starts, and each tone lasts 0.12 s, so to + 0.12 should stay within
    // length: revive's 0.95 ends by 1.07 s of 1.5 s.
    mix(out, s, rng.range(from, to), amp * static_cast<float>(rng.range(0.5, 1.0)));
  }
  return out;
}

// A crowd: many voices singing one vowel at their own pitches, with breath and claps.
struct CrowdVoice {
  // Centres of the two band-pass filters in Hz; each voice shifts both by up to 10% either way.
  double f1, f2;        // vowel formants
  double pitchLo, pitchHi;
  double fall;          // pitch ratio at the end (below 1: the "aww" of a miss)
  // In seconds: the latest start of a voice, then the middle values of attack and decay, which
  // each voice scales by 0.7 to 1.3.
  double onsetMax, attack, decay;
};

// Sums the singers one by one, adds breath, claps and whistles, then puts a single reverb over the
// sum so that they share one room. A count of 0 leaves that layer out, as the miss does with claps
// and whistles.
Stereo crowd(Rng& rng, double length, int voices, const CrowdVoice& v, int claps, int whistles) {
  Stereo out(framesFor(length));
  for (int i = 0; i < voices; ++i) {
    double pitch = rng.range(v.pitchLo, v.pitchHi);
    double onset = rng.range(0.0, v.onsetMax);
    // A late singer gets a shorter note, so all end together: an onset of 0.25 s in 2.6 s leaves
    // 2.35 s.
    double len = length - onset;
    // Braced initialisers run left to right, so these draws from rng keep a fixed order. With a
    // fall of 0.72, a 200 Hz voice slides to about 144 Hz, give or take 5%.
    Buffer src = tone({.length = len, .freq = pitch, .freqEnd = pitch * v.fall * rng.range(0.95, 1.05),
                       .amp = 1.0f, .attack = v.attack * rng.range(0.7, 1.3), .decay = v.decay * rng.range(0.7, 1.3),
                       .release = 0.2, .wave = Wave::Saw, .vibratoHz = rng.range(4.0, 7.0),
                       .vibratoCents = rng.range(10.0, 35.0), .phase = rng.uniform()});
    // filter works in place, so each formant needs its own copy of the source; the two bands are
    // then added side by side rather than chained.
    Buffer a = src;
    Buffer b = src;
    filter(a, Filter::BandPass, v.f1 * rng.range(0.9, 1.1), 4.0);
    filter(b, Filter::BandPass, v.f2 * rng.range(0.9, 1.1), 5.0);
    mix(a, b, 0, 0.6f);
    mix(out, a, onset, 0.35f, static_cast<float>(rng.range(-0.8, 0.8)));
  }
  for (int side = 0; side < 2; ++side) {
    // Each side draws its own noise, which makes the breath sound wide; one shared buffer would
    // sit in the middle.
    Buffer breath = whiteNoise(length, rng);
    filter(breath, Filter::BandPass, 1100, 0.6);
    envelope(breath, v.attack * 1.5, v.decay, 0.2);
    mix(out, breath, 0, 0.06f, side == 0 ? -0.6f : 0.6f);
  }
  for (int i = 0; i < claps; ++i) {
    Buffer c = noiseHit(rng, 0.05, Filter::BandPass, rng.range(900, 1700), 1.2, 0.001, 0.012);
    double t = rng.range(0.15, length * 0.8);
    // Applause thins out: in a 2.6 s cheer a clap at 1.3 s is halved, and one at 2.08 s, the
    // latest start, is down to a fifth.
    float fade = static_cast<float>(1.0 - t / length);
    mix(out, c, t, 0.35f * fade, static_cast<float>(rng.range(-0.9, 0.9)));
  }
  for (int i = 0; i < whistles; ++i) {
    double f = rng.range(2200, 2900);
    double len = rng.range(0.35, 0.6);
    Buffer w = tone({.length = len, .freq = f * 0.85, .freqEnd = f, .glide = len * 0.4, .amp = 0.12f,
                     .attack = 0.03, .decay = 0, .release = 0.08, .vibratoHz = 6, .vibratoCents = 20});
    mix(out, w, rng.range(0.2, 0.9), 1.0f, static_cast<float>(rng.range(-0.7, 0.7)));
  }
  reverb(out, 0.8, 0.35f);
  return out;
}

Made stereo(Stereo s) { return Made{2, s.interleaved()}; }
}  // namespace

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz and 60 about 261.6 Hz. Fractions of
// a note work too.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Made poleBoard(Rng& rng) {
  const double len = 0.6;
  Buffer out = silence(len);
  mix(out, tone({.length = 0.25, .freq = 150, .freqEnd = 70, .glide = 0.05, .amp = 0.8f, .attack = 0.001, .decay = 0.06}), 0);
  mix(out, noiseHit(rng, 0.05, Filter::LowPass, 2600, 0.7, 0.0005, 0.012), 0, 0.5f);
  // The rim: inharmonic partials of a steel hoop, the high ones dying first.
  const double partials[][3] = {{612, 0.33, 0.26}, {1467, 0.24, 0.17}, {2383, 0.14, 0.11}, {3521, 0.08, 0.07}};
  // The columns are frequency in Hz, level and decay in seconds. The ring starts 2 ms after the
  // thump.
  for (const auto& p : partials)
    mix(out, tone({.length = len, .freq = p[0], .amp = static_cast<float>(p[1]), .attack = 0.001, .decay = p[2]}), 0.002);
  reverb(out, 0.35, 0.15f);
  return mono(std::move(out));
}

Made ballTap(Rng& rng) {
  const double len = 0.3;
  Buffer out = silence(len);
  mix(out, tone({.length = len, .freq = 115, .freqEnd = 58, .glide = 0.06, .amp = 0.9f, .attack = 0.001, .decay = 0.05}), 0);
  mix(out, tone({.length = 0.15, .freq = 230, .freqEnd = 165, .amp = 0.3f, .attack = 0.001, .decay = 0.03}), 0);
  mix(out, noiseHit(rng, 0.04, Filter::BandPass, 900, 0.8, 0.0005, 0.008), 0, 0.7f);
  reverb(out, 0.5, 0.18f);
  return mono(std::move(out));
}

Made buttonClick(Rng& rng) {
  const double len = 0.09;
  Buffer out = silence(len);
  mix(out, tone({.length = len, .freq = 1760, .amp = 0.5f, .attack = 0.0008, .decay = 0.012}), 0);
  // 2640 Hz is a fifth above 1760 Hz, and its shorter decay leaves the lower note to end the
  // click.
  mix(out, tone({.length = len, .freq = 2640, .amp = 0.18f, .attack = 0.0008, .decay = 0.007}), 0);
  mix(out, noiseHit(rng, 0.012, Filter::HighPass, 3200, 0.7, 0.0003, 0.003), 0, 0.25f);
  return mono(std::move(out));
}

Made revive(Rng& rng) {
  const double len = 1.5;
  Buffer out = silence(len);
  // A rising C major arpeggio over a held chord: a second chance.
  const double notes[] = {72, 76, 79, 84, 88};
  for (size_t i = 0; i < std::size(notes); ++i) {
    Buffer b = bell(midiHz(notes[i]), 0.9, 2.0, 1.4, 0.35);
    // Notes enter 90 ms apart, the fifth at 0.36 s, and last 0.9 s, so they end by 1.26 s, inside
    // the 1.5 s bed.
    mix(out, b, 0.09 * static_cast<double>(i), 0.35f);
  }
  for (double n : {60.0, 64.0, 67.0}) {
    Buffer pad = tone({.length = 1.3, .freq = midiHz(n), .amp = 0.14f, .attack = 0.3, .release = 0.6,
                       .wave = Wave::Triangle, .vibratoHz = 5, .vibratoCents = 6});
    mix(out, pad, 0.05);
  }
  mix(out, sparkle(rng, len, 10, 0.35, 0.95, 0.12f), 0);
  mix(out, tone({.length = 0.8, .freq = 1200, .freqEnd = 4800, .amp = 0.05f, .attack = 0.2, .release = 0.4}), 0.2);
  reverb(out, 0.7, 0.35f);
  return mono(std::move(out));
}

Made basketNormal(Rng& rng) {
  const double len = 1.0;
  Buffer out = silence(len);
  mix(out, swish(rng, 0.4, 3200, 1500, 0.55f), 0);
  mix(out, chime(midiHz(79), 0.8, 0.4f), 0.06);  // G5
  // This chime ends at 0.96 s, just inside the 1 s bed; a later start or longer ring would run
  // past it.
  mix(out, chime(midiHz(84), 0.8, 0.4f), 0.16);  // C6
  reverb(out, 0.5, 0.25f);
  return mono(std::move(out));
}

Made basketPerfect(Rng& rng) {
  const double len = 1.3;
  Buffer out = silence(len);
  mix(out, swish(rng, 0.32, 4200, 2200, 0.5f), 0);
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  // Starts run 0.05, 0.125, 0.2 and 0.275 s, and the last chime ends at 1.175 s of 1.3 s.
  for (size_t i = 0; i < std::size(notes); ++i) mix(out, chime(midiHz(notes[i]), 0.9, 0.32f), 0.05 + 0.075 * static_cast<double>(i));
  mix(out, sparkle(rng, len, 12, 0.25, 0.9, 0.1f), 0);
  reverb(out, 0.6, 0.3f);
  return mono(std::move(out));
}

Made fireBasketNormal(Rng& rng) {
  const double len = 1.4;
  Buffer out = silence(len);
  mix(out, swish(rng, 0.4, 3000, 1400, 0.45f), 0);
  mix(out, flame(rng, 1.1, 0.04, 0.35, 28, 0.5f), 0);
  // A brassy G power chord, its filter closing like the flame dying down.
  for (double n : {55.0, 62.0, 67.0}) {
    // G3, D4 and G4 are root, fifth and octave; with no third, the chord is neither major nor
    // minor.
    Buffer stab = tone({.length = 1.0, .freq = midiHz(n), .amp = 0.16f, .attack = 0.01, .decay = 0.4,
                        .release = 0.2, .wave = Wave::Saw});
    sweep(stab, Filter::LowPass, 3800, 600, 0.9);
    mix(out, stab, 0.05);
  }
  mix(out, chime(midiHz(79), 0.8, 0.3f), 0.08);
  mix(out, chime(midiHz(86), 0.8, 0.3f), 0.18);
  reverb(out, 0.55, 0.25f);
  return mono(std::move(out));
}

Made fireBasketPerfect(Rng& rng) {
  const double len = 1.6;
  Buffer out = silence(len);
  mix(out, swish(rng, 0.32, 4200, 2200, 0.4f), 0);
  mix(out, flame(rng, 1.3, 0.03, 0.45, 40, 0.6f), 0);
  // A deep drop from 90 to 42 Hz adds weight that the plain perfect basket does not have.
  mix(out, tone({.length = 0.7, .freq = 90, .freqEnd = 42, .glide = 0.3, .amp = 0.6f, .attack = 0.003, .decay = 0.25}), 0.02);
  for (double n : {60.0, 67.0, 72.0}) {
    Buffer stab = tone({.length = 1.2, .freq = midiHz(n), .amp = 0.14f, .attack = 0.01, .decay = 0.5,
                        .release = 0.2, .wave = Wave::Saw});
    sweep(stab, Filter::LowPass, 4500, 700, 0.9);
    mix(out, stab, 0.05);
  }
  const double notes[] = {84, 88, 91, 96};
  for (size_t i = 0; i < std::size(notes); ++i) mix(out, chime(midiHz(notes[i]), 0.9, 0.28f), 0.06 + 0.07 * static_cast<double>(i));
  mix(out, sparkle(rng, len, 14, 0.3, 1.1, 0.1f), 0);
  reverb(out, 0.6, 0.3f);
  return mono(std::move(out));
}

// Nothing here is random, so the generator goes unused and its state stays as it was.
Made timeOutBuzzer(Rng&) {
  const double len = 0.45;
  Buffer out = silence(len);
  // Two squares a few cents apart beat like an arena horn; the low pass keeps it friendly.
  for (double f : {196.0, 198.2}) {
    Buffer sq = tone({.length = 0.4, .freq = f, .amp = 0.3f, .attack = 0.006, .release = 0.05, .wave = Wave::Square});
    mix(out, sq, 0);
  }
  mix(out, tone({.length = 0.4, .freq = 392, .amp = 0.12f, .attack = 0.006, .release = 0.05, .wave = Wave::Saw}), 0);
  filter(out, Filter::LowPass, 1900, 0.8);
  // Saturation comes after the low pass, so the overtones it adds are not dulled by the filter.
  saturate(out, 1.2f);
  return mono(std::move(out));
}

Made fireBallThrow(Rng& rng) {
  const double len = 0.7;
  Buffer out = silence(len);
  Buffer whoosh = whiteNoise(len, rng);
  sweep(whoosh, Filter::BandPass, 350, 2300, 1.2);
  envelope(whoosh, 0.12, 0.18, 0.05);
  mix(out, whoosh, 0, 0.8f);
  mix(out, flame(rng, len, 0.1, 0.25, 16, 0.55f), 0);
  return mono(std::move(out));
}

Made fireLoop(Rng& rng) {
  // Two seconds that repeat without a seam: the noise is filtered as a ring (two laps, the
  // second kept), the swells are whole cycles of the lap and the crackles wrap round.
  const double len = 2.0;
  const size_t n = framesFor(len);
  auto ring = [n](Buffer lap, Filter type, double freq, double q) {
    // A filter starting with no memory of earlier input would leave a seam. The first lap settles
    // it, and the second then begins from the state that the lap's end leaves behind.
    Buffer twice(lap);
    twice.insert(twice.end(), lap.begin(), lap.end());
    filter(twice, type, freq, q);
    return Buffer(twice.begin() + static_cast<std::ptrdiff_t>(n), twice.end());
  };
  Buffer roar(n);
  {
    double y = 0;
    Buffer white = whiteNoise(len, rng);
    // Leaky integration as a ring as well: start from where the lap ends.
    for (int lap = 0; lap < 2; ++lap)
      for (size_t i = 0; i < n; ++i) {
        // Each step keeps 99.5% of y, so after 1000 frames under 1% of a starting value is left,
        // and by the second lap y follows the noise alone.
        y = 0.995 * y + 0.1 * white[i];
        if (lap == 1) roar[i] = static_cast<float>(y);
      }
  }
  roar = ring(roar, Filter::LowPass, 480, 0.8);
  Buffer hiss = ring(whiteNoise(len, rng), Filter::BandPass, 1300, 0.7);
  Buffer out(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / static_cast<double>(n);
    // One and three whole cycles per lap give the same swell at both ends; the factor stays
    // between 0.6 and 1.4.
    double swell = 1.0 + 0.25 * std::sin(2 * 3.14159265358979 * t) + 0.15 * std::sin(2 * 3.14159265358979 * 3 * t + 1.0);
    out[i] = static_cast<float>(swell * (1.2 * roar[i] + 0.3 * hiss[i]));
  }
  for (int i = 0; i < 30; ++i) {
    Buffer c = noiseHit(rng, 0.012, Filter::BandPass, rng.range(1800, 4200), 1.5, 0.0005, 0.002);
    // A crackle may start just before the end; the last argument wraps its tail to the lap's
    // beginning.
    mix(out, c, rng.range(0.0, len), static_cast<float>(rng.range(0.3, 0.9)), true);
  }
  return mono(std::move(out));
}

Made poleMove(Rng& rng) {
  const double len = 0.9;
  Buffer out = silence(len);
  // A small motor: a buzzy hum through a resonant filter that opens as it spins up.
  Buffer hum = tone({.length = len, .freq = 92, .amp = 0.5f, .attack = 0.12, .release = 0.25, .wave = Wave::Saw,
                     .vibratoHz = 7, .vibratoCents = 14});
  // 184.5 Hz is half a hertz off the octave of 92 Hz, so the two layers drift slowly against each
  // other.
  mix(hum, tone({.length = len, .freq = 184.5, .amp = 0.22f, .attack = 0.12, .release = 0.25, .wave = Wave::Saw}), 0);
  sweep(hum, Filter::LowPass, 420, 1000, 2.0);
  mix(out, hum, 0);
  // Ticks every 55 ms from 0.08 s make 13, the last at 0.74 s, which leaves the end to the hum.
  for (double t = 0.08; t < len - 0.15; t += 0.055)
    mix(out, noiseHit(rng, 0.01, Filter::BandPass, 3000, 2.0, 0.0005, 0.002), t, 0.12f);
  return mono(std::move(out));
}

Made handBlock(Rng& rng) {
  const double len = 0.35;
  Buffer out = silence(len);
  // The slap of noise leads at full gain; the tones under it give the hand its weight.
  mix(out, noiseHit(rng, 0.09, Filter::BandPass, 1700, 0.9, 0.0005, 0.02), 0, 1.0f);
  mix(out, tone({.length = 0.25, .freq = 155, .freqEnd = 88, .glide = 0.05, .amp = 0.6f, .attack = 0.001, .decay = 0.05}), 0);
  mix(out, tone({.length = 0.15, .freq = 430, .amp = 0.18f, .attack = 0.001, .decay = 0.03}), 0);
  reverb(out, 0.4, 0.15f);
  return mono(std::move(out));
}

Made handsMove(Rng& rng) {
  const double len = 0.5;
  // The noise is the whole sound, so it serves as the output buffer and needs no silent bed.
  Buffer out = whiteNoise(len, rng);
  sweep(out, Filter::BandPass, 500, 1400, 1.5);
  envelope(out, 0.15, 0.12, 0.06);
  return mono(std::move(out));
}

Made crowdGoalMade(Rng& rng) {
  // A fall of 1.06 raises each voice by about a semitone, before the random 5%.
  CrowdVoice cheer{.f1 = 760, .f2 = 1250, .pitchLo = 140, .pitchHi = 330, .fall = 1.06,
                   .onsetMax = 0.25, .attack = 0.18, .decay = 1.3};
  return stereo(crowd(rng, 2.6, 40, cheer, 60, 3));
}

Made crowdGoalMiss(Rng& rng) {
  // All voices start within 0.12 s and drop nearly six semitones, so the crowd sighs as one.
  CrowdVoice aww{.f1 = 600, .f2 = 930, .pitchLo = 170, .pitchHi = 320, .fall = 0.72,
                 .onsetMax = 0.12, .attack = 0.1, .decay = 0.8};
  return stereo(crowd(rng, 2.0, 35, aww, 0, 0));
}

Made bonusPopup(Rng& rng) {
  const double len = 0.8;
  Buffer out = silence(len);
  mix(out, bell(midiHz(88), 0.7, 3.01, 2.0, 0.22), 0, 0.45f);     // E6
  mix(out, bell(midiHz(95), 0.7, 3.01, 2.0, 0.25), 0.08, 0.45f);  // B6
  const double run[] = {91, 93, 96, 98, 100, 103};                // G6 pentatonic run
  // Six notes start 30 ms apart, from 0.16 to 0.31 s, under the two bells.
  for (size_t i = 0; i < std::size(run); ++i)
    mix(out, tone({.length = 0.2, .freq = midiHz(run[i]), .amp = 0.1f, .attack = 0.002, .decay = 0.06}),
        0.16 + 0.03 * static_cast<double>(i));
  mix(out, sparkle(rng, len, 6, 0.2, 0.5, 0.06f), 0);
  reverb(out, 0.55, 0.25f);
  return mono(std::move(out));
}

Made timeUpPopup(Rng& rng) {
  const double len = 0.9;
  Buffer out = silence(len);
  // The referee's whistle: a pea rattling in it makes the quick trill.
  Buffer w = tone({.length = 0.7, .freq = 2900, .freqEnd = 2750, .glide = 0.7, .amp = 0.4f, .attack = 0.02,
                   .release = 0.1, .vibratoHz = 28, .vibratoCents = 70});
  mix(out, w, 0);
  mix(out, tone({.length = 0.7, .freq = 5800, .amp = 0.04f, .attack = 0.02, .release = 0.1, .vibratoHz = 28, .vibratoCents = 70}), 0);
  Buffer breath = whiteNoise(0.7, rng);
  // Centred on the whistle's starting pitch, so the air blends with the tone.
  filter(breath, Filter::BandPass, 2900, 4.0);
  envelope(breath, 0.02, 0, 0.1);
  mix(out, breath, 0, 0.25f);
  reverb(out, 0.5, 0.2f);
  return mono(std::move(out));
}

Made coinsAdd(Rng&) {
  const double len = 0.3;
  Buffer out = silence(len);
  mix(out, bell(midiHz(83), 0.1, 3.5, 0.8, 0.04), 0, 0.35f);    // B5
  // The second bell enters at 55 ms, before the first ends at 100 ms, so the notes run together;
  // it ends at 0.295 s of 0.3 s.
  mix(out, bell(midiHz(88), 0.24, 3.5, 0.8, 0.08), 0.055, 0.4f);  // E6
  return mono(std::move(out));
}

}  // namespace engine::audio::recipes
