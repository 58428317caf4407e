// Where the game's data files live: a content root the game can set, by default the
// environment's HV_CONTENT_DIR or else the source tree's content/ folder.
#pragma once

#include <string>
#include <string_view>

namespace engine {

const std::string& contentRoot();
void setContentRoot(std::string root);
// The root joined with a relative path ("clips/Tap.json").
std::string contentFile(std::string_view relative);

}  // namespace engine
