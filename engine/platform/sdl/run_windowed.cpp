// The windowed (or offscreen) run: the SDL presenter around the shared session loop.
#include "engine/platform/sdl/browser.h"
#include "engine/platform/sdl/clipboard.h"
#include "engine/platform/sdl/deep_link_listener.h"
#include "engine/platform/sdl/sdl_content.h"
#include "engine/platform/sdl/sdl_presenter.h"
#include "engine/core/content_file.h"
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
#if defined(__ANDROID__)
  s.deepLinks = false;  // the sign-in's redirect comes back as an intent, not to a loopback port
#else
  s.deepLinks = !options.offscreen;
#endif
  // Services the platform has set already (Android's Java helpers) stay; SDL fills the rest.
  PlatformServices before = platformServices();
  PlatformServices services = before;
  if (!options.offscreen) {
    if (!services.openUrl)
      services.openUrl = [](const std::string& url, std::string* error) { return engine::platform::openUrl(url, error); };
    if (!services.setClipboardText) services.setClipboardText = [](const std::string& text) { return setClipboardText(text); };
    if (!services.clipboardText) services.clipboardText = [] { return clipboardText(); };
    if (!services.deepLinkBase)
      services.deepLinkBase = [] {
        DeepLinkListener* l = activeDeepLinkListener();
        return l ? l->baseUrl() : std::string();
      };
  }
  setPlatformServices(std::move(services));
  // Content comes through SDL's file layer: from the APK's assets on Android.
  useSdlForContent();
  SdlPresenter presenter(std::move(s));
  int code = runSession(options, g, &presenter);
  setContentReader(nullptr);
  setPlatformServices(std::move(before));
  return code;
}

}  // namespace engine::platform
