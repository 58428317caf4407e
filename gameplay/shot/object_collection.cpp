/*
 * Publishes the scene's collection as both the shared instance and the current skin source, then
 * dresses shooters and balls from its lists by number. A number outside its list is logged and
 * leaves the object's look unchanged.
 */
#include "gameplay/shot/object_collection.h"

#include "engine/core/log.h"
#include "engine/scene3d/mesh_renderer.h"

engine::Ref<ObjectCollection> ObjectCollection::instance;

ObjectCollection::ObjectCollection() {
  instance = this;
  SkinSource::sCurrent = this;
}

// Repeats the constructor's registration, so the collection that woke or was constructed last is
// the current one.
void ObjectCollection::awake() {
  instance = this;
  SkinSource::sCurrent = this;
}

// With 3 entries, 0 to 2 are accepted; -1 and 3 log and give null. The result points into the list
// itself, so do not keep it across changes to the list.
const PlayerMaterials* ObjectCollection::Materials(int playerNumber) const {
  if (playerNumber < 0 || playerNumber >= static_cast<int>(_ListPlayerMaterial.size())) {
    engine::log::warningf("ObjectCollection: no shooter materials for shooter {} ({} listed)", playerNumber,
                          _ListPlayerMaterial.size());
    return nullptr;
  }
  return &_ListPlayerMaterial[static_cast<size_t>(playerNumber)];
}

void ObjectCollection::ApplyPlayerMaterial(engine::GameObject& part, int playerNumber) {
  const PlayerMaterials* m = Materials(playerNumber);
  auto* renderer = part.getComponent<engine::MeshRenderer>();
  if (m && renderer) renderer->setSharedMaterial(m->_Player);
}

void ObjectCollection::ApplyHairBootsMaterial(engine::GameObject& part, int playerNumber) {
  const PlayerMaterials* m = Materials(playerNumber);
  auto* renderer = part.getComponent<engine::MeshRenderer>();
  if (m && renderer) renderer->setSharedMaterial(m->_hairBoots);
}

void ObjectCollection::ApplyBallTexture(engine::GameObject& ball, int ballNumber) {
  if (ballNumber < 0 || ballNumber >= static_cast<int>(_BallTextures.size())) {
    engine::log::warningf("ObjectCollection: no ball texture for ball {} ({} listed)", ballNumber,
                          _BallTextures.size());
    return;
  }
  // Swaps only the main texture, keeping the renderer's material; a ball without a renderer is
  // skipped silently.
  if (auto* renderer = ball.getComponent<engine::MeshRenderer>())
    renderer->material().mainTexture = _BallTextures[static_cast<size_t>(ballNumber)];
}
