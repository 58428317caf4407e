// A basket net: a light soft body hanging from a rim. Put it on an object at the rim's center;
// its top ring is pinned to that object and follows it when the basket moves. The net is pushed
// by colliders that follow balls (every dynamic sphere by default, or those named with follow())
// but never pushes back, so it cannot change a shot. A basket put somewhere new (more than half a
// metre in one step) gets its net hung there afresh. The renderer reads nodePositions().
// A net hanging still with no ball near sleeps (is not stepped) and wakes as a ball comes
// within reach or its rim moves; in a world that draws nothing it is never stepped at all.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <utility>
#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;
namespace detail {
struct WorldImpl;
struct NetSim;
}  // namespace detail

class NetCloth : public Component {
 public:
  struct Shape {
    float topRadius = 0.23f;     // the rim's inner radius
    float bottomRadius = 0.10f;  // the open bottom: narrower than a ball, so a ball brushes it
    float length = 0.42f;        // from rim to bottom, hanging at rest
    int rings = 7;               // node rings from top to bottom (>= 2)
    int segments = 12;           // nodes per ring (>= 3)
    float mass = 0.08f;          // kilograms, whole net
    float stiffness = 0.9f;      // cord stiffness in (0, 1]
    float damping = 0.04f;       // velocity damping in [0, 1)
  };

  NetCloth();
  ~NetCloth() override;

  const Shape& shape() const { return shape_; }
  // Refused with a log line when a field is out of range; rebuilds the net hanging at rest.
  bool setShape(const Shape& s);

  // Balls that push the net. By default every dynamic sphere collider does.
  void follow(Collider& c);
  void unfollow(Collider& c);
  bool followsDynamicSpheres() const { return followAll_; }
  void setFollowDynamicSpheres(bool on) { followAll_ = on; }
  const std::vector<Ref<Collider>>& followed() const { return followed_; }

  // World positions, ring by ring from the rim down: node (ring r, segment s) is
  // nodePositions()[r * segments + s]. Updated after every physics step.
  const std::vector<Vec3>& nodePositions() const { return nodes_; }
  // Pairs of node indices joined by a cord (for drawing).
  const std::vector<std::pair<int, int>>& links() const { return links_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend struct detail::WorldImpl;
  friend struct detail::NetSim;
  void restLayout(std::vector<Vec3>& localOut) const;
  void resetToRest();

  Shape shape_{};
  bool followAll_ = true;
  std::vector<Ref<Collider>> followed_;
  std::vector<Vec3> nodes_;
  std::vector<std::pair<int, int>> links_;
  PhysicsWorld* physics_ = nullptr;
  detail::NetSim* sim_ = nullptr;
};

}  // namespace engine
