// The game's entry on Android. SDL's Java activity starts a thread that calls SDL_main in the
// game's library; SDL_main.h renames this main to it and exports it.
#include "apps/game/game_definition.h"
#include "bridge/android_platform.h"
#include "online/cash_out.h"
#include "engine/core/log.h"
#include "engine/platform/android/android_shell.h"
#include "engine/platform/shell.h"

#include <SDL.h>
#include <SDL_main.h>

int main(int /*argc*/, char* /*argv*/[]) {
  using namespace engine::platform;
  ShellOptions options;
  std::string error;
  if (!prepareAndroidRun(options, error)) {
    engine::log::error("hoopvane: " + error);
    return 1;
  }
  // The wallet hand-off opens the wallet app's withdraw dialog.
  mithdraw::sLauncher = android_platform::LaunchWallet;
  GameDefinition game = hoopvane::makeGameDefinition(options);
  return runWindowed(options, game);
}
