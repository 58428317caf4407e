#include "engine/platform/android/android_shell.h"

#include "engine/core/log.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/native_messages.h"
#include "engine/scene3d/content_path.h"

#include <SDL.h>
#include <SDL_system.h>
#include <android/log.h>

namespace engine::platform {
namespace {

constexpr const char* kLogTag = "Hoopvane";

void toLogcat(log::Level level, std::string_view line) {
  int priority = level == log::Level::Error ? ANDROID_LOG_ERROR
                 : level == log::Level::Warning ? ANDROID_LOG_WARN
                                                : ANDROID_LOG_INFO;
  __android_log_print(priority, kLogTag, "%.*s", static_cast<int>(line.size()), line.data());
}

}  // namespace

std::string androidDataDir() {
  const char* dir = SDL_AndroidGetInternalStoragePath();
  return dir ? std::string(dir) : std::string();
}

bool prepareAndroidRun(ShellOptions& options, std::string& error) {
  log::setSink(&toLogcat);
  log::setEchoToStderr(false);  // stderr goes nowhere on Android
  // The APK carries content/ as assets; SDL's file layer reads them by relative path.
  setContentRoot("content");
  // The activity hands deep links (the payment sign-in's redirect) over as a message.
  addNativeReceiver("DeepLink", [](const std::string& method, const std::string& text) {
    if (method != "Open") return false;
    deliverDeepLink(text);
    return true;
  });
  options.headless = false;
  options.offscreen = false;
  options.dataDir = androidDataDir();
  if (options.dataDir.empty()) {
    error = std::string("no internal storage folder: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace engine::platform
