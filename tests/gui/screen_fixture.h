// Screens for the tests: a screen class that records what reaches it, and templates built in
// code (a column of animated buttons with entry, exit and landscape looks).
#pragma once

#include "tests/gui/gui_fixture.h"

#include "gui/gui_items_manager_extended.h"
#include "gui/screen_manager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace guitest {

using json = nlohmann::json;

class RecordingScreen : public GuiItemsManagerExtended {
 public:
  std::vector<std::string> clicks;
  std::vector<std::string> texts;
  int backs = 0;
  int entered = 0;
  void start() override {
    engine::Ref<RecordingScreen> self(this);
    BeginEntry([self] {
      if (self) ++self->entered;
    });
  }
  void OnSelectedEvent(GUIItem* pItem) override {
    if (IsAnimating()) return;  // the game's screens ignore clicks while animating
    clicks.push_back(pItem->gameObject().name());
  }
  void OnInputFieldEvent(GUIItem*, const std::string& pText) override { texts.push_back(pText); }
  void OnBackButtonPressed() override { ++backs; }
};

struct ItemSpec {
  std::string name;
  float y = 0;             // rest position
  float entryTime = 0.5f;  // from below the screen to the rest position; 0: starts at rest
  float entryDelay = 0;
  float exitTime = 0.5f;
};

inline json look(const char* state, float x, float y, float time, float delay = 0) {
  return json{{"_AnimatedStateType", state}, {"_Position", {x, y, 0}}, {"_Size", {200, 80}},
              {"_AnchorMin", {0.5, 0.5}},    {"_AnchorMax", {0.5, 0.5}}, {"_AnimationTime", time},
              {"_Delay", delay}};
}

// A screen of buttons that enter from below (or start at rest), leave to the right, and sit
// 300 to the left in landscape.
inline json screenTemplate(const std::string& name, const std::vector<ItemSpec>& items, bool canvasGroup = true) {
  json children = json::array();
  for (const ItemSpec& it : items) {
    float startY = it.entryTime > 0 ? -1000 : it.y;
    json states = json::array({look("PTPostEnter", 0, it.y, it.entryTime > 0 ? it.entryTime : 1, it.entryDelay),
                               look("PTPostExit", 1000, it.y, it.exitTime), look("LSPostEnter", -300, it.y, 0.5f),
                               look("LSPostExit", 1000, it.y, it.exitTime)});
    children.push_back({{"name", it.name},
                        {"rect", {{"position", {0, startY}}, {"size", {200, 80}}}},
                        {"image", json::object()},
                        {"button", json::object()},
                        {"item", "Button"},
                        {"animator", {{"_GUIAnimationState", states}}}});
  }
  json root = {{"canvas", json::object()}, {"children", children}};
  if (canvasGroup) root["canvasGroup"] = json::object();
  return {{"name", name}, {"screen", {{"class", "RecordingScreen"}}}, {"root", root}};
}

class ScreenWorld : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    if (!HasScreenClass("RecordingScreen")) RegisterScreenClass<RecordingScreen>("RecordingScreen");
    managerObj = world.createObject("Main");
    manager = managerObj->addComponent<ScreenManager>();
    manager->_EventSystem = events;
  }

  void addTemplate(const json& doc, ScreenManager* to = nullptr) {
    std::string error;
    auto t = engine::UiTemplate::parse(doc, doc["name"].get<std::string>() + ".json", error);
    ASSERT_TRUE(t) << error;
    (to ? to : manager)->AddTemplate(t);
  }
  RecordingScreen* screen(const std::string& name, ScreenManager* in = nullptr) {
    return dynamic_cast<RecordingScreen*>((in ? in : manager)->GetGUIItemManagerWithName(name));
  }
  std::vector<std::string> names(ScreenManager* in = nullptr) { return (in ? in : manager)->LoadedScreenNames(); }

  engine::GameObject* managerObj = nullptr;
  ScreenManager* manager = nullptr;
};

}  // namespace guitest
