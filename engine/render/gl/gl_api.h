// Where the renderer's GL comes from. On the desktop libepoxy loads desktop GL 3.3 or GLES 3
// at run time; on Android the renderer links the system's GLES 3 directly (no epoxy there).
// The few questions the renderer asks about the context, and the GPU timestamp queries that
// differ between the two, are answered here so no other renderer file needs to know.
#pragma once

#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>

namespace engine::render::glapi {

// A context is current on this thread (GL calls without one are not made).
bool hasCurrentContext();
// The current context is OpenGL ES (else desktop GL).
bool isEs();
// The context's version as major * 10 + minor (30 for ES 3.0, 33 for GL 3.3).
int version();
bool hasExtension(const char* name);

// GPU timestamps: desktop GL 3.3 core, or ES with GL_EXT_disjoint_timer_query.
bool timestampsAvailable(bool es);
void genQueries(int count, GLuint* ids, bool es);
void deleteQueries(int count, const GLuint* ids);
void stampTimestamp(GLuint id, bool es);
bool queryResultAvailable(GLuint id, bool es);
uint64_t queryResult(GLuint id, bool es);
// ES only: the GPU was disjoint since the last ask (timings across it are meaningless).
bool disjointHappened(bool es);

}  // namespace engine::render::glapi
