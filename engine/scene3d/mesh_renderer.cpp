/*
 * Gives a renderer a private copy of its shared material on the first material() call, in storage
 * that reserveInstance() may have set aside earlier. setSharedMaterial() drops the copy, so the
 * next call starts from the new values.
 */
#include "engine/scene3d/mesh_renderer.h"

namespace engine {

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
  shared_ = std::move(m);
  instance_.reset();
}

Material& MeshRenderer::material() {
  if (instance_) return *instance_;
  if (!room_) {
    instance_ = shared_ ? shared_->clone() : std::make_shared<Material>();
    instance_->name = (shared_ ? shared_->name : std::string("Default")) + " (Instance)";
    return *instance_;
  }
  // The same values and name, written into the room's own storage.
  if (shared_) {
    *room_ = *shared_;
  } else {
    *room_ = Material();
    room_->name.assign("Default");
  }
  room_->name.append(" (Instance)");
  // The move empties room_, so a reservation serves one instance; a later one allocates unless
  // room is reserved again.
  instance_ = std::move(room_);
  return *instance_;
}

void MeshRenderer::reserveInstance(const Material* like) {
  if (instance_) return;
  if (!like) like = shared_.get();
  room_ = like ? like->clone() : std::make_shared<Material>();
  room_->name = (like ? like->name : std::string("Default")) + " (Instance)";
}

}  // namespace engine
