/*
 * Connects SDL's window, events and swap chain to one world. open() starts SDL, makes the window,
 * context and renderer, then installs draw() as the world's render hook. In each frame the session
 * calls pump() for events and pausing, the world calls draw() through the hook, and present()
 * saves due screenshots before it swaps. drawW_ and drawH_ hold the pixel size that drawing, input
 * and cameras share, and drewThisFrame_ carries the news of a drawn frame from draw() to
 * present(). close() undoes open() while the world still exists.
 */
#include "engine/platform/sdl/sdl_presenter.h"

#include "engine/audio/audio_service.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/clip_space.h"
#include "engine/scene3d/screen.h"

#ifdef HV_HAVE_SDL_AUDIO
#include "engine/audio/sdl_mixer.h"
#endif

#include <SDL.h>

#include <cstdlib>

namespace engine::platform {

SdlPresenter::SdlPresenter(SdlShellSettings settings) : settings_(std::move(settings)) {
  // Only the first character counts: a value starting with 0 leaves the setting as it was, so it
  // cannot switch the display off.
  if (const char* s = std::getenv("HV_SHOW_STATS"); s && *s && *s != '0') settings_.showStats = true;
  // Text that is no number gives 0, which asks for a free port.
  if (const char* p = std::getenv("HV_DEEP_LINK_PORT"); p && *p) settings_.deepLinkPort = std::atoi(p);
  // done_ runs parallel to settings_.screenshots by index, so the list must keep its size from
  // here on.
  done_.assign(settings_.screenshots.size(), false);
}

SdlPresenter::~SdlPresenter() {
  // close() normally ran; this covers an early return between open and close.
  listener_.stop();
  // The audio side holds a raw pointer to the mixer, so it is cleared before the mixer is freed.
  if (mixer_) audio::setMixer(nullptr);
  mixer_.reset();
  // The renderer goes while its context still exists, then the context, its window and last SDL
  // itself.
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Tries an ES 3.0 context first and desktop core 3.3 second. SDL picks the pixel format when it
// creates the window, so each attempt sets its attributes first and builds a new window. On
// success the context is current; on failure window_ is null and `error` has the last attempt's
// reason.
bool SdlPresenter::createWindow(std::string& error) {
  struct Attempt {
    int profile, major, minor;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
  std::string last;
  for (const Attempt& a : attempts) {
    // Starts from SDL's defaults, so nothing of a failed attempt leaks into the next.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.offscreen) flags |= SDL_WINDOW_HIDDEN;
    // Here drawW_ and drawH_ serve as the size in window points. On a display scaled by two, 540 x
    // 960 points become 1080 x 1920 pixels, which updateSizes() stores afterwards.
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, drawW_, drawH_,
                               flags);
    if (!window_) {
      last = SDL_GetError();
      continue;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(window_);
    if (ctx && SDL_GL_MakeCurrent(window_, ctx) == 0) {
      context_ = ctx;
      return true;
    }
    // Read before the clean-up calls below, which could replace SDL's error text.
    last = SDL_GetError();
    if (ctx) SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  error = "no window with an OpenGL ES 3 or GL 3.3 context: " + last;
  return false;
}

// A false return may leave SDL, the window or the context in place. runSession() does not call
// close() then, so the destructor releases them. Missing vsync, sound or deep links only log a
// warning.
bool SdlPresenter::open(World& world, std::string& error) {
  // SDL reads this variable when its video part starts, so it has to be set before
  // SDL_InitSubSystem.
  if (settings_.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window (") + SDL_GetError() +
            "); without a display run with --offscreen or --headless";
    return false;
  }
  sdlStarted_ = true;
  // The script or the command line chose the size; the session put it in the input.
  drawW_ = world.input().screenWidth();
  drawH_ = world.input().screenHeight();
  if (!createWindow(error)) return false;
  if (SDL_GL_SetSwapInterval(settings_.vsync && !settings_.offscreen ? 1 : 0) != 0 && settings_.vsync)
    log::warningf("no vsync: {}", SDL_GetError());

  renderer_ = render::GlRenderer::create(error);
  if (!renderer_) return false;
  log::infof("renderer: {}", renderer_->versionString());
  updateSizes(world);
  // The hook captures this presenter and the world by reference, so close() must remove it before
  // either goes.
  world.setRenderHook([this, &world] { draw(world); });

  if (settings_.audio) {
#ifdef HV_HAVE_SDL_AUDIO
    std::string why;
    auto m = audio::SdlMixer::open({}, why);
    if (m) {
      // The audio side gets only the pointer; mixer_ keeps the ownership.
      audio::setMixer(m.get());
      mixer_ = std::move(m);
      // This run is heard: make the game's clips in the background, the menu music first.
      audio::prewarmGameSounds();
    } else {
      log::warningf("no sound: {}", why);
    }
#endif
  }
  if (settings_.deepLinks) {
    std::string why;
    if (listener_.start(settings_.deepLinkPort, why)) setActiveDeepLinkListener(&listener_);
    else log::warning(why);
  }
  // The first present() measures its frame time from here.
  lastTicks_ = SDL_GetPerformanceCounter();
  return true;
}

void SdlPresenter::updateSizes(World& world) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw <= 0 || dh <= 0) return;  // minimised: keep the last size
  drawW_ = dw;
  drawH_ = dh;
  input_.setSizes(ww, wh, dw, dh);
  // Both the input (UI layout, pointer) and the cameras' screen follow the drawable.
  world.input().setScreenSize(dw, dh);
  screen::setSize(dw, dh);
}

// Joins the two reasons for being in the background and acts only when the joint answer changes.
// Losing focus and then being minimised pauses once; after a restore the game stays paused until
// focus is back too. Callers pass the current value for the flag they do not change.
void SdlPresenter::setBackground(World& world, bool lostFocus, bool minimised) {
  lostFocus_ = lostFocus;
  minimised_ = minimised;
  bool background = (lostFocus_ || minimised_) && !settings_.scripted;
  if (background == backgrounded_) return;
  backgrounded_ = background;
  if (background) {
    // The release of a held key or finger may never reach this window, so everything held is
    // dropped on the way out.
    world.input().reset();
    input_.reset();
  }
  world.applicationPause(background);
}

void SdlPresenter::handleWindowEvent(World& world, const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: updateSizes(world); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The game hears of the lost focus before the pause; on return the order is mirrored, with
      // the pause lifted first.
      world.applicationFocus(false);
      setBackground(world, true, minimised_);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      setBackground(world, false, minimised_);
      world.applicationFocus(true);
      break;
    case SDL_WINDOWEVENT_MINIMIZED: setBackground(world, lostFocus_, true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      setBackground(world, lostFocus_, false);
      // Sizes reported as zero while minimised were skipped, so the size is read again.
      updateSizes(world);
      break;
    default: break;
  }
}

// Returns false once a quit event was seen, but still empties the queue first. The wait at the end
// passes no event buffer, so SDL leaves the event queued for the next call. Its limit of 100 ms
// keeps the deep link listener polled about ten times a second during a pause.
bool SdlPresenter::pump(World& world) {
  listener_.poll();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: open = false; break;
      case SDL_WINDOWEVENT:
        if (window_ && e.window.windowID == SDL_GetWindowID(window_)) handleWindowEvent(world, e);
        break;
      case SDL_APP_WILLENTERBACKGROUND: setBackground(world, lostFocus_, true); break;
      case SDL_APP_DIDENTERFOREGROUND: setBackground(world, lostFocus_, false); break;
      default:
        // The UI sees only what the input mapper did not take, so no event is used twice.
        if (!input_.feed(e, world.input())) SdlInputMapper::feedUi(e);
        break;
    }
  }
  // The speakers follow the app: quiet in the background, back on return.
  if (world.paused() != audioPaused_) {
    audioPaused_ = world.paused();
    audio::mixer().setPaused(audioPaused_);
  }
  // Nothing steps in the background: wait for the next event instead of spinning.
  if (open && world.paused() && !settings_.offscreen) SDL_WaitEventTimeout(nullptr, 100);
  return open;
}

// Runs inside the world's step. The fallback and the figures are added to frame_ after the build,
// so they are drawn with the scene and appear in screenshots.
void SdlPresenter::draw(World& world) {
  builder_.build(world, drawW_, drawH_, frame_);
  if (frame_.views.empty() && frame_.canvases.empty()) addFallback();
  if (settings_.showStats) addStats();
  renderer_->render(frame_, {0, drawW_, drawH_});
  drewThisFrame_ = true;
}

void SdlPresenter::addFallback() {
  // A scene with nothing to show still says what it is, rather than a black window.
  render::View v;
  v.clearColor = {0.09f, 0.11f, 0.18f, 1};
  frame_.views.push_back(v);
  frame_.addCanvas(render::glScreenPixels(static_cast<float>(drawW_), static_cast<float>(drawH_)));
  render::UiText& t = frame_.addText();
  t.text = "Hoopvane\n<size=60%>no scene to show</size>";
  t.origin = {0, 0};
  t.axisX = {static_cast<float>(drawW_), 0};
  t.axisY = {0, static_cast<float>(drawH_)};
  // The text takes 8% of the shorter side: 43.2 pixels for a 540 x 960 drawable.
  t.settings.fontSize = static_cast<float>(std::min(drawW_, drawH_)) * 0.08f;
  t.settings.alignH = render::TextAlignH::Center;
  t.settings.alignV = render::TextAlignV::Middle;
  t.settings.color = {0.95f, 0.6f, 0.25f, 1};
}

void SdlPresenter::addStats() {
  // render() has not run yet for this frame, so these figures come from before it.
  const render::FrameStats& st = renderer_->stats();
  auto r = fmt::format_to_n(statsText_, sizeof statsText_ - 1, "{:.0f} fps  {} draws  {}k tris  cpu {:.1f} ms  gpu {:.1f} ms",
                            fps_, st.drawCalls, st.triangles / 1000, st.cpuMilliseconds, st.gpuMilliseconds);
  // format_to_n reports the full length even when it cut the text, so the length is capped at the
  // 159 characters that fit.
  statsLength_ = std::min(r.size, sizeof statsText_ - 1);
  frame_.addCanvas(render::glScreenPixels(static_cast<float>(drawW_), static_cast<float>(drawH_)), 32767);
  // At a height of 960, h is 21.12 and the bar covers about y 930.4 to 960. At 540 the share would
  // be 11.88, so the minimum of 18 applies.
  float h = std::max(18.0f, static_cast<float>(drawH_) * 0.022f);
  render::UiQuad& q = frame_.addQuad();
  q.origin = {0, static_cast<float>(drawH_) - h * 1.4f};
  q.axisX = {static_cast<float>(drawW_), 0};
  q.axisY = {0, h * 1.4f};
  q.color = {0, 0, 0, 0.55f};
  render::UiText& t = frame_.addText();
  t.text = std::string_view(statsText_, statsLength_);
  t.origin = q.origin + Vec2(h * 0.3f, 0);
  t.axisX = {static_cast<float>(drawW_), 0};
  t.axisY = q.axisY;
  t.settings.fontSize = h * 0.8f;
  t.settings.alignV = render::TextAlignV::Middle;
  t.settings.wrap = false;
  t.settings.richText = false;
}

bool SdlPresenter::capture(const std::string& path, std::string* error) {
  if (!renderer_ || !renderer_->capture(capture_, error)) return false;
  return capture_.writePng(path, error);
}

void SdlPresenter::present(World&, double runSeconds) {
  lastRunSeconds_ = runSeconds;
  if (drewThisFrame_ && !firstFrameLogged_) {
    firstFrameLogged_ = true;
    log::infof("first frame drawn ({} x {} pixels)", drawW_, drawH_);
  }
  // Reads the picture before the swap, because the back buffer's content is undefined afterwards.
  // Without a new drawing, due shots wait for a later frame; several due at once all come from the
  // same one.
  if (drewThisFrame_) {
    for (size_t i = 0; i < settings_.screenshots.size(); ++i) {
      // The small tolerance absorbs rounding in summed frame times: a shot at 0.5 is due at
      // 0.4999999999.
      if (done_[i] || settings_.screenshots[i].atSeconds > runSeconds + 1e-9) continue;
      // Set before the attempt, so a failed shot is not retried every frame or reported again by
      // close().
      done_[i] = true;
      std::string error;
      if (capture(settings_.screenshots[i].path, &error)) {
        taken_.push_back(settings_.screenshots[i].path);
        log::infof("screenshot {} at {:.2f} s", settings_.screenshots[i].path, runSeconds);
      } else {
        log::errorf("screenshot {} failed: {}", settings_.screenshots[i].path, error);
      }
    }
  }
  drewThisFrame_ = false;
  SDL_GL_SwapWindow(window_);
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastTicks_ = now;
  // The first rate is taken as it is, later ones are smoothed: from 60, a frame of 0.02 s gives 54
  // + 5 = 59.
  if (dt > 0) fps_ = fps_ == 0 ? 1.0 / dt : fps_ * 0.9 + 0.1 / dt;
}

void SdlPresenter::close(World& world) {
  for (size_t i = 0; i < settings_.screenshots.size(); ++i)
    if (!done_[i])
      log::warningf("screenshot {} at {:.2f} s not taken: the run ended at {:.2f} s", settings_.screenshots[i].path,
                    settings_.screenshots[i].atSeconds, lastRunSeconds_);
  // Removed first, so the world cannot call draw() once the renderer is gone.
  world.setRenderHook(nullptr);
  // Another listener may have become the active one; only our own is cleared.
  if (activeDeepLinkListener() == &listener_) setActiveDeepLinkListener(nullptr);
  listener_.stop();
  if (mixer_) {
    audio::setMixer(nullptr);
    mixer_.reset();
  }
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  // Handles are nulled as they are released, so the destructor does not release them twice.
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlStarted_ = false;
}

}  // namespace engine::platform
