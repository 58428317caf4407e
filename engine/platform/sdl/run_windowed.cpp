// The windowed (or offscreen) run: the SDL presenter around the shared session loop.
#include "engine/platform/sdl/browser.h"
#include "engine/platform/sdl/clipboard.h"
#include "engine/platform/sdl/deep_link_listener.h"
#include "engine/platform/sdl/sdl_presenter.h"
#include "engine/platform/services.h"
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
  PlatformServices services;
  if (!options.offscreen) {
    services.openUrl = [](const std::string& url, std::string* error) { return engine::platform::openUrl(url, error); };
    services.setClipboardText = [](const std::string& text) { return setClipboardText(text); };
    services.clipboardText = [] { return clipboardText(); };
    services.deepLinkBase = [] {
      DeepLinkListener* l = activeDeepLinkListener();
      return l ? l->baseUrl() : std::string();
    };
  }
  setPlatformServices(std::move(services));
  SdlPresenter presenter(std::move(s));
  int code = runSession(options, g, &presenter);
  setPlatformServices({});
  return code;
}

}  // namespace engine::platform
