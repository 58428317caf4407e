// Clips are made only when something will be heard, and kept between runs in the data
// directory: a kept clip is read back rather than made again, a damaged one is made afresh.
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using namespace engine::audio;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory, so a clip kept by an earlier run can't be mistaken for one
// made here.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the unique name over the six X's in place, so the template must be a writable
    // local string.
    std::string t = (fs::temp_directory_path() / "hv-sound-cache-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Kept clips are bare floats with no header, so the file size alone gives the count; a trailing
// partial float is dropped by the division. file_size throws if the file is missing.
std::vector<float> readFloats(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<float> out(static_cast<size_t>(fs::file_size(p)) / sizeof(float));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
  return out;
}

}  // namespace

TEST(LazyClips, SamplesAreMadeOnceOnFirstNeedWhicheverThreadAsks) {
  // Atomic because whichever of the four threads asks first runs the maker.
  std::atomic<int> made{0};
  // Two channels of 100 frames need 200 samples but the maker returns 150, so indices 0 to 149
  // hold 0.5 and 150 to 199 are zero padding.
  auto clip = std::make_shared<const AudioClip>("Lazy", 2, 100, [&] {
    ++made;
    return std::vector<float>(150, 0.5f);  // short: padded to its stated length
  });
  EXPECT_EQ(clip->frames(), 100u);
  EXPECT_DOUBLE_EQ(clip->length(), 100.0 / 44100);
  // Must come before the first samples() call; frames() and length() above have to answer without
  // running the maker.
  EXPECT_FALSE(clip->samplesMade());
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) askers.emplace_back([&] { EXPECT_EQ(clip->samples().size(), 200u); });
  for (auto& t : askers) t.join();
  EXPECT_EQ(made.load(), 1);
  EXPECT_TRUE(clip->samplesMade());
  EXPECT_EQ(clip->samples()[149], 0.5f);
  EXPECT_EQ(clip->samples()[150], 0.0f);
}

TEST(LazyClips, TheNullMixerPlaysTheGamesClipsWithoutMakingThem) {
  ASSERT_TRUE(usingNullMixer());
  const ClipLibrary lib = newGameSoundLibrary();
  engine::World w;
  auto* source = w.createObject("S")->addComponent<AudioSource>();
  ClipPtr music = lib.find("MainMenu");
  ASSERT_NE(music, nullptr);
  EXPECT_DOUBLE_EQ(music->length(), gameSoundInfo("MainMenu")->seconds) << "its length is known at once";
  source->setClip(music);
  source->play();
  source->playOneShot(lib.find("BallTap"));
  // Thirty steps of 1/60 s give half a second of play, time enough for a mixer that needed the
  // samples to have asked for them.
  for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
  EXPECT_TRUE(source->isPlaying());
  for (const std::string& name : lib.names())
    EXPECT_FALSE(lib.find(name)->samplesMade()) << name << " was made, though nothing is heard";
  // Asked for, each is exactly the clip its recipe makes.
  EXPECT_EQ(lib.find("BallTap")->samples(), synthesizeGameSound("BallTap")->samples());
}

TEST(SoundCache, MadeClipsAreKeptAndAKeptClipIsReadBack) {
  TempDir dir;
  // Set before asking for any cache path, since gameSoundCacheFile gives an empty one while no
  // directory is set.
  setSoundCacheDir(dir.path.string());
  // A kept clip (here a made-up one of the right size) is what the clip plays.
  const fs::path coins = gameSoundCacheFile("CoinsAdd");
  ASSERT_FALSE(coins.empty());
  const ClipLibrary lib = newGameSoundLibrary();
  ClipPtr coinsClip = lib.find("CoinsAdd");
  // frames() and channels() are known without making the clip, so the planted file can be given
  // the right size before samples() is first called.
  const std::vector<float> planted(coinsClip->frames() * static_cast<size_t>(coinsClip->channels()), 0.25f);
  fs::create_directories(coins.parent_path());
  {
    // The inner scope closes the stream, so the whole file is on disk before samples() looks for
    // it.
    std::ofstream out(coins, std::ios::binary);
    out.write(reinterpret_cast<const char*>(planted.data()), static_cast<std::streamsize>(planted.size() * sizeof(float)));
  }
  EXPECT_EQ(coinsClip->samples(), planted);

  // A clip that is not kept yet is made and then kept, exactly as made.
  const fs::path tap = gameSoundCacheFile("BallTap");
  // Asking for the path must not create the file; only the samples() call below does.
  EXPECT_FALSE(fs::exists(tap));
  const std::vector<float> made = lib.find("BallTap")->samples();
  ASSERT_TRUE(fs::exists(tap));
  EXPECT_EQ(readFloats(tap), made);
  EXPECT_EQ(made, synthesizeGameSound("BallTap")->samples());
  // The directory setting outlives the test, while TempDir deletes the directory itself on return.
  setSoundCacheDir("");
}

TEST(SoundCache, ADamagedKeptClipIsMadeAfresh) {
  TempDir dir;
  setSoundCacheDir(dir.path.string());
  const fs::path click = gameSoundCacheFile("ButtonClick");
  fs::create_directories(click.parent_path());
  {
    std::ofstream out(click, std::ios::binary);
    // These 11 bytes are not even a whole number of floats, so the file can't match the clip's
    // size.
    out << "half a clip";
  }
  // Copied into a vector because the temporary library is gone at the end of this statement.
  const std::vector<float> got = newGameSoundLibrary().find("ButtonClick")->samples();
  EXPECT_EQ(got, synthesizeGameSound("ButtonClick")->samples());
  EXPECT_EQ(readFloats(click), got) << "and kept whole";
  setSoundCacheDir("");
}

TEST(SoundCache, TheKeyFollowsTheClip) {
  TempDir dir;
  setSoundCacheDir(dir.path.string());
  // A set folds equal names together, so two clips sharing a file would leave it smaller than the
  // sound list.
  std::set<std::string> files;
  for (const SoundInfo& info : gameSoundList()) files.insert(fs::path(gameSoundCacheFile(info.name)).filename().string());
  EXPECT_EQ(files.size(), gameSoundList().size()) << "one file per clip";
  EXPECT_EQ(gameSoundCacheFile("NoSuchSound"), "");
  setSoundCacheDir("");
  EXPECT_EQ(gameSoundCacheFile("BallTap"), "") << "nothing kept without a directory";
}
