// 16-bit PCM WAV files: to listen to the synthesised clips outside the game, and to read
// such files back.
#pragma once

#include "engine/audio/audio_clip.h"

#include <string>

namespace engine::audio {

// On failure returns false with one line naming the file and the reason.
bool writeWav(const AudioClip& clip, const std::string& path, std::string& error);
// Reads a mono or stereo 16-bit PCM file; null with a reason on anything else.
ClipPtr readWav(const std::string& path, std::string name, std::string& error);

}  // namespace engine::audio
