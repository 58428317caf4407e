/*
 * Opens an EGL display, makes a GL context on it without any surface and leaves it current on the
 * calling thread. The attempts run in a fixed order, narrowed by the requested Api, and the first
 * context that can be created decides whether the object reports ES or desktop GL. The object owns
 * that context but not the display. A failed creation returns null with the reason in error.
 */
#include "engine/render/gl/offscreen_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace engine::render {

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& error, Api api) {
  std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
  EGLDisplay display = EGL_NO_DISPLAY;
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = "no EGL display (is Mesa installed? libegl-mesa0, libgl1-mesa-dri)";
    return nullptr;
  }
  ctx->display_ = display;
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context")) {
    error = "EGL has no surfaceless contexts";
    return nullptr;
  }

  struct Attempt {
    EGLenum api;
    EGLint renderable;
    EGLint major, minor;
    bool core;
    bool es;
  };
  Attempt attempts[2] = {{EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, 3, 0, false, true},
                         {EGL_OPENGL_API, EGL_OPENGL_BIT, 3, 3, true, false}};
  for (const Attempt& a : attempts) {
    if (api == Api::Es3 && !a.es) continue;
    if (api == Api::DesktopCore && a.es) continue;
    if (!eglBindAPI(a.api)) continue;
    EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, a.renderable, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    // Without a core profile the third key is EGL_NONE, which ends the list there, so the profile
    // bit after it is not read: the ES attempt asks for version 3.0 and nothing more.
    EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, a.major, EGL_CONTEXT_MINOR_VERSION, a.minor,
                               a.core ? EGL_CONTEXT_OPENGL_PROFILE_MASK : EGL_NONE,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext c = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (c == EGL_NO_CONTEXT) continue;
    // Both fields must be set before makeCurrent, which reads them. If it fails, destroying ctx
    // also destroys this context, and the next attempt is not tried.
    ctx->context_ = c;
    ctx->es_ = a.es;
    if (!ctx->makeCurrent()) {
      error = "cannot make the EGL context current";
      return nullptr;
    }
    return ctx;
  }
  error = "EGL offers neither an OpenGL ES 3 nor a desktop GL 3.3 core context";
  return nullptr;
}

bool OffscreenContext::makeCurrent() {
  // The bound API is state of the thread, so it is set again each time to match this context.
  if (!eglBindAPI(es_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return false;
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)) == EGL_TRUE;
}

OffscreenContext::~OffscreenContext() {
  auto display = static_cast<EGLDisplay>(display_);
  // Null when create gave up before it had a context.
  if (context_) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
  }
  // The display stays initialised: other contexts of the process may share it.
}

}  // namespace engine::render
