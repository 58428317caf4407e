/*
 * Lets a script drive the HUD and read its state back. Each verb checks its event and returns a
 * task, which is polled with the world until it reports done, failed or timed out; the reason text
 * is filled in only on the last two. The report functions turn the hub, the sound log, the data
 * store and the bridge into JSON, and serve both the script registry and direct callers.
 */
#include "gameplay/hud/hud_scripting.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"

#include "bridge/external_interface_handler.h"
#include "gui/screen_manager.h"

#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "engine/platform/script.h"
#include "engine/ui/ui_query.h"

#include <fmt/format.h>

#include <memory>
#include <string>

using json = nlohmann::json;
using engine::platform::ScriptTask;
using engine::platform::TaskStatus;

namespace {

constexpr double kDefaultScreenTimeout = 60;

// A null manager gives an empty array, so the screens report keeps its three keys even without a
// hub.
json Names(ScreenManager* m) {
  json out = json::array();
  if (m)
    for (const std::string& n : m->LoadedScreenNames()) out.push_back(n);
  return out;
}

// A name counts wherever it is loaded, since a script does not say which manager it means. Without
// a hub the answer is false, and a waiting task simply keeps waiting.
bool ScreenLoaded(const std::string& name) {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (!hub) return false;
  for (eScreenManager m : {eScreenManager::Main, eScreenManager::Sub, eScreenManager::Popup})
    if (ScreenManager* manager = hub->Manager(m))
      if (manager->GetGUIItemManagerWithName(name)) return true;
  return false;
}

// Clicks the item through the event system, at once; fails when no such item can be clicked.
class ClickTask : public ScriptTask {
 public:
  explicit ClickTask(std::string name) : name_(std::move(name)) {}
  TaskStatus poll(engine::World& world) override {
    std::string why;
    // There is no retry: one poll decides between Done and Failed. A script that clicks on a
    // screen still to come has to wait for it first.
    if (engine::clickByName(world, name_, why)) return TaskStatus::Done;
    reason_ = fmt::format("click \"{}\": {}", name_, why);
    return TaskStatus::Failed;
  }
  std::string reason() const override { return reason_; }

 private:
  std::string name_;
  std::string reason_;
};

// Waits, on unscaled run time, until a screen of that name is loaded on any manager.
class WaitScreenTask : public ScriptTask {
 public:
  WaitScreenTask(std::string name, double timeout) : name_(std::move(name)), timeout_(timeout) {}
  TaskStatus poll(engine::World& world) override {
    const double now = world.time().realtimeSinceStartup();
    // The clock starts at the first poll, not at construction, so time spent before the task's
    // turn does not use up the timeout.
    if (!started_) {
      started_ = true;
      since_ = now;
    }
    // Tested before the deadline, so a screen that appears on the very poll where time runs out
    // still counts as found.
    if (ScreenLoaded(name_)) return TaskStatus::Done;
    // The small term absorbs rounding in the subtraction. With a first poll at 2 s and a timeout
    // of 60, the wait ends at the first poll at or after 62 s.
    if (now - since_ + 1e-9 >= timeout_) {
      // The message lists what is loaded on each manager, so a misspelt screen name shows up in
      // the failure itself.
      reason_ = fmt::format("wait_screen \"{}\": not loaded after {} s; loaded: {}", name_, timeout_,
                            HudScreensReport().dump());
      return TaskStatus::TimedOut;
    }
    return TaskStatus::Running;
  }
  std::string reason() const override { return reason_; }

 private:
  std::string name_;
  double timeout_;
  bool started_ = false;
  double since_ = 0;
  std::string reason_;
};

}  // namespace

json HudScreensReport() {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  return json{{"main", Names(hub ? hub->Manager(eScreenManager::Main) : nullptr)},
              {"sub", Names(hub ? hub->Manager(eScreenManager::Sub) : nullptr)},
              {"popup", Names(hub ? hub->Manager(eScreenManager::Popup) : nullptr)}};
}

json HudSoundsReport() {
  json out = json::array();
  for (const engine::audio::PlayEvent& e : engine::audio::playLog()) out.push_back(json{{"t", e.time}, {"clip", e.clip}});
  return out;
}

// Without a data store this is an empty object, not null, so readers can look up keys either way.
json HudDataReport() {
  DataHandler* data = DataHandler::_instance.get();
  return data ? data->ToJson() : json::object();
}

json HudBridgeReport() {
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::mInstance.get();
  return bridge ? bridge->RequestLog().ToJson() : json::array();
}

void registerHudScripting() {
  auto& r = engine::platform::ScriptRegistry::instance();
  r.registerVerb("click", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& name = event["click"];
    if (!name.is_string() || name.get<std::string>().empty()) {
      error = "wants the object name of a UI item";
      return nullptr;
    }
    return std::make_unique<ClickTask>(name.get<std::string>());
  });
  r.registerVerb("wait_screen", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& name = event["wait_screen"];
    if (!name.is_string() || name.get<std::string>().empty()) {
      error = "wants a screen name";
      return nullptr;
    }
    double timeout = kDefaultScreenTimeout;
    // timeout goes in holding the default. A false result rejects the event, and no task is made.
    if (!engine::platform::readEventTimeout(event, timeout, error)) return nullptr;
    return std::make_unique<WaitScreenTask>(name.get<std::string>(), timeout);
  });
  r.registerReportField("screens", [](engine::World&) { return HudScreensReport(); });
  r.registerReportField("sounds", [](engine::World&) { return HudSoundsReport(); });
  r.registerReportField("data", [](engine::World&) { return HudDataReport(); });
  r.registerReportField("bridge", [](engine::World&) { return HudBridgeReport(); });
  // HudSoundsReport reads this log, so it has to be on before the first sound that a script wants
  // to see.
  engine::audio::setPlayLogEnabled(true);
}
