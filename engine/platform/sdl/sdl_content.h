// The game's data files through SDL's file layer. A relative path is read from the APK's
// assets on Android and from the working directory on the desktop; SDL needs no start-up for it.
#pragma once

#include <optional>
#include <string>

namespace engine::platform {

std::optional<std::string> readWithSdl(const std::string& path, std::string& error);
// Makes every content load go through SDL's file layer (engine::setContentReader).
void useSdlForContent();

}  // namespace engine::platform
