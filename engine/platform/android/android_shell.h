// What the game needs from Android before the SDL shell runs: log lines in logcat, content
// read from the APK's assets (the "content" folder, by relative path) and the preference
// store in the app's internal storage.
#pragma once

#include "engine/platform/shell.h"

#include <string>

namespace engine::platform {

// The app's internal storage folder (SDL_AndroidGetInternalStoragePath); empty when Android
// gives none.
std::string androidDataDir();

// Options for a run on Android: no command line there, so everything comes from the platform.
// False with a reason when the storage folder cannot be had.
bool prepareAndroidRun(ShellOptions& options, std::string& error);

}  // namespace engine::platform
