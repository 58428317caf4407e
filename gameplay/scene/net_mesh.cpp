#include "gameplay/scene/net_mesh.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/net_cloth.h"

#include <algorithm>

namespace {
// Below this displacement (metres) the net counts as hanging still.
constexpr float kStillShift = 0.002f;
// Settling: nodes moving less than this per frame, for this many frames.
constexpr float kSettleStep = 0.001f;
constexpr int kSettleFrames = 10;
}

bool NetMeshFollower::Settled(const std::vector<engine::Vec3>& nodes) {
  if (mLocalNodes.size() != nodes.size()) {
    mLocalNodes.assign(nodes.size(), engine::Vec3(0));
    miStillFrames = -1;
  }
  const engine::Mat4 toLocal = transform().worldToLocal();
  float step = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const engine::Vec3 local(toLocal * engine::Vec4(nodes[i], 1.0f));
    step = std::max(step, glm::length(local - mLocalNodes[i]));
    mLocalNodes[i] = local;
  }
  miStillFrames = (miStillFrames >= 0 && step < kSettleStep) ? miStillFrames + 1 : 0;
  return miStillFrames >= kSettleFrames;
}

void NetMeshFollower::Bind() {
  mRestNodes = mLocalNodes;
  mNodeShift.assign(mRestNodes.size(), engine::Vec3(0));
  mRestVertices = _Mesh->positions;
  // The strand ends that meet at a knot move together, as the knot does: a frame blends the
  // nodes once per knot rather than once per vertex. Without knots given, every vertex is one.
  const bool knots = _VertexKnots.size() == mRestVertices.size();
  mVertexKnot.resize(mRestVertices.size());
  uint32_t knotCount = 0;
  for (size_t v = 0; v < mRestVertices.size(); ++v) {
    mVertexKnot[v] = knots ? _VertexKnots[v] : static_cast<uint32_t>(v);
    knotCount = std::max(knotCount, mVertexKnot[v] + 1);
  }
  std::vector<engine::Vec3> knotSum(knotCount, engine::Vec3(0));
  std::vector<int> knotVertices(knotCount, 0);
  for (size_t v = 0; v < mRestVertices.size(); ++v) {
    knotSum[mVertexKnot[v]] += mRestVertices[v];
    ++knotVertices[mVertexKnot[v]];
  }
  std::vector<engine::Vec3> knotCentre(knotCount);
  for (size_t k = 0; k < knotCount; ++k)
    knotCentre[k] = knotVertices[k] ? knotSum[k] / static_cast<float>(knotVertices[k]) : engine::Vec3(0);
  mBindings.resize(knotCentre.size());
  mKnotShift.assign(knotCentre.size(), engine::Vec3(0));
  // Each knot follows its nearest nodes, weighted by inverse distance.
  std::array<std::pair<float, int>, kWeights> best{};
  for (size_t k = 0; k < knotCentre.size(); ++k) {
    const engine::Vec3& centre = knotCentre[k];
    best.fill({1e30f, 0});
    for (size_t n = 0; n < mRestNodes.size(); ++n) {
      const float d = glm::length(centre - mRestNodes[n]);
      if (d < best.back().first) {
        best.back() = {d, static_cast<int>(n)};
        std::sort(best.begin(), best.end());
      }
    }
    float total = 0;
    Binding& b = mBindings[k];
    for (size_t i = 0; i < kWeights; ++i) {
      b.node[i] = best[i].second;
      b.weight[i] = 1.0f / (best[i].first + 0.01f);
      total += b.weight[i];
    }
    for (float& w : b.weight) w /= total;
  }
  mbBound = true;
}

void NetMeshFollower::lateUpdate() {
  // The bent mesh is only ever looked at: a run that draws nothing leaves it at rest.
  if (!world().picturesWanted()) return;
  auto* cloth = gameObject().getComponent<engine::NetCloth>();
  if (!cloth || !_Mesh) return;
  const auto& nodes = cloth->nodePositions();
  if (nodes.empty()) return;
  if (!mbBound || nodes.size() != mRestNodes.size()) {
    mbBound = false;
    if (!Settled(nodes)) return;
    Bind();
  }
  const engine::Mat4 toLocal = transform().worldToLocal();
  float largest = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    mNodeShift[i] = engine::Vec3(toLocal * engine::Vec4(nodes[i], 1.0f)) - mRestNodes[i];
    largest = std::max(largest, glm::length(mNodeShift[i]));
  }
  const bool bent = largest > kStillShift;
  if (!bent && !mbBent) return;
  mbBent = bent;
  for (size_t k = 0; k < mBindings.size(); ++k) {
    engine::Vec3 shift(0);
    if (bent) {
      const Binding& b = mBindings[k];
      for (size_t i = 0; i < kWeights; ++i) shift += mNodeShift[static_cast<size_t>(b.node[i])] * b.weight[i];
    }
    mKnotShift[k] = shift;
  }
  auto& pos = _Mesh->positions;
  const size_t count = std::min(pos.size(), mVertexKnot.size());
  for (size_t v = 0; v < count; ++v) pos[v] = mRestVertices[v] + mKnotShift[mVertexKnot[v]];
  _Mesh->markChanged();
}
