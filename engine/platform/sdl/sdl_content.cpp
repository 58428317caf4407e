/*
 * Reads whole files through SDL and can install that reader as the content source.
 */
#include "engine/platform/sdl/sdl_content.h"

#include "engine/core/content_file.h"

#include <SDL.h>

namespace engine::platform {

std::optional<std::string> readWithSdl(const std::string& path, std::string& error) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    error = std::string("cannot be opened: ") + SDL_GetError();
    return std::nullopt;
  }
  std::string bytes;
  Sint64 size = SDL_RWsize(file);
  // SDL reports a negative size when it cannot tell; reading then simply runs to the end.
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char chunk[64 * 1024];
  while (true) {
    size_t got = SDL_RWread(file, chunk, 1, sizeof chunk);
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  SDL_RWclose(file);
  // A zero read means either end or error, so a known size exposes a short read.
  if (size > 0 && bytes.size() != static_cast<size_t>(size)) {
    error = "cannot be read whole: " + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes";
    return std::nullopt;
  }
  return bytes;
}

void useSdlForContent() { setContentReader(readWithSdl); }

}  // namespace engine::platform
