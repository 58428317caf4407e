#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace engine::audio {
namespace {

ClipPtr clipNamed(const std::string& name, size_t frames = 441) {
  return std::make_shared<const AudioClip>(name, 1, std::vector<float>(frames, 0.1f));
}

bool logHas(const std::string& needle) {
  auto lines = log::recent();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

TEST(AudioClip, LengthFollowsFramesChannelsAndRate) {
  AudioClip stereo("S", 2, std::vector<float>(44100 * 2, 0.0f));
  EXPECT_EQ(stereo.frames(), 44100u);
  EXPECT_DOUBLE_EQ(stereo.length(), 1.0);
  AudioClip slow("M", 1, std::vector<float>(22050, 0.0f), 22050);
  EXPECT_DOUBLE_EQ(slow.length(), 1.0);
  EXPECT_NE(stereo.id(), slow.id());
}

TEST(AudioClip, RejectsImpossibleLayouts) {
  EXPECT_THROW(AudioClip("x", 3, std::vector<float>(9)), std::invalid_argument);
  EXPECT_THROW(AudioClip("x", 0, std::vector<float>(9)), std::invalid_argument);
  EXPECT_THROW(AudioClip("x", 2, std::vector<float>(3)), std::invalid_argument);
  EXPECT_THROW(AudioClip("x", 1, std::vector<float>(3), 0), std::invalid_argument);
}

TEST(AudioClip, Int16ConversionClampsAndRoundTrips) {
  AudioClip c("c", 1, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f});
  std::vector<int16_t> pcm = c.toInt16();
  EXPECT_EQ(pcm, (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767}));
  ClipPtr back = AudioClip::fromInt16("back", 1, pcm.data(), pcm.size());
  ASSERT_EQ(back->frames(), 7u);
  EXPECT_NEAR(back->samples()[1], 0.5f, 1e-4f);
  EXPECT_NEAR(back->samples()[4], -1.0f, 1e-4f);
}

TEST(ClipLibrary, FindsByExactNameAndReplacesSameName) {
  ClipLibrary lib;
  lib.add(clipNamed("BallTap"));
  lib.add(clipNamed("ButtonClick"));
  ClipPtr newer = clipNamed("BallTap", 882);
  lib.add(newer);
  EXPECT_EQ(lib.size(), 2u);
  EXPECT_EQ(lib.find("BallTap"), newer);
  EXPECT_EQ(lib.find("balltap"), nullptr);
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"BallTap", "ButtonClick"}));
}

TEST(ClipLibrary, UnknownNameIsAnErrorNamingItAndTheKnownClips) {
  log::setEchoToStderr(false);
  log::clearRecent();
  ClipLibrary lib;
  lib.add(clipNamed("BasketPerfect"));
  EXPECT_EQ(lib.find("BasketPerfekt"), nullptr);
  EXPECT_FALSE(logHas("BasketPerfekt")) << "find is the silent lookup";
  EXPECT_EQ(lib.get("BasketPerfekt"), nullptr);
  EXPECT_TRUE(logHas("no clip named 'BasketPerfekt'"));
  EXPECT_TRUE(logHas("known: BasketPerfect"));
  EXPECT_NE(lib.get("BasketPerfect"), nullptr);
  log::setEchoToStderr(true);
}

}  // namespace
}  // namespace engine::audio
