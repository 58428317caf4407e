#include "online/online_area.h"

#include "online/backend_client.h"
#include "online/online_panels.h"
#include "online/online_settings.h"
#include "online/playfab_game_controller.h"
#include "online/toast.h"

#include "gameplay/scene/side_control_scene.h"

#include "engine/core/world.h"
#include "engine/platform/script.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_query.h"

#include <fmt/format.h>

using json = nlohmann::json;
using engine::platform::ScriptTask;
using engine::platform::TaskStatus;

namespace {

// Types into an input field as a keyboard would: the field takes the focus, the text arrives.
class TypeTask : public ScriptTask {
 public:
  TypeTask(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
  TaskStatus poll(engine::World& world) override {
    std::string why;
    engine::GameObject* obj = engine::findClickableByName(world, name_, &why);
    engine::InputField* field = obj ? obj->getComponent<engine::InputField>() : nullptr;
    if (!field) {
      reason_ = obj ? fmt::format("type \"{}\": not an input field", name_) : fmt::format("type \"{}\": {}", name_, why);
      return TaskStatus::Failed;
    }
    if (!field->isFocused()) field->activateInputField();
    field->appendText(text_);
    return TaskStatus::Done;
  }
  std::string reason() const override { return reason_; }

 private:
  std::string name_, text_;
  std::string reason_;
};

// Done when the online layer has nothing in flight (and has tried to sign in, if it can).
bool OnlineIdle() {
  BackendClient& c = BackendClient::shared();
  if (c.pending() > 0) return false;
  if (!c.hasBackend()) return true;
  PlayfabGameController* p = PlayfabGameController::Instance.get();
  return p && p->LoginAttempted() && !p->LoginInFlight();
}

class WaitOnlineTask : public ScriptTask {
 public:
  explicit WaitOnlineTask(double timeout) : timeout_(timeout) {}
  TaskStatus poll(engine::World& world) override {
    const double now = world.time().realtimeSinceStartup();
    if (!started_) {
      started_ = true;
      since_ = now;
    }
    if (OnlineIdle()) return TaskStatus::Done;
    if (now - since_ + 1e-9 >= timeout_) {
      reason_ = fmt::format("wait_online: {} backend requests still in flight after {} s", BackendClient::shared().pending(),
                            timeout_);
      return TaskStatus::TimedOut;
    }
    // A scripted frame runs far faster than the network: hold it until a reply is ready, at
    // most one frame's time, so script time never runs ahead of real time while waiting.
    BackendClient::shared().waitForCompletion(std::max(0.001, static_cast<double>(world.time().unscaledDeltaTime)));
    return TaskStatus::Running;
  }
  std::string reason() const override { return reason_; }

 private:
  double timeout_;
  bool started_ = false;
  double since_ = 0;
  std::string reason_;
};

}  // namespace

void ConfigureOnline(const OnlineSettings& pSettings) {
  OnlineSettings::current() = pSettings;
  BackendClient::shared().configure(pSettings.backendUrl, pSettings.deviceId, pSettings.requestTimeoutSeconds);
}

void OnlineBeforeFrame(engine::World&) { BackendClient::shared().poll(); }

std::string CheckOnlineContent() { return CheckOnlinePanelTemplates(); }

void RegisterOnlineArea() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterOnlineTemplateKeys();
  // Every load adds a controller; the first one stays for the whole process.
  addSideControlContributor(80, [](engine::World& w, SideControlParts&) {
    if (PlayfabGameController::Instance) return;
    w.createObject("PlayfabGameController")->addComponent<PlayfabGameController>();
  });

  auto& r = engine::platform::ScriptRegistry::instance();
  r.registerVerb("type", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& a = event["type"];
    if (!a.is_array() || a.size() != 2 || !a[0].is_string() || !a[1].is_string() || a[0].get<std::string>().empty()) {
      error = "wants [\"ItemName\", \"text\"]";
      return nullptr;
    }
    return std::make_unique<TypeTask>(a[0].get<std::string>(), a[1].get<std::string>());
  });
  r.registerVerb("wait_online", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    if (event["wait_online"] != true) {
      error = "wants true";
      return nullptr;
    }
    double timeout = 15;
    if (event.contains("timeout")) {
      const json& t = event["timeout"];
      if (!t.is_number() || !(t.get<double>() > 0)) {
        error = "\"timeout\" must be a number of seconds > 0";
        return nullptr;
      }
      timeout = t.get<double>();
    }
    return std::make_unique<WaitOnlineTask>(timeout);
  });
  r.registerReportField("online", [](engine::World&) {
    if (PlayfabGameController* p = PlayfabGameController::Instance.get()) return p->Mirror();
    const BackendClient& c = BackendClient::shared();
    return json{{"logged_in", false}, {"player_id", ""}, {"display_name", ""}, {"points", 0}, {"sats_redeemed", 0},
                {"kelvet", 0.0}, {"connected", c.reachable()}, {"backend", c.baseUrl()}};
  });
  r.registerReportField("panels", [](engine::World&) {
    json out = json::array();
    if (PlayfabGameController* p = PlayfabGameController::Instance.get())
      for (const std::string& n : p->ShownPanels()) out.push_back(n);
    return out;
  });
  r.registerReportField("toasts", [](engine::World&) {
    json out = json::array();
    for (const ToastRecord& t : Toast::Shown()) out.push_back(json{{"t", t.t}, {"text", t.text}, {"type", t.type}});
    return out;
  });
}
