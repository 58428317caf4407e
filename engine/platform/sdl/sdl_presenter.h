// The SDL2 shell's presenter: a resizable window (or SDL's offscreen driver) with a GL
// context and vsync, the GL renderer drawing the world at its render stage, window and
// input events to the engine, app pause on focus loss or minimise, the audio device,
// deep links from a loopback listener, and screenshots at given run seconds.
#pragma once

#include "engine/platform/sdl/deep_link_listener.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/shell.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/world_frame.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine::audio {
class Mixer;
}

namespace engine::platform {

struct SdlShellSettings {
  std::string title = "Hoopvane";
  bool offscreen = false;  // SDL's offscreen video driver: real frames, no display
  // A script drives the run: window focus does not pause it (the script says when).
  bool scripted = false;
  std::vector<Screenshot> screenshots;
  bool vsync = true;
  bool audio = true;
  bool deepLinks = true;
  int deepLinkPort = 0;  // 0: a free port; $HV_DEEP_LINK_PORT overrides
  bool showStats = false;  // frame figures in a corner; $HV_SHOW_STATS=1 switches it on
};

class SdlPresenter final : public Presenter {
 public:
  explicit SdlPresenter(SdlShellSettings settings);
  ~SdlPresenter() override;

  bool open(World& world, std::string& error) override;
  bool pump(World& world) override;
  void present(World& world, double runSeconds) override;
  void close(World& world) override;

  SDL_Window* window() const { return window_; }
  render::GlRenderer* renderer() const { return renderer_.get(); }
  const render::RenderFrame& lastFrame() const { return frame_; }
  DeepLinkListener& deepLinks() { return listener_; }
  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  // Reads the frame last drawn and writes it as PNG.
  bool capture(const std::string& path, std::string* error = nullptr);
  // Screenshots taken so far (paths).
  const std::vector<std::string>& screenshotsTaken() const { return taken_; }

 private:
  bool createWindow(std::string& error);
  void updateSizes(World& world);
  void handleWindowEvent(World& world, const SDL_Event& e);
  void setBackground(World& world, bool lostFocus, bool minimised);
  void draw(World& world);
  void addFallback();
  void addStats();

  SdlShellSettings settings_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<render::GlRenderer> renderer_;
  std::unique_ptr<audio::Mixer> mixer_;
  render::WorldFrameBuilder builder_;
  render::RenderFrame frame_;
  render::Picture capture_;
  SdlInputMapper input_;
  DeepLinkListener listener_;
  std::vector<std::string> taken_;
  std::vector<bool> done_;
  int drawW_ = 0, drawH_ = 0;
  bool lostFocus_ = false, minimised_ = false, backgrounded_ = false;
  bool audioPaused_ = false;
  bool sdlStarted_ = false;
  bool drewThisFrame_ = false;
  bool firstFrameLogged_ = false;
  double lastRunSeconds_ = 0;
  // Frame figures for the corner display.
  char statsText_[160] = {};
  size_t statsLength_ = 0;
  double fps_ = 0;
  uint64_t lastTicks_ = 0;
};

}  // namespace engine::platform
