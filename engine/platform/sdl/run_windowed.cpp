// The windowed (or offscreen) run: the SDL presenter around the shared session loop.
#include "engine/platform/sdl/sdl_presenter.h"
#include "engine/platform/shell.h"
#include "engine/render/render_demo.h"

namespace engine::platform {

int runWindowed(const ShellOptions& options, const GameDefinition& game) {
  // A game that names no first scene gets the renderer's demo court, never an empty window.
  GameDefinition g = game;
  if (g.firstScene.empty()) {
    auto setUp = g.setUp;
    g.setUp = [setUp](World& w) {
      if (setUp) setUp(w);
      render::registerRenderDemoScene(w);
    };
    g.firstScene = render::kRenderDemoScene;
  }
  SdlShellSettings s;
  s.title = g.title;
  s.offscreen = options.offscreen;
  s.scripted = options.scriptPath.has_value();
  s.screenshots = options.screenshots;
  // Offscreen runs are for machines: no speakers, no listener for a browser.
  s.audio = !options.offscreen;
  s.deepLinks = !options.offscreen;
  SdlPresenter presenter(std::move(s));
  return runSession(options, g, &presenter);
}

}  // namespace engine::platform
