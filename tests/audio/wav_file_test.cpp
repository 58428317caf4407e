/*
 * Checks that a clip written as WAV reads back the same within rounding, and that failed reads and
 * writes return a null clip or false with a reason in the error string. Each test works in its own
 * temporary directory and removes it as its last step.
 */
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine::audio {
namespace {

// The test's name keeps tests of one run apart, and create_directories accepts a directory that is
// already there.
std::filesystem::path tempDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("hv_audio_wav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(WavFile, StereoClipRoundTrips) {
  auto dir = tempDir();
  std::vector<float> s;
  for (int i = 0; i < 1000; ++i) {
    s.push_back(std::sin(i * 0.05f) * 0.8f);
    s.push_back(-0.25f);
  }
  AudioClip clip("Tone", 2, s);
  std::string error;
  std::string path = (dir / "tone.wav").string();
  ASSERT_TRUE(writeWav(clip, path, error)) << error;
  // A 44-byte header, then 1000 frames of two 2-byte samples: 4044 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 1000u * 4u);
  ClipPtr back = readWav(path, "Back", error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->sampleRate(), 44100);
  ASSERT_EQ(back->frames(), 1000u);
  // 16-bit storage rounds each sample, so the tolerance is about two steps of 1/32768.
  for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(back->samples()[i], s[i], 1.0f / 16000) << i;
  std::filesystem::remove_all(dir);
}

TEST(WavFile, BadFilesGiveAReasonNamingTheFile) {
  auto dir = tempDir();
  std::string error;
  EXPECT_EQ(readWav((dir / "missing.wav").string(), "x", error), nullptr);
  EXPECT_NE(error.find("missing.wav"), std::string::npos);

  std::string junk = (dir / "junk.wav").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readWav opens it.
  std::ofstream(junk) << "this is not audio at all";
  EXPECT_EQ(readWav(junk, "x", error), nullptr);
  EXPECT_NE(error.find("not a WAV"), std::string::npos);

  // A header that promises more data than the file holds.
  AudioClip clip("c", 1, std::vector<float>(100, 0.1f));
  std::string cut = (dir / "cut.wav").string();
  ASSERT_TRUE(writeWav(clip, cut, error));
  // The whole file is 44 + 200 = 244 bytes. Cut to 60 it keeps the header and 16 bytes of data,
  // while the header still promises 200.
  std::filesystem::resize_file(cut, 60);
  EXPECT_EQ(readWav(cut, "x", error), nullptr);
  EXPECT_NE(error.find("past the end"), std::string::npos);

  EXPECT_FALSE(writeWav(clip, (dir / "no/such/dir/x.wav").string(), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::audio
