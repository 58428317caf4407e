// A linked GL shader program built from the shared GLSL bodies with the prelude of the
// context's language (GLSL ES 3.00 or GLSL 3.30 core).
#pragma once

#include "engine/render/gl/gl_api.h"

#include <string>

namespace engine::render {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's or linker's message (prefixed by `name`).
  // `defines` (e.g. "#define CUTOUT 1\n") go between the version line and the body.
  bool build(const char* name, const char* vertexBody, const char* fragmentBody, bool es, std::string& error,
             const char* defines = "");
  GLuint id() const { return id_; }
  // Lets the GL's shader compiler go when a program was linked since the last call: under Mesa
  // its library of built-in functions stays in memory after a link (some 6 MiB) until this.
  // A later link brings it back (a few milliseconds under a software rasterizer), so it is
  // called once a frame, after the frame's links, not after each one.
  static void releaseCompilerIfUsed();
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace engine::render
