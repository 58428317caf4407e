#include "engine/scene3d/mesh_renderer.h"

namespace engine {

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
  shared_ = std::move(m);
  instance_.reset();
}

Material& MeshRenderer::material() {
  if (!instance_) {
    instance_ = shared_ ? shared_->clone() : std::make_shared<Material>();
    instance_->name = (shared_ ? shared_->name : std::string("Default")) + " (Instance)";
  }
  return *instance_;
}

}  // namespace engine
