/*
 * Answers questions about the current GL context and wraps GPU timestamp queries, with one
 * implementation for Android and one built on epoxy. The es argument picks the extension entry
 * points over the desktop ones; Android ignores it, being ES throughout. Callers check
 * timestampsAvailable first, then generate queries, stamp them, poll queryResultAvailable and read
 * queryResult. disjointHappened tells whether the timings taken meanwhile can be used.
 */
#include "engine/render/gl/gl_api.h"

#if defined(__ANDROID__)
#include <EGL/egl.h>

#include <cstdio>
#include <cstring>
#else
#include <epoxy/egl.h>
#if __has_include(<epoxy/glx.h>)
#include <epoxy/glx.h>
// Set only where the GLX header exists, so that hasCurrentContext still builds without it.
#define HV_HAVE_GLX 1
#endif
#endif

namespace engine::render::glapi {

#if defined(__ANDROID__)

namespace {

struct TimerExt {
  bool loaded = false;
  PFNGLQUERYCOUNTEREXTPROC queryCounter = nullptr;
  PFNGLGETQUERYOBJECTUI64VEXTPROC getUi64 = nullptr;
};

TimerExt& timerExt() {
  static TimerExt ext;
  if (!ext.loaded) {
    // Marked before the lookups, so they run once even if they fail; a missing function stays
    // null.
    ext.loaded = true;
    ext.queryCounter = reinterpret_cast<PFNGLQUERYCOUNTEREXTPROC>(eglGetProcAddress("glQueryCounterEXT"));
    ext.getUi64 = reinterpret_cast<PFNGLGETQUERYOBJECTUI64VEXTPROC>(eglGetProcAddress("glGetQueryObjectui64vEXT"));
  }
  return ext;
}

}  // namespace

bool hasCurrentContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

bool isEs() { return true; }

int version() {
  const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  // "OpenGL ES 3.2" gives 32; a missing or differently worded string gives 0.
  if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

bool hasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (ext && std::strcmp(ext, name) == 0) return true;
  }
  return false;
}

bool timestampsAvailable(bool) {
  // The extension is checked as well as the pointers, because eglGetProcAddress may return
  // non-null for functions the driver does not support.
  return hasExtension("GL_EXT_disjoint_timer_query") && timerExt().queryCounter && timerExt().getUi64;
}

void genQueries(int count, GLuint* ids, bool) { glGenQueries(count, ids); }
void deleteQueries(int count, const GLuint* ids) { glDeleteQueries(count, ids); }
// Calls through the pointer unchecked, so timestampsAvailable must have returned true.
void stampTimestamp(GLuint id, bool) { timerExt().queryCounter(id, GL_TIMESTAMP_EXT); }

bool queryResultAvailable(GLuint id, bool) {
  GLuint ready = 0;
  glGetQueryObjectuiv(id, GL_QUERY_RESULT_AVAILABLE, &ready);
  return ready != 0;
}

// Nanoseconds need 64 bits: 32 would wrap after about 4.3 seconds. Reading before the result is
// available makes the caller wait for the GPU.
uint64_t queryResult(GLuint id, bool) {
  GLuint64 v = 0;
  timerExt().getUi64(id, GL_QUERY_RESULT, &v);
  return v;
}

bool disjointHappened(bool) {
  GLint disjoint = 0;
  // Reading this flag also resets it, so one read covers everything since the previous one.
  glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
  return disjoint != 0;
}

#else

// epoxy aborts the process on a GL call without a current context, so ask EGL and GLX first.
bool hasCurrentContext() {
  if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) return true;
#ifdef HV_HAVE_GLX
  if (glXGetCurrentContext() != nullptr) return true;
#endif
  return false;
}

bool isEs() { return !epoxy_is_desktop_gl(); }
int version() { return epoxy_gl_version(); }
bool hasExtension(const char* name) { return epoxy_has_gl_extension(name); }

// Timestamp queries are core in desktop GL from 3.3, which epoxy reports as 33; ES needs the
// extension.
bool timestampsAvailable(bool es) { return es ? epoxy_has_gl_extension("GL_EXT_disjoint_timer_query") : epoxy_gl_version() >= 33; }

void genQueries(int count, GLuint* ids, bool es) {
  if (es) glGenQueriesEXT(count, ids);
  else glGenQueries(count, ids);
}

void deleteQueries(int count, const GLuint* ids) { glDeleteQueries(count, ids); }

void stampTimestamp(GLuint id, bool es) {
  if (es) glQueryCounterEXT(id, GL_TIMESTAMP_EXT);
  else glQueryCounter(id, GL_TIMESTAMP);
}

bool queryResultAvailable(GLuint id, bool es) {
  GLuint ready = 0;
  if (es) glGetQueryObjectuivEXT(id, GL_QUERY_RESULT_AVAILABLE_EXT, &ready);
  else glGetQueryObjectuiv(id, GL_QUERY_RESULT_AVAILABLE, &ready);
  return ready != 0;
}

uint64_t queryResult(GLuint id, bool es) {
  GLuint64 v = 0;
  if (es) glGetQueryObjectui64vEXT(id, GL_QUERY_RESULT_EXT, &v);
  else glGetQueryObjectui64v(id, GL_QUERY_RESULT, &v);
  return v;
}

bool disjointHappened(bool es) {
  // The disjoint flag belongs to the ES extension; querying it on desktop GL would raise an error.
  if (!es) return false;
  GLint disjoint = 0;
  glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
  return disjoint != 0;
}

#endif

}  // namespace engine::render::glapi
