// Writes the game's synthesised clips as WAV files into a folder, to listen to them.
#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  auto t0 = std::chrono::steady_clock::now();
  const auto& lib = engine::audio::gameSounds();
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("made %zu clips in %.0f ms\n", lib.size(), ms);
  for (const auto& info : engine::audio::gameSoundList()) {
    auto clip = lib.find(info.name);
    std::string path = std::string(argv[1]) + "/" + info.name + ".wav";
    std::string error;
    if (!engine::audio::writeWav(*clip, path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const auto& s = clip->samples();
    std::printf("%-18s %5.2f s  %dch  peak %6.1f dB  window %6.1f dB  rms %6.1f dB\n", info.name, clip->length(),
                clip->channels(), engine::audio::synth::toDb(engine::audio::synth::peak(s)),
                engine::audio::synth::toDb(engine::audio::synth::windowLoudness(s, clip->channels())),
                engine::audio::synth::toDb(engine::audio::synth::rms(s)));
  }
  return 0;
}
