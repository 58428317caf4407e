#include "engine/audio/sound_bank.h"

#include "engine/audio/recipes.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace engine::audio {
namespace {
// Changing a recipe or this seed changes the game's sound; keep both fixed between releases.
constexpr uint64_t kSeed = 0x486F6F7076616E65ull;

// Effects sit at one level; the menu click and the coins counter (heard many times in a row)
// a little under it; the fire bed and the music under the effects.
constexpr double kEffectDb = -12.0;

struct Entry {
  SoundInfo info;
  recipes::Recipe recipe;
  int channels = 1;  // what the recipe makes (known before it runs: a clip's shape is known at once)
};

const std::vector<Entry>& entries() {
  using K = SoundKind;
  static const std::vector<Entry> list = {
      {{"PoleBoard", K::Effect, 0.6, kEffectDb}, recipes::poleBoard},
      {{"BallTap", K::Effect, 0.3, kEffectDb}, recipes::ballTap},
      {{"ButtonClick", K::Effect, 0.09, kEffectDb - 3}, recipes::buttonClick},
      {{"Revive", K::Effect, 1.5, kEffectDb}, recipes::revive},
      {{"FireBasketNormal", K::Effect, 1.4, kEffectDb}, recipes::fireBasketNormal},
      {{"FireBasketPerfect", K::Effect, 1.6, kEffectDb}, recipes::fireBasketPerfect},
      {{"BasketNormal", K::Effect, 1.0, kEffectDb}, recipes::basketNormal},
      {{"BasketPerfect", K::Effect, 1.3, kEffectDb}, recipes::basketPerfect},
      {{"TimeOutBuzzer", K::Effect, 0.45, kEffectDb - 1}, recipes::timeOutBuzzer},
      {{"FireBallThrow", K::Effect, 0.7, kEffectDb}, recipes::fireBallThrow},
      {{"FireLoop", K::Loop, 2.0, kEffectDb - 4}, recipes::fireLoop},
      {{"PoleMove", K::Effect, 0.9, kEffectDb - 2}, recipes::poleMove},
      {{"HandBlock", K::Effect, 0.35, kEffectDb}, recipes::handBlock},
      {{"HandsMove", K::Effect, 0.5, kEffectDb - 2}, recipes::handsMove},
      {{"CrowdGoalMade", K::Effect, 2.6, kEffectDb - 1}, recipes::crowdGoalMade, 2},
      {{"CrowdGoalMiss", K::Effect, 2.0, kEffectDb - 1}, recipes::crowdGoalMiss, 2},
      {{"BonusPopup", K::Effect, 0.8, kEffectDb}, recipes::bonusPopup},
      {{"TimeOutPopUP", K::Effect, 0.9, kEffectDb}, recipes::timeUpPopup},
      {{"CoinsAdd", K::Effect, 0.3, kEffectDb - 3}, recipes::coinsAdd},
      {{"MainMenu", K::Music, 20.0, -20.0}, recipes::menuMusic, 2},
      {{"Gameplay", K::Music, 16.0, -20.0}, recipes::gameplayMusic, 2},
  };
  return list;
}

uint64_t seedFor(std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h ^ kSeed;
}

ClipPtr make(const Entry& e) {
  synth::Rng rng(seedFor(e.info.name));
  recipes::Made m = e.recipe(rng);
  // Every clip is exactly its stated length: cut or padded with silence.
  size_t want = synth::framesFor(e.info.seconds) * static_cast<size_t>(m.channels);
  m.samples.resize(want, 0.0f);
  if (e.info.kind == SoundKind::Effect) {
    // Starts and ends in silence whatever the recipe's edges did.
    const size_t ch = static_cast<size_t>(m.channels);
    const size_t frames = want / ch;
    auto ramp = [&](size_t fadeFrames, bool atEnd) {
      for (size_t i = 0; i < fadeFrames && i < frames; ++i)
        for (size_t c = 0; c < ch; ++c)
          m.samples[(atEnd ? frames - 1 - i : i) * ch + c] *= static_cast<float>(i) / static_cast<float>(fadeFrames);
    };
    ramp(synth::framesFor(0.001), false);
    ramp(synth::framesFor(0.01), true);
  }
  double target = std::pow(10.0, e.info.loudnessDb / 20.0);
  synth::normalise(m.samples, m.channels, target, e.info.kind == SoundKind::Music);
  return std::make_shared<const AudioClip>(e.info.name, m.channels, std::move(m.samples));
}

const Entry* entry(std::string_view name) {
  for (const Entry& e : entries())
    if (name == e.info.name) return &e;
  return nullptr;
}
}  // namespace

const std::vector<SoundInfo>& gameSoundList() {
  static const std::vector<SoundInfo> list = [] {
    std::vector<SoundInfo> out;
    for (const Entry& e : entries()) out.push_back(e.info);
    return out;
  }();
  return list;
}

const SoundInfo* gameSoundInfo(std::string_view name) {
  for (const SoundInfo& info : gameSoundList())
    if (name == info.name) return &info;
  return nullptr;
}

ClipPtr synthesizeGameSound(std::string_view name) {
  const Entry* e = entry(name);
  if (!e) {
    log::errorf("audio: the game has no sound named '{}'", name);
    return nullptr;
  }
  return make(*e);
}

namespace {

// What a kept clip is keyed by: everything that goes into making it. The recipes' own code
// is in HV_SOUND_RECIPES_HASH (a hash of their source files, taken by the build).
std::string cacheKey(const Entry& e) {
  uint64_t h = seedFor(e.info.name);
  auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  const int kind = static_cast<int>(e.info.kind);
  mix(&kind, sizeof kind);
  mix(&e.info.seconds, sizeof e.info.seconds);
  mix(&e.info.loudnessDb, sizeof e.info.loudnessDb);
  const char* recipes = HV_SOUND_RECIPES_HASH;
  mix(recipes, std::strlen(recipes));
  return fmt::format("{}-{:016x}.f32", e.info.name, h);
}

std::mutex gCacheMutex;
std::string gCacheDir;  // empty: nothing kept

std::string cacheDir() {
  std::lock_guard lock(gCacheMutex);
  return gCacheDir;
}

// The clip as kept from an earlier run, if it is there whole.
bool readKept(const std::filesystem::path& path, size_t count, std::vector<float>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(count);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count * sizeof(float)));
  if (in.gcount() != static_cast<std::streamsize>(count * sizeof(float)) || in.peek() != EOF) return false;
  for (float v : out)
    if (!std::isfinite(v) || std::fabs(v) > 1.0f) return false;
  return true;
}

// Written beside its place and renamed, so a reader never sees half a clip.
void writeKept(const std::filesystem::path& path, const std::vector<float>& samples) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

std::vector<float> samplesFor(const Entry& e) {
  const size_t count = synth::framesFor(e.info.seconds) * static_cast<size_t>(e.channels);
  const std::string dir = cacheDir();
  std::filesystem::path kept;
  if (!dir.empty()) {
    kept = std::filesystem::path(dir) / "sounds" / cacheKey(e);
    std::vector<float> out;
    if (readKept(kept, count, out)) return out;
  }
  ClipPtr made = make(e);
  std::vector<float> out = made->samples();
  if (made->channels() != e.channels)
    log::errorf("audio: '{}' was made in {} channels, not {}", e.info.name, made->channels(), e.channels);
  out.resize(count, 0.0f);
  if (!kept.empty()) writeKept(kept, out);
  return out;
}

}  // namespace

ClipLibrary newGameSoundLibrary() {
  ClipLibrary lib;
  for (const Entry& e : entries()) {
    const Entry* entry = &e;
    lib.add(std::make_shared<const AudioClip>(e.info.name, e.channels, synth::framesFor(e.info.seconds),
                                              [entry] { return samplesFor(*entry); }));
  }
  return lib;
}

namespace {
// The background making of every clip's samples, owned: whoever ends the process joins it
// first, so no thread is still making sound while static destruction frees the tables.
class SoundWork {
 public:
  ~SoundWork() { stop(); }

  const ClipLibrary& library() {
    std::call_once(built_, [this] { library_ = newGameSoundLibrary(); });
    return library_;
  }

  void start() {
    const ClipLibrary& lib = library();
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    // The music first: the menu plays it as soon as it shows.
    std::vector<ClipPtr> order;
    for (const char* first : {"MainMenu", "ButtonClick", "Gameplay"})
      if (ClipPtr c = lib.find(first)) order.push_back(c);
    for (const std::string& name : lib.names())
      if (ClipPtr c = lib.find(name); std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    // Two makers at most: start-up work keeps the other cores, and only two clips' working
    // buffers are alive at once.
    const unsigned makers = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < makers; ++w)
      threads_.emplace_back([this, order, w, makers] {
        for (size_t i = w; i < order.size() && !stopping_.load(); i += makers) order[i]->samples();
      });
  }

  void stop() {
    stopping_.store(true);
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
  }

 private:
  std::once_flag built_;
  ClipLibrary library_;
  std::mutex mutex_;
  bool started_ = false;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;
};

SoundWork& soundWork() {
  // The tables the work reads are made first, so they outlive it even at static destruction
  // (statics go in the reverse order of their making).
  entries();
  gameSoundList();
  static SoundWork work;
  return work;
}
}  // namespace

void setSoundCacheDir(const std::string& dir) {
  std::lock_guard lock(gCacheMutex);
  gCacheDir = dir;
}

std::string gameSoundCacheFile(std::string_view name) {
  const std::string dir = cacheDir();
  const Entry* e = entry(name);
  if (dir.empty() || !e) return {};
  return (std::filesystem::path(dir) / "sounds" / cacheKey(*e)).string();
}

void prewarmGameSounds() { soundWork().start(); }

void stopGameSoundWork() { soundWork().stop(); }

const ClipLibrary& gameSounds() { return soundWork().library(); }

void prepareGameSounds(Mixer& mixer) {
  const ClipLibrary& lib = gameSounds();
  for (const std::string& name : lib.names()) mixer.prepare(lib.find(name));
}

}  // namespace engine::audio
