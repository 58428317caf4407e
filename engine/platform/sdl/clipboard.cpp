/*
 * Moves text to and from SDL's clipboard, which needs the video subsystem running.
 */
#include "engine/platform/sdl/clipboard.h"

#include <SDL.h>

namespace engine::platform {

bool setClipboardText(const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string clipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
  char* t = SDL_GetClipboardText();
  std::string out = t ? t : "";
  // SDL allocated this text, so SDL_free must release it after copying.
  SDL_free(t);
  return out;
}

}  // namespace engine::platform
