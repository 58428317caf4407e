// The transform an action animates, held weakly: it reads as absent once its object is
// destroyed, so an action left running on a destroyed object changes nothing.
#pragma once

#include "engine/core/object.h"

namespace QMFramework::CAction {

class TransformTarget {
 public:
  TransformTarget() = default;
  explicit TransformTarget(engine::Transform* pTransform)
      : mObject(pTransform ? &pTransform->gameObject() : nullptr) {}

  engine::Transform* get() const {
    engine::GameObject* o = mObject.get();
    return o ? &o->transform() : nullptr;
  }

 private:
  engine::Ref<engine::GameObject> mObject;
};

}  // namespace QMFramework::CAction
