// The two music loops. Every note is mixed into the lap with wrap-round and the reverb runs
// as a ring, so the last sample leads into the first as smoothly as any two in the middle.
#include "engine/audio/recipes.h"

#include <array>
#include <cmath>

namespace engine::audio::recipes {
using namespace synth;

namespace {
// The lap being built: all notes go into one stereo buffer sized to whole bars, so its end falls
// on a bar line. At 96 bpm a beat is 0.625 s and 8 bars come to 20 s; at 120 bpm they come to 16
// s.
struct Song {
  double beat;   // seconds
  int bars;      // of four beats
  Stereo out;
  explicit Song(double bpm, int barCount)
      : beat(60.0 / bpm), bars(barCount), out(framesFor(60.0 / bpm * 4 * barCount)) {}
  // Bars count from 0, and the beat may run past 4 into later bars: at 96 bpm, bar 4 with beat
  // 13.5 is (16 + 13.5) * 0.625 = 18.4375 s.
  double at(int bar, double beatInBar) const { return (bar * 4 + beatInBar) * beat; }
  void add(const Buffer& b, double t, float gain, float pan) { mix(out, b, t, gain, pan, true); }
};

// A falling tone gives the body; the click is 6 ms of low-passed noise laid over its start, and
// its gain sets how hard the attack sounds. Like the other noise sounds here it draws from the
// shared rng at every hit, so adding or reordering hits changes the noise of those that follow.
Buffer kick(Rng& rng, float click) {
  Buffer k = tone({.length = 0.4, .freq = 150, .freqEnd = 45, .glide = 0.08, .amp = 1.0f, .attack = 0.001, .decay = 0.16});
  Buffer c = whiteNoise(0.006, rng);
  filter(c, Filter::LowPass, 3000);
  envelope(c, 0.0005, 0.002, 0.001);
  mix(k, c, 0, click);
  return k;
}

Buffer snare(Rng& rng) {
  Buffer s = whiteNoise(0.22, rng);
  filter(s, Filter::BandPass, 1900, 0.7);
  envelope(s, 0.001, 0.06, 0.02);
  mix(s, tone({.length = 0.15, .freq = 190, .freqEnd = 160, .amp = 0.5f, .attack = 0.001, .decay = 0.04}), 0);
  return s;
}

// Three 20 ms bursts start at 0, 11 and 22 ms, so they overlap. The tail enters at 30 ms and lasts
// 220 ms, ending exactly at the 0.25 s the buffer holds; move or lengthen it and that size has to
// follow.
Buffer clap(Rng& rng) {
  Buffer out(framesFor(0.25), 0.0f);
  for (int i = 0; i < 3; ++i) {
    Buffer burst = whiteNoise(0.02, rng);
    filter(burst, Filter::BandPass, 1250, 1.0);
    envelope(burst, 0.0005, 0.006, 0.002);
    mix(out, burst, 0.011 * i);
  }
  Buffer tail = whiteNoise(0.22, rng);
  filter(tail, Filter::BandPass, 1250, 0.8);
  envelope(tail, 0.002, 0.06, 0.02);
  mix(out, tail, 0.03, 0.7f);
  return out;
}

Buffer hat(Rng& rng, double decay) {
  Buffer h = whiteNoise(0.08, rng);
  filter(h, Filter::HighPass, 7000, 0.7);
  envelope(h, 0.0005, decay, 0.005);
  return h;
}

// Two saws 6 cents above and below the note drift against each other: for 440 Hz they run at about
// 441.5 and 438.5 Hz, a slow beat of 3 Hz. The second starts at another phase so that they do not
// begin in step.
Buffer pad(double freq, double length) {
  Buffer a = tone({.length = length, .freq = freq * std::pow(2.0, 6 / 1200.0), .amp = 0.5f, .attack = 0.45,
                   .release = 0.7, .wave = Wave::Saw});
  Buffer b = tone({.length = length, .freq = freq * std::pow(2.0, -6 / 1200.0), .amp = 0.5f, .attack = 0.45,
                   .release = 0.7, .wave = Wave::Saw, .phase = 0.37});
  mix(a, b, 0);
  filter(a, Filter::LowPass, 1100, 0.7);
  return a;
}

// Both layers share pitch, length and envelope, so they sound as one note; the saw at half the
// level adds overtones, which the low-pass then trims from the sum.
Buffer bass(double freq, double length, double decay) {
  Buffer b = tone({.length = length, .freq = freq, .amp = 0.7f, .attack = 0.004, .decay = decay, .release = 0.03});
  mix(b, tone({.length = length, .freq = freq, .amp = 0.35f, .attack = 0.004, .decay = decay, .release = 0.03,
               .wave = Wave::Saw}), 0);
  filter(b, Filter::LowPass, 600, 0.9);
  return b;
}

Buffer stab(double freq, double length) {
  Buffer b = tone({.length = length, .freq = freq, .amp = 0.5f, .attack = 0.003, .decay = 0.1, .release = 0.02,
                   .wave = Wave::Square});
  filter(b, Filter::LowPass, 2400, 0.8);
  return b;
}

using Chord = std::array<double, 4>;  // MIDI notes, lowest first
}  // namespace

Made menuMusic(Rng& rng) {
  // Easy-going: 96 bpm, C major, Cmaj7 - Am7 - Fmaj7 - G6 twice; plucked arpeggios over a
  // soft pad, the melody joining in the second half.
  Song s(96, 8);
  const std::array<Chord, 4> chords = {Chord{48, 52, 55, 59}, Chord{45, 52, 55, 60}, Chord{41, 52, 57, 60},
                                       Chord{43, 50, 55, 64}};
  const double barLen = s.beat * 4;
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar % 4)];
    // The pad leaves out c[0], which the bass plays. Each note is 0.5 s longer than the 2.5 s bar,
    // so it fades under the next chord, and the last bar's fades under the first.
    for (size_t k = 1; k < c.size(); ++k)
      s.add(pad(midiHz(c[k] + 12), barLen + 0.5), s.at(bar, 0), 0.07f, k % 2 ? -0.4f : 0.4f);
    s.add(bass(midiHz(c[0] - 12), s.beat * 2.2, 0.6), s.at(bar, 0), 0.5f, 0);
    // The first bass note ends at beat 2.2 and this one runs from 2.5 to 3.7, so the two never
    // overlap.
    s.add(bass(midiHz(c[0] - 12), s.beat * 1.2, 0.4), s.at(bar, 2.5), 0.4f, 0);
    // Up-and-down arpeggio in eighths, an octave above the chord.
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int e = 0; e < 8; ++e) {
      // The pad plays the same chord at +12, so +24 sets the arpeggio one octave above it.
      double f = midiHz(c[static_cast<size_t>(order[e])] + 24);
      s.add(pluck(f, 0.9, rng, 0.45, 0.995), s.at(bar, 0.5 * e), 0.22f, e % 2 ? 0.35f : -0.35f);
    }
    for (int b = 0; b < 4; ++b) {
      if (b % 2 == 0) s.add(kick(rng, 0.2f), s.at(bar, b), 0.45f, 0);
      else s.add(snare(rng), s.at(bar, b), 0.12f, 0.1f);
      s.add(hat(rng, 0.02), s.at(bar, b + 0.5), 0.08f, 0.3f);
    }
  }
  // Melody over bars 5-8 (C major pentatonic), as beats from the start of bar 4 and lengths.
  const double melody[][3] = {{0, 76, 1.5}, {1.5, 79, 0.5}, {2, 81, 1}, {3, 79, 1}, {4, 76, 1.5}, {5.5, 74, 0.5},
                              {6, 72, 2},   {8, 72, 1},    {9, 74, 1}, {10, 76, 1}, {11, 79, 1}, {12, 81, 1.5},
                              {13.5, 79, 0.5}, {14, 76, 2}};
  // Each row is start beat, MIDI note and length in beats. The last note ends at beat 16, the end
  // of the lap, so its ring-out wraps into bar 0.
  for (const auto& m : melody) {
    double len = m[2] * s.beat;
    Buffer lead = bell(midiHz(m[1]), len + 0.6, 1.0, 0.8, 0.5);
    mix(lead, tone({.length = len + 0.3, .freq = midiHz(m[1]), .amp = 0.35f, .attack = 0.02, .release = 0.25,
                    .wave = Wave::Triangle, .vibratoHz = 5, .vibratoCents = 8}), 0);
    s.add(lead, s.at(4, m[0]), 0.2f, 0.1f);
  }
  // Runs once over the finished mix; a note added after this would stay dry.
  reverb(s.out, 0.65, 0.28f, true);
  return Made{2, s.out.interleaved()};
}

Made gameplayMusic(Rng& rng) {
  // Driving: 120 bpm, A minor, Am - F - C - G; four-on-the-floor, pulsing bass, off-beat
  // stabs, and a sixteenth-note lead in the second half.
  Song s(120, 8);
  const std::array<Chord, 4> chords = {Chord{45, 57, 60, 64}, Chord{41, 57, 60, 65}, Chord{48, 55, 60, 64},
                                       Chord{43, 55, 59, 62}};
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar % 4)];
    for (int e = 0; e < 8; ++e) {
      // The last eighth of the bar jumps an octave as a lead into the next chord: bar 0 plays note
      // 33 seven times, then 45.
      double root = midiHz(c[0] - 12 + (e == 7 ? 12 : 0));
      // At 0.45 of a beat each note stops just short of the next eighth, which keeps the pulse
      // separate.
      s.add(bass(root, s.beat * 0.45, 0.12), s.at(bar, 0.5 * e), 0.5f, 0);
    }
    for (int b = 0; b < 4; ++b) {
      s.add(kick(rng, 0.35f), s.at(bar, b), 0.6f, 0);
      if (b % 2 == 1) {
        s.add(clap(rng), s.at(bar, b), 0.22f, -0.05f);
        s.add(snare(rng), s.at(bar, b), 0.1f, 0.05f);
      }
      // Sixteenth-note hats; q == 2, halfway between beats, is louder and decays more slowly,
      // which marks the off-beat the stabs also land on.
      for (int q = 0; q < 4; ++q)
        s.add(hat(rng, q == 2 ? 0.035 : 0.012), s.at(bar, b + 0.25 * q), q == 2 ? 0.11f : 0.06f, 0.35f);
      for (size_t k = 1; k < c.size(); ++k)
        s.add(stab(midiHz(c[k]), s.beat * 0.4), s.at(bar, b + 0.5), 0.09f, k == 1 ? -0.5f : (k == 2 ? 0.0f : 0.5f));
    }
    if (bar >= 4) {
      const int order[8] = {1, 2, 3, 2, 1, 2, 3, 0};
      for (int q = 0; q < 16; ++q) {
        // The eight-step pattern plays twice a bar. In the second pass steps 10 and 14, both the
        // chord's top note, rise an octave more: in bar 4 that is 88 instead of 76.
        double f = midiHz(c[static_cast<size_t>(order[q % 8])] + 12 + (q >= 8 && q % 4 == 2 ? 12 : 0));
        s.add(pluck(f, 0.4, rng, 0.7, 0.993), s.at(bar, 0.25 * q), 0.16f, q % 2 ? 0.45f : -0.45f);
      }
    }
  }
  reverb(s.out, 0.5, 0.16f, true);
  return Made{2, s.out.interleaved()};
}

}  // namespace engine::audio::recipes
