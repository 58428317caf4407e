// Reading the game's data files. Loaders read whole files through here and never open them
// themselves, so the shell decides where bytes come from: plain files by default, SDL's file
// layer in an SDL shell (which on Android reads the APK's assets by relative path).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// Reads a whole file; on failure gives nothing and sets `error` to one line with the reason.
using ContentReader = std::function<std::optional<std::string>(const std::string& path, std::string& error)>;

// Replaces the reader (null restores plain files). Set once at start, before loading.
void setContentReader(ContentReader reader);
// The whole file at `path` (as content paths give it: absolute, or relative for assets).
std::optional<std::string> readContentFile(const std::string& path, std::string& error);
// The plain-file reader, for readers that fall back to it.
std::optional<std::string> readPlainFile(const std::string& path, std::string& error);

}  // namespace engine
