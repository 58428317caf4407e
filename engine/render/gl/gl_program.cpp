/*
 * Turns a vertex and a fragment body into a linked program. build compiles each stage from a
 * language prelude, the defines and the body, links the two, and takes over the new program only
 * once linking has succeeded. It also sets a file-wide flag, shared by all programs, which
 * releaseCompilerIfUsed reads and clears.
 */
#include "engine/render/gl/gl_program.h"

#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine::render {
namespace {

const char* prelude(bool es) {
  return es ? "#version 300 es\n"
              "precision highp float;\n"
              "precision highp int;\n"
              "precision highp sampler2D;\n"
              "precision highp sampler2DShadow;\n"
            : "#version 330 core\n";
}

// The prelude goes first because GLSL wants #version ahead of other code. Returns 0 on failure,
// with the shader deleted and the message in log; log is untouched on success.
GLuint compile(GLenum type, const char* body, bool es, const char* defines, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* parts[3] = {prelude(es), defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, text.data());
    log = text.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool linkedSinceRelease = false;

}  // namespace

void GlProgram::releaseCompilerIfUsed() {
  if (!linkedSinceRelease) return;
  linkedSinceRelease = false;
  // ES has it from 2.0; desktop GL from 4.1 or with the ES2 compatibility extension.
  if (glapi::isEs() || glapi::version() >= 41 || glapi::hasExtension("GL_ARB_ES2_compatibility"))
    glReleaseShaderCompiler();
#ifdef __GLIBC__
  // What it let go lies among the heap's live blocks: hand its whole pages back.
  malloc_trim(0);
#endif
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexBody, const char* fragmentBody, bool es, std::string& error,
                      const char* defines) {
  std::string log;
  // Set before compiling, so a failed build also leads to a compiler release.
  linkedSinceRelease = true;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, es, defines, log);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody, es, defines, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, text.data());
    error = std::string(name) + " link: " + text.data();
    glDeleteProgram(p);
    return false;
  }
  // Reached only after a good link: a failed rebuild leaves the previous program in use. Uniform
  // locations taken from the old program must be looked up again.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  return true;
}

}  // namespace engine::render
