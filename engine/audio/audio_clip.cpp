/*
 * Holds a sound's samples either from the start or as a maker that runs on first use. Both
 * constructors check their arguments and take a fresh id; samples() is the gate to the data, and
 * toInt16 goes through it. The flag made_ and the mutex let threads share a clip while the first
 * call fills it.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace engine::audio {
namespace {
std::atomic<uint64_t> gNextClipId{1};
}

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), frames_(0), samples_(std::move(samples)),
      id_(gNextClipId.fetch_add(1)) {
  // Checked before the modulo below, which would divide by zero for 0 channels. The messages read
  // name_ because name has been moved from.
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument("audio clip '" + name_ + "': channels must be 1 or 2, not " + std::to_string(channels_));
  if (sampleRate_ <= 0)
    throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive");
  if (samples_.size() % static_cast<size_t>(channels_) != 0)
    throw std::invalid_argument("audio clip '" + name_ + "': sample count is not a whole number of frames");
  frames_ = samples_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int channels, size_t frames, SampleMaker make, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), frames_(frames), make_(std::move(make)),
      made_(false), id_(gNextClipId.fetch_add(1)) {
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument("audio clip '" + name_ + "': channels must be 1 or 2, not " + std::to_string(channels_));
  if (sampleRate_ <= 0)
    throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive");
  if (!make_) throw std::invalid_argument("audio clip '" + name_ + "': no maker for its samples");
}

const std::vector<float>& AudioClip::samples() const {
  // The acquire load pairs with the release store below, so a thread that reads true also sees the
  // finished samples without taking the lock.
  if (made_.load(std::memory_order_acquire)) return samples_;
  std::lock_guard lock(makeMutex_);
  // Another thread may have filled the samples while this one waited. If the maker throws, made_
  // stays false and the next caller tries again.
  if (!made_.load(std::memory_order_relaxed)) {
    samples_ = make_();
    // Whatever the maker gave, the clip is exactly as long as it said it would be.
    samples_.resize(frames_ * static_cast<size_t>(channels_), 0.0f);
    make_ = nullptr;
    made_.store(true, std::memory_order_release);
  }
  return samples_;
}

std::shared_ptr<const AudioClip> AudioClip::fromInt16(std::string name, int channels, const int16_t* samples,
                                                      size_t count, int sampleRate) {
  std::vector<float> f(count);
  for (size_t i = 0; i < count; ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
  return std::make_shared<const AudioClip>(std::move(name), channels, std::move(f), sampleRate);
}

std::vector<int16_t> AudioClip::toInt16() const {
  const std::vector<float>& pcm = samples();
  std::vector<int16_t> out(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    float v = std::clamp(pcm[i], -1.0f, 1.0f);
    // 1.0 gives 32767, the largest int16_t; 0.5 gives 16383.5, which lround takes away from zero
    // to 16384.
    out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return out;
}

}  // namespace engine::audio
