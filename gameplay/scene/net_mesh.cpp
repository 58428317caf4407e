#include "gameplay/scene/net_mesh.h"

#include "engine/core/object.h"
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
  mBindings.resize(mRestVertices.size());
  // Each vertex follows its nearest nodes, weighted by inverse distance.
  std::array<std::pair<float, int>, kWeights> best{};
  for (size_t v = 0; v < mRestVertices.size(); ++v) {
    best.fill({1e30f, 0});
    for (size_t n = 0; n < mRestNodes.size(); ++n) {
      const float d = glm::length(mRestVertices[v] - mRestNodes[n]);
      if (d < best.back().first) {
        best.back() = {d, static_cast<int>(n)};
        std::sort(best.begin(), best.end());
      }
    }
    float total = 0;
    Binding& b = mBindings[v];
    for (int k = 0; k < kWeights; ++k) {
      b.node[static_cast<size_t>(k)] = best[static_cast<size_t>(k)].second;
      b.weight[static_cast<size_t>(k)] = 1.0f / (best[static_cast<size_t>(k)].first + 0.01f);
      total += b.weight[static_cast<size_t>(k)];
    }
    for (float& w : b.weight) w /= total;
  }
  mbBound = true;
}

void NetMeshFollower::lateUpdate() {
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
  auto& pos = _Mesh->positions;
  for (size_t v = 0; v < pos.size() && v < mBindings.size(); ++v) {
    engine::Vec3 shift(0);
    if (bent) {
      const Binding& b = mBindings[v];
      for (int k = 0; k < kWeights; ++k)
        shift += mNodeShift[static_cast<size_t>(b.node[static_cast<size_t>(k)])] * b.weight[static_cast<size_t>(k)];
    }
    pos[v] = mRestVertices[v] + shift;
  }
  _Mesh->markChanged();
  mbBent = bent;
}
