// A sound as the game holds it: a name and PCM frames (mono or stereo, interleaved floats in
// [-1, 1]) at a sample rate, usually 44100 Hz. Clips are immutable and shared between sources.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  // Throws std::invalid_argument for a channel count other than 1 or 2, a rate that is not
  // positive, or a sample count that is not a whole number of frames.
  AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate = kSampleRate);
  static std::shared_ptr<const AudioClip> fromInt16(std::string name, int channels, const int16_t* samples,
                                                    size_t count, int sampleRate = kSampleRate);
  // A clip whose samples are made when first asked for (by whichever thread asks first; the
  // others wait): its name, channels and length are known at once, so a run that never plays
  // sound out loud (the null mixer) never makes them. `make` must give `frames` frames.
  using SampleMaker = std::function<std::vector<float>()>;
  AudioClip(std::string name, int channels, size_t frames, SampleMaker make, int sampleRate = kSampleRate);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frames() const { return frames_; }
  // Seconds.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  // Interleaved, frames() * channels() values; made now if they have not been yet.
  const std::vector<float>& samples() const;
  bool samplesMade() const { return made_.load(std::memory_order_acquire); }
  std::vector<int16_t> toInt16() const;
  // Unique for the run; backends key their converted copies by it.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  size_t frames_;
  mutable std::vector<float> samples_;
  mutable SampleMaker make_;
  mutable std::mutex makeMutex_;
  mutable std::atomic<bool> made_{true};
  uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
