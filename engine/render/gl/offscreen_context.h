// A GL context with no window and no display (EGL surfaceless on Mesa), for tests, benches
// and tools; frames go into a framebuffer object. Prefers OpenGL ES 3, else desktop GL 3.3 core.
#pragma once

#include <memory>
#include <string>

namespace engine::render {

class OffscreenContext {
 public:
  enum class Api { Any, Es3, DesktopCore };

  // Null with a reason when no context can be made. The context is current on return.
  static std::unique_ptr<OffscreenContext> create(std::string& error, Api api = Api::Any);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool makeCurrent();
  bool isEs() const { return es_; }

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  bool es_ = true;
};

}  // namespace engine::render
