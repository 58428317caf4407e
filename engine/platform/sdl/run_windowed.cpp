// The windowed (or offscreen) run: the SDL presenter around the shared session loop.
#include "engine/platform/sdl/sdl_presenter.h"
#include "engine/platform/shell.h"

namespace engine::platform {

int runWindowed(const ShellOptions& options, const GameDefinition& game) {
  SdlShellSettings s;
  s.title = game.title;
  s.offscreen = options.offscreen;
  s.scripted = options.scriptPath.has_value();
  s.screenshots = options.screenshots;
  // Offscreen runs are for machines: no speakers, no listener for a browser.
  s.audio = !options.offscreen;
  s.deepLinks = !options.offscreen;
  SdlPresenter presenter(std::move(s));
  return runSession(options, game, &presenter);
}

}  // namespace engine::platform
