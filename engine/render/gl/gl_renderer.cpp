#include "engine/render/gl/gl_renderer.h"

#include "engine/render/clip_space.h"
#include "engine/render/gl/effects_pass.h"
#include "engine/render/gl/gl_shared.h"
#include "engine/render/gl/mesh_pass.h"
#include "engine/render/gl/ui_pass.h"

#include "engine/render/gl/gl_api.h"

#include <chrono>
#include <cmath>

namespace engine::render {

// GPU timing: a pair of timestamps around the frame, a few frames in flight; a result is
// read once the driver has it, never waited for. (Timestamps rather than an elapsed-time
// query: llvmpipe answers the latter with a clock reading.)
class GpuTimer {
 public:
  ~GpuTimer() {
    if (available_) glapi::deleteQueries(2 * kSlots, ids_);
  }
  void init(bool es, bool wanted) {
    es_ = es;
    if (!wanted) return;
    available_ = glapi::timestampsAvailable(es);
    if (!available_) return;
    glapi::genQueries(2 * kSlots, ids_, es);
  }
  bool available() const { return available_; }
  void begin() {
    if (!available_) return;
    collect();
    if (pending_[slot_]) return;  // still busy: skip timing this frame
    stamp(ids_[2 * slot_]);
    running_ = true;
  }
  void end() {
    if (!running_) return;
    stamp(ids_[2 * slot_ + 1]);
    pending_[slot_] = true;
    slot_ = (slot_ + 1) % kSlots;
    running_ = false;
  }
  double lastMilliseconds() const { return last_; }

 private:
  void stamp(GLuint id) { glapi::stampTimestamp(id, es_); }
  uint64_t result(GLuint id) { return glapi::queryResult(id, es_); }
  void collect() {
    if (glapi::disjointHappened(es_)) {
      // Timings across a disjoint event are meaningless; drop them.
      for (bool& p : pending_) p = false;
      return;
    }
    for (int i = 0; i < kSlots; ++i) {
      if (!pending_[i]) continue;
      if (!glapi::queryResultAvailable(ids_[2 * i + 1], es_)) continue;
      uint64_t a = result(ids_[2 * i]), b = result(ids_[2 * i + 1]);
      if (b >= a) last_ = static_cast<double>(b - a) / 1e6;
      pending_[i] = false;
    }
  }
  static constexpr int kSlots = 4;
  GLuint ids_[2 * kSlots] = {};
  bool pending_[kSlots] = {};
  int slot_ = 0;
  bool es_ = true, available_ = false, running_ = false;
  double last_ = -1;
};

struct GlRenderer::Impl : UiViewDrawer {
  // A model view of the UI: its own depth inside its rect, no scene shadows.
  void drawUiView(const RenderFrame& frame, const View& v) override {
    ViewContext vc;
    vc.setUp(v, target.width, target.height);
    const int sx = static_cast<int>(std::lround(v.scissor.x * static_cast<float>(target.width)));
    const int sy = static_cast<int>(std::lround(v.scissor.y * static_cast<float>(target.height)));
    const int sw = static_cast<int>(std::lround(v.scissor.z * static_cast<float>(target.width)));
    const int sh = static_cast<int>(std::lround(v.scissor.w * static_cast<float>(target.height)));
    if (sw <= 0 || sh <= 0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(sx, sy, sw, sh);
    glViewport(vc.x, vc.y, vc.width, vc.height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glFrontFace(kFrontFacesClockwise ? GL_CW : GL_CCW);
    meshes.drawOpaque(frame, vc, false);
    meshes.drawTransparent(frame, vc, false);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, target.width, target.height);
  }

  RenderTarget target;
  GlShared shared;
  MeshPass meshes;
  EffectsPass effects;
  UiPass ui;
  GpuTimer timer;
  FrameStats stats;
  std::string version, device;
  RenderTarget lastTarget;
  // Frames in flight: the fences of the last three frames. A software rasterizer queues whole
  // frames of binned triangles while the CPU runs ahead (on two cores 100+ MiB of them); a frame
  // starts only once the one three back is done, which holds that memory down and costs no speed.
  GLsync inFlight[3] = {nullptr, nullptr, nullptr};
  bool rendered = false;
  uint64_t frames = 0;
  ViewContext views[8];
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() {
  if (!impl_) return;
  for (GLsync& f : impl_->inFlight)
    if (f) glDeleteSync(f);
  if (impl_->shared.instanceBuffer) glDeleteBuffers(1, &impl_->shared.instanceBuffer);
}

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) { return create(error, Options{}); }

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error, const Options& options) {
  const char* version = glapi::hasCurrentContext() ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
  if (!version) {
    error = "no current GL context";
    return nullptr;
  }
  bool es = glapi::isEs();
  int v = glapi::version();
  if ((es && v < 30) || (!es && v < 33)) {
    error = std::string("GL too old for the renderer (needs ES 3.0 or GL 3.3): ") + version;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->version = version;
  impl->shared.es = es;
  impl->shared.stats = &impl->stats;
  glGenBuffers(1, &impl->shared.instanceBuffer);
  if (!impl->meshes.init(impl->shared, options.shadowMapSize, error)) return nullptr;
  if (!impl->effects.init(impl->shared, error)) return nullptr;
  if (!impl->ui.init(impl->shared, error)) return nullptr;
  // Software rasterizers stamp the time when commands are queued, not when they finish, so
  // their "GPU time" would be a false figure: report none.
  const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  impl->device = device ? device : "";
  bool software = impl->device.find("llvmpipe") != std::string::npos ||
                  impl->device.find("softpipe") != std::string::npos || impl->device.find("swrast") != std::string::npos;
  impl->timer.init(es, options.gpuTimer && !software);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

const FrameStats& GlRenderer::stats() const { return impl_->stats; }
const std::string& GlRenderer::versionString() const { return impl_->version; }
const std::string& GlRenderer::deviceString() const { return impl_->device; }
bool GlRenderer::isEs() const { return impl_->shared.es; }
bool GlRenderer::hasGpuTimer() const { return impl_->timer.available(); }
GlyphAtlas& GlRenderer::glyphAtlas() { return impl_->ui.atlas(); }

void GlRenderer::render(const RenderFrame& frame, const RenderTarget& target) {
  auto started = std::chrono::steady_clock::now();
  Impl& m = *impl_;
  m.stats = FrameStats{};
  if (GLsync older = m.inFlight[0]; older) {
    glClientWaitSync(older, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
    glDeleteSync(older);
    m.inFlight[0] = nullptr;
  }
  m.timer.begin();

  // Fixed state for the whole frame: the meshes' clockwise winding faces the camera.
  glFrontFace(kFrontFacesClockwise ? GL_CW : GL_CCW);
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  m.meshes.prepare(frame);
  const size_t viewCount = std::min<size_t>(frame.views.size(), std::size(m.views));
  for (size_t i = 0; i < viewCount; ++i) m.views[i].setUp(frame.views[i], target.width, target.height);

  bool shadows = viewCount > 0 && m.meshes.renderShadows(frame, m.views[0]);

  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  if (viewCount == 0) {
    glViewport(0, 0, target.width, target.height);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < viewCount; ++i) {
    const View& v = frame.views[i];
    const ViewContext& vc = m.views[i];
    glViewport(vc.x, vc.y, vc.width, vc.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vc.x, vc.y, vc.width, vc.height);
    glDepthMask(GL_TRUE);
    if (v.clear == ClearMode::Color || v.clear == ClearMode::Backdrop) {
      glClearColor(v.clearColor.x, v.clearColor.y, v.clearColor.z, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (v.clear == ClearMode::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    m.meshes.drawOpaque(frame, vc, shadows);
    if (v.clear == ClearMode::Backdrop) m.meshes.drawBackdrop(frame.environment, vc);
    m.meshes.drawTransparent(frame, vc, shadows);
    m.effects.draw(frame, vc);
  }
  glViewport(0, 0, target.width, target.height);
  m.target = target;
  m.ui.draw(frame, target.width, target.height, &m);

  m.timer.end();
  if (m.inFlight[0]) glDeleteSync(m.inFlight[0]);
  m.inFlight[0] = m.inFlight[1];
  m.inFlight[1] = m.inFlight[2];
  m.inFlight[2] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  m.stats.gpuMilliseconds = m.timer.lastMilliseconds();
  m.lastTarget = target;
  m.rendered = true;
  GlProgram::releaseCompilerIfUsed();
  // Copies of freed meshes and textures are let go now and then, not every frame.
  if (++m.frames % 120 == 0) {
    m.shared.meshes.sweep();
    m.shared.textures.sweep();
  }
  m.stats.cpuMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

bool GlRenderer::capture(Picture& out, std::string* error) {
  Impl& m = *impl_;
  if (!m.rendered || m.lastTarget.width <= 0 || m.lastTarget.height <= 0) {
    if (error) *error = "no frame has been drawn yet";
    return false;
  }
  out.resize(m.lastTarget.width, m.lastTarget.height);
  glBindFramebuffer(GL_FRAMEBUFFER, m.lastTarget.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m.lastTarget.width, m.lastTarget.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "the GL could not read the frame back";
    return false;
  }
  out.flipRows();
  return true;
}

}  // namespace engine::render
