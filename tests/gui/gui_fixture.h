// A world with a root canvas and an event system, helpers to build animated elements in code,
// and frame counting.
#pragma once

#include "gui/gui_animator.h"
#include "gui/gui_items.h"
#include "gui/gui_template_kinds.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace guitest {

using namespace engine;

class GuiWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGuiTemplateKinds();
    world.input().setScreenSize(720, 1280);
    canvasObj = world.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    events = world.createObject("EventSystem")->addComponent<EventSystem>();
  }

  // An element with a rect, an image, an image item and (optionally) an animator.
  template <typename Item = GUIItemImage>
  GameObject* element(const std::string& name, GameObject* parent = nullptr, bool animator = true) {
    GameObject* o = world.createObject(name, parent ? parent : canvasObj);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setSizeDelta({100, 100});
    o->addComponent<Image>();
    o->addComponent<Item>();
    if (animator) o->addComponent<GUIAnimator>();
    return o;
  }

  // The element's current look as a state of the given name (everything equal).
  static GUIAnimationState currentLook(GameObject* o, eAnimatedStateType type) {
    auto* rt = o->getComponent<RectTransform>();
    GUIAnimationState s;
    s._AnimatedStateType = type;
    s._Position = rt->anchoredPosition3D();
    s._Size = rt->sizeDelta();
    s._AnchorMin = rt->anchorMin();
    s._AnchorMax = rt->anchorMax();
    s._Pivot = rt->pivot();
    s._Rotation = rt->eulerAngles();
    s._Scale = rt->localScale();
    s._Color = o->getComponent<GUIItem>()->GetColor();
    return s;
  }
  static void addState(GameObject* o, GUIAnimationState s) {
    o->getComponent<GUIAnimator>()->_GUIAnimationState.push_back(std::move(s));
  }

  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  // Steps until the predicate holds; returns the number of frames stepped, or -1 after `max`.
  int framesUntil(const std::function<bool()>& done, int max = 400, float dt = 1.0f / 60.0f) {
    if (done()) return 0;
    for (int i = 1; i <= max; ++i) {
      world.step(dt);
      if (done()) return i;
    }
    return -1;
  }

  World world;
  GameObject* canvasObj = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace guitest
