// A sound as the game holds it: a name and PCM frames (mono or stereo, interleaved floats in
// [-1, 1]) at a sample rate, usually 44100 Hz. Clips are immutable and shared between sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Seconds.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  // Interleaved, frames() * channels() values.
  const std::vector<float>& samples() const { return samples_; }
  std::vector<int16_t> toInt16() const;
  // Unique for the run; backends key their converted copies by it.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<float> samples_;
  uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
