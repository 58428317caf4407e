// The online panels: full-screen templates (content/ui/online/) that the online controllers
// show and hide over the menu, not screens of the screen managers. Every button on a panel is
// named after the controller operation it runs ("SetName", "Redeem", "OpenSharePanel" ...) and
// a click runs the action registered under that name. Elements can carry a landscape rect
// (template key "landscape"), applied while the screen is wider than high.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/math.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

// Button name -> what a click on it runs. `button` is the clicked object (an OpenUrl on it, say).
namespace OnlineActions {
using Action = std::function<void(engine::GameObject& button)>;
void Register(const std::string& name, Action action);
// Also finds "VisitUrl2" under "VisitUrl" (several buttons of one operation).
bool Run(const std::string& name, engine::GameObject& button);
bool Has(const std::string& name);
}  // namespace OnlineActions

// Keeps an element's portrait rect (as the template built it) and its landscape rect, and
// applies the one that fits the screen.
class OrientationRect : public engine::Component {
 public:
  engine::Vec2 lsAnchorMin{0.5f, 0.5f}, lsAnchorMax{0.5f, 0.5f}, lsPivot{0.5f, 0.5f}, lsSize{100, 100};
  engine::Vec3 lsPosition{0, 0, 0};
  float lsScale = 1;

  void awake() override;
  void onEnable() override { Apply(true); }
  void lateUpdate() override { Apply(false); }
  void Apply(bool force);

 private:
  engine::Vec2 ptAnchorMin_, ptAnchorMax_, ptPivot_, ptSize_;
  engine::Vec3 ptPosition_;
  float ptScale_ = 1;
  int applied_ = -1;  // 0 portrait, 1 landscape
};

// On a panel's root: routes its buttons' clicks to the registered actions.
class OnlinePanel : public engine::Component {
 public:
  void awake() override;
  // Buttons added below after awake (rows of a list) get wired here.
  void WireButtons();
  // A button inside another button is a second name for it (the method's own name beside the
  // button's, for example "TurnWheel" inside "Spin"): it fills the outer one and follows its
  // interactable state every frame.
  void update() override;

 private:
  std::vector<engine::Ref<engine::Component>> wired_;
  std::vector<std::pair<engine::Ref<engine::Component>, engine::Ref<engine::Component>>> aliases_;  // inner, outer buttons
};

// Registers the "landscape" element key; once, before panel templates load.
void RegisterOnlineTemplateKeys();
// Builds the panel of that template (content/ui/online/NAME.json) under `parent`, hidden.
// Null (with a log line naming the file and field) when the template cannot be read.
engine::GameObject* InstantiateOnlinePanel(engine::World& world, const std::string& name, engine::GameObject* parent);
// Checks every panel template; an empty answer when all read.
std::string CheckOnlinePanelTemplates();
const std::vector<std::string>& OnlinePanelTemplateNames();

// Small helpers over a panel's elements, by object name below `root`.
engine::GameObject* FindIn(engine::GameObject* root, const std::string& name);
void SetTextIn(engine::GameObject* root, const std::string& name, const std::string& text);
