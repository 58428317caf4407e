/*
 * Plays the screen's entry, then asks the hub for the reload once kReloadDelay has passed.
 */
#include "screens/loading_canvas_script.h"

#include "screens/screen_hooks.h"

void LoadingCanvasScript::start() {
  BeginEntry(nullptr);
  invoke(kReloadDelay, [] { ScreenHooks::Get().DisplayLoadingScreen(); });
}
