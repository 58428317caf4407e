/*
 * Recolours the mesh an object draws, one colour per vertex. Building an action takes hold of the
 * renderer's mesh, replacing a shared one with a copy. Running reads its colours into mColors, and
 * each step changes that buffer and copies it back to the mesh. One kind computes a single colour
 * from a fixed start and difference, while the other adds the growth since the last step to each
 * vertex's own colour.
 */
#include "actions/vertex_color.h"

#include "engine/scene3d/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace QMFramework::CAction {
namespace {

// A mesh without colours draws white: start from white, one colour per vertex.
void readMeshColors(const engine::Mesh& mesh, std::vector<engine::Color>& out) {
  if (mesh.colors.empty())
    out.assign(mesh.vertexCount(), engine::Color::white());
  else
    out.assign(mesh.colors.begin(), mesh.colors.end());
}

void writeMeshColors(engine::Mesh& mesh, const std::vector<engine::Color>& colors) {
  mesh.colors = colors;  // same length every step: no reallocation
  mesh.markChanged();
}

}  // namespace

// A whole number outside the range, such as 2, becomes 0, and -0.25 becomes 0.25, not 0.75.
float WrapColorComponent(float x) {
  if (x >= 0 && x <= 1) return x;  // already in range: 1 stays 1 (an opaque alpha is not wrapped to 0)
  return std::fabs(x - std::trunc(x));
}

engine::MeshPtr OwnMeshOf(engine::GameObject* pObject) {
  if (!pObject) return nullptr;
  auto* renderer = pObject->getComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) return nullptr;
  // Any other holder of the mesh would change colour too, so the renderer first gets a copy of its
  // own.
  if (renderer->mesh.use_count() > 1) renderer->mesh = std::make_shared<engine::Mesh>(*renderer->mesh);
  return renderer->mesh;
}

// ---- CChangeVertexColorTo ----------------------------------------------------------------

std::shared_ptr<CChangeVertexColorTo> CChangeVertexColorTo::ChangeColor(engine::GameObject* pObject,
                                                                        engine::Color pEndColor, float pDuration) {
  std::shared_ptr<CChangeVertexColorTo> a(new CChangeVertexColorTo());
  a->actionWith(pObject, pEndColor, pDuration);
  return a;
}

void CChangeVertexColorTo::actionWith(engine::GameObject* pObject, engine::Color pEndColor, float pDuration) {
  mMesh = OwnMeshOf(pObject);
  mEndColor = pEndColor;
  _Duration = pDuration;
}

void CChangeVertexColorTo::capture() {
  if (mMesh) {
    readMeshColors(*mMesh, mColors);
    // The first vertex alone sets the start, so a mesh of mixed colours takes on that one colour's
    // fade from the first step.
    if (!mColors.empty()) mStartColor = mColors.front();
  }
  mColorDiff = mEndColor - mStartColor;
  mbCaptured = true;
}

void CChangeVertexColorTo::runAction() {
  capture();
  startOrSkip();
}

void CChangeVertexColorTo::skipAction() {
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CChangeVertexColorTo::setCompletion(float p) {
  mCurColor = p == 1 ? mEndColor : mStartColor + mColorDiff * p;
  // Without a mesh or vertices the colour is still worked out, but there is nothing to fill.
  if (!mMesh || mColors.empty()) return;
  std::fill(mColors.begin(), mColors.end(), mCurColor);
  writeMeshColors(*mMesh, mColors);
}

// ---- CChangeVertexColorBy ----------------------------------------------------------------

std::shared_ptr<CChangeVertexColorBy> CChangeVertexColorBy::ChangeColor(engine::GameObject* pObject,
                                                                        engine::Color pDiffColor, float pDuration) {
  std::shared_ptr<CChangeVertexColorBy> a(new CChangeVertexColorBy());
  a->actionWith(pObject, pDiffColor, pDuration);
  return a;
}

void CChangeVertexColorBy::actionWith(engine::GameObject* pObject, engine::Color pDiffColor, float pDuration) {
  mMesh = OwnMeshOf(pObject);
  mColorDiff = pDiffColor;
  _Duration = pDuration;
}

void CChangeVertexColorBy::readColors() {
  if (mMesh) readMeshColors(*mMesh, mColors);
}

void CChangeVertexColorBy::runAction() {
  readColors();
  mfPrevCompletion = 0;
  startOrSkip();
}

void CChangeVertexColorBy::skipAction() {
  // An empty buffer means no colours have been read yet; after a run it already holds the progress
  // so far.
  if (mColors.empty()) readColors();
  setCompletion(1);
  OnActionComplete();
}

void CChangeVertexColorBy::setCompletion(float p) {
  // With a difference of 0.8, the shares 0.25, 0.75 and 1 add 0.2, 0.4 and 0.2.
  const engine::Color step = mColorDiff * (p - mfPrevCompletion);
  mfPrevCompletion = p;
  if (!mMesh || mColors.empty()) return;
  for (engine::Color& c : mColors) {
    // Wrapping at each step keeps the buffer within 0..1: red at 0.9 plus a step of 0.2 is stored
    // as 0.1, and the next step adds to that.
    c = c + step;
    c = {WrapColorComponent(c.r), WrapColorComponent(c.g), WrapColorComponent(c.b), WrapColorComponent(c.a)};
  }
  writeMeshColors(*mMesh, mColors);
}

}  // namespace QMFramework::CAction
