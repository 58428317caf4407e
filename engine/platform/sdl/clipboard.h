// The system clipboard (referral codes, wallet keys): plain UTF-8 text through SDL.
#pragma once

#include <string>

namespace engine::platform {

// False when there is no video subsystem to hold it.
bool setClipboardText(const std::string& text);
// Empty when the clipboard holds no text.
std::string clipboardText();

}  // namespace engine::platform
