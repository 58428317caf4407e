// A world with one root canvas (720 x 1280 reference) and helpers to add elements to it.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

using namespace engine;

// The defaults describe a 100 x 100 element centred on its parent. Tests fill it by position, so
// the field order matters. The size is a size delta, which equals the final size only where the
// anchors coincide.
struct RectSpec {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec3 position{0, 0, 0};
};

class UiWorld : public ::testing::Test {
 protected:
  // Runs before each test on a fresh world; the canvas object must exist before element() can use
  // it as the default parent.
  void SetUp() override {
    world.input().setScreenSize(720, 1280);
    canvasObj = world.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvas = canvasObj->addComponent<Canvas>();
    events = world.createObject("EventSystem")->addComponent<EventSystem>();
  }

  // A null parent puts the element directly under the root canvas.
  RectTransform* element(const std::string& name, GameObject* parent, const RectSpec& s = {}) {
    GameObject* o = world.createObject(name, parent ? parent : canvasObj);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors(s.anchorMin, s.anchorMax);
    rt->setPivot(s.pivot);
    rt->setSizeDelta(s.size);
    rt->setAnchoredPosition3D(s.position);
    return rt;
  }
  Image* image(const std::string& name, GameObject* parent, const RectSpec& s = {}) {
    return element(name, parent, s)->gameObject().addComponent<Image>();
  }

  // Press and release are pushed in separate steps, so the UI sees the pointer held for one step
  // before it is let go.
  void tapAt(Vec2 p) {
    world.input().pushPointerDown(p);
    world.step(0.02f);
    world.input().pushPointerUp(p);
    world.step(0.02f);
  }

  World world;
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace uitest
