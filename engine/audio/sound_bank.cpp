#include "engine/audio/sound_bank.h"

#include "engine/audio/recipes.h"
#include "engine/core/log.h"

#include <cmath>
#include <condition_variable>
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
      {{"CrowdGoalMade", K::Effect, 2.6, kEffectDb - 1}, recipes::crowdGoalMade},
      {{"CrowdGoalMiss", K::Effect, 2.0, kEffectDb - 1}, recipes::crowdGoalMiss},
      {{"BonusPopup", K::Effect, 0.8, kEffectDb}, recipes::bonusPopup},
      {{"TimeOutPopUP", K::Effect, 0.9, kEffectDb}, recipes::timeUpPopup},
      {{"CoinsAdd", K::Effect, 0.3, kEffectDb - 3}, recipes::coinsAdd},
      {{"MainMenu", K::Music, 20.0, -20.0}, recipes::menuMusic},
      {{"Gameplay", K::Music, 16.0, -20.0}, recipes::gameplayMusic},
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
ClipLibrary buildLibrary() {
  const auto& list = entries();
  std::vector<ClipPtr> made(list.size());
  std::vector<std::thread> workers;
  workers.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) workers.emplace_back([&, i] { made[i] = make(list[i]); });
  for (std::thread& t : workers) t.join();
  ClipLibrary lib;
  for (ClipPtr& c : made) lib.add(std::move(c));
  return lib;
}

// The background making of the library, owned: whoever ends the process joins it first, so no
// synthesis thread is still reading the recipe table while static destruction frees it.
class SoundWork {
 public:
  ~SoundWork() { join(); }

  void start() {
    std::call_once(started_, [this] {
      thread_ = std::thread([this] {
        ClipLibrary lib = buildLibrary();
        std::lock_guard lock(mutex_);
        library_ = std::move(lib);
        ready_ = true;
        readyCv_.notify_all();
      });
    });
  }

  const ClipLibrary& library() {
    start();
    std::unique_lock lock(mutex_);
    readyCv_.wait(lock, [this] { return ready_; });
    return library_;
  }

  void join() {
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::once_flag started_;
  std::thread thread_;
  std::mutex joinMutex_;
  std::mutex mutex_;
  std::condition_variable readyCv_;
  bool ready_ = false;
  ClipLibrary library_;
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

void prewarmGameSounds() { soundWork().start(); }

const ClipLibrary& gameSounds() { return soundWork().library(); }

void finishGameSoundWork() { soundWork().join(); }

void prepareGameSounds(Mixer& mixer) {
  const ClipLibrary& lib = gameSounds();
  for (const std::string& name : lib.names()) mixer.prepare(lib.find(name));
}

}  // namespace engine::audio
