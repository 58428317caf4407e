// Vertex-colour actions on the mesh an object draws: CChangeVertexColorTo sets every vertex to
// one colour fading from the first vertex's colour; CChangeVertexColorBy adds a colour step by
// step, wrapping each component round within 0..1 instead of saturating (0.9 + 0.3 gives 0.2).
#pragma once

#include "actions/action.h"

#include "engine/core/object.h"
#include "engine/scene3d/mesh.h"

#include <vector>

namespace QMFramework::CAction {

class CChangeVertexColorTo : public CAction {
 public:
  // Takes the mesh of the object's renderer now (its own copy when the mesh is shared).
  static std::shared_ptr<CChangeVertexColorTo> ChangeColor(engine::GameObject* pObject, engine::Color pEndColor,
                                                           float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CChangeVertexColorTo() = default;
  void actionWith(engine::GameObject* pObject, engine::Color pEndColor, float pDuration);
  void capture();

  engine::MeshPtr mMesh;
  std::vector<engine::Color> mColors;
  engine::Color mStartColor{0, 0, 0, 0};
  engine::Color mEndColor{0, 0, 0, 0};
  engine::Color mCurColor{0, 0, 0, 0};
  engine::Color mColorDiff{0, 0, 0, 0};
  bool mbCaptured = false;
};

class CChangeVertexColorBy : public CAction {
 public:
  static std::shared_ptr<CChangeVertexColorBy> ChangeColor(engine::GameObject* pObject, engine::Color pDiffColor,
                                                           float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CChangeVertexColorBy() = default;
  void actionWith(engine::GameObject* pObject, engine::Color pDiffColor, float pDuration);
  void readColors();

  engine::MeshPtr mMesh;
  std::vector<engine::Color> mColors;
  engine::Color mColorDiff{0, 0, 0, 0};
  float mfPrevCompletion = 0;
};

// Wraps a colour component into 0..1: a value inside stays, one above keeps its fractional part,
// one below keeps the magnitude of its fractional part.
float WrapColorComponent(float x);

// The mesh drawn by the object's renderer, made the object's own when other renderers share it.
engine::MeshPtr OwnMeshOf(engine::GameObject* pObject);

}  // namespace QMFramework::CAction
