/*
 * Connects the online layer to the scene loader, the script runner and the reports.
 * ConfigureOnline stores the settings and sets up the shared backend client, which
 * OnlineBeforeFrame polls and FinishOnline ends. RegisterOnlineArea adds the contributors that
 * create the controllers when a scene loads, then the script verbs and report fields. A verb
 * builds a task whose poll returns Running until it is done, has failed or has timed out; the
 * report fields read the controllers' state at the moment they are asked.
 */
#include "online/online_area.h"

#include "online/backend_client.h"
#include "online/cash_out.h"
#include "online/leaderboard_manager.h"
#include "online/online_panels.h"
#include "online/online_settings.h"
#include "online/playfab_game_controller.h"
#include "online/toast.h"
#include "online/zbd_login_controller.h"

#include "gameplay/scene/side_control_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/headless_services.h"
#include "engine/platform/script.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_query.h"

#include <fmt/format.h>

#include <memory>
#include <optional>

using json = nlohmann::json;
using engine::platform::ScriptTask;
using engine::platform::TaskStatus;

namespace {

// Types into an input field as a keyboard would: the field takes the focus, the text arrives.
class TypeTask : public ScriptTask {
 public:
  TypeTask(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
  // Decides on the first poll and does not wait for the field to appear, so a script must bring
  // the panel up first. The reason tells a missing or unclickable item (`why`) from one that has
  // no input field.
  TaskStatus poll(engine::World& world) override {
    std::string why;
    engine::GameObject* obj = engine::findClickableByName(world, name_, &why);
    engine::InputField* field = obj ? obj->getComponent<engine::InputField>() : nullptr;
    if (!field) {
      reason_ = obj ? fmt::format("type \"{}\": not an input field", name_) : fmt::format("type \"{}\": {}", name_, why);
      return TaskStatus::Failed;
    }
    if (!field->isFocused()) field->activateInputField();
    // Adds to what the field already holds; it does not replace it.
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
    // The clock starts at the first poll, not when the script is read, so time spent on earlier
    // events does not count against the timeout.
    if (!started_) {
      started_ = true;
      since_ = now;
    }
    if (OnlineIdle()) return TaskStatus::Done;
    // Idle is tested first, so work that finishes on the very last frame still counts as done. The
    // tiny addition absorbs rounding: started at 2.0 with a timeout of 15, the task gives up at
    // 17.0 and not one frame later.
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

// The headless browser's next step: asks for the last address it was sent to, without following
// redirects, and hands the address the page redirects to back to the game as a deep link, as a
// browser does with an app's own link.
engine::net::HttpClient& BrowserHttp() {
  // Kept to the end of the process: its worker must not be joined during static teardown.
  static engine::net::HttpClient* client = new engine::net::HttpClient(1);
  return *client;
}

// Outlives the task so that the "browser_follow" report can read it later. It stays null until a
// first reply has come, and a follow that times out leaves the previous result in place.
nlohmann::json& LastBrowserFollow() {
  static nlohmann::json last = nullptr;
  return last;
}

class BrowserFollowTask : public ScriptTask {
 public:
  explicit BrowserFollowTask(double timeout) : timeout_(timeout) {}
  TaskStatus poll(engine::World& world) override {
    const double now = world.time().realtimeSinceStartup();
    if (!started_) {
      started_ = true;
      since_ = now;
      const auto& opened = engine::platform::HeadlessServices::instance().opened();
      if (opened.empty()) {
        reason_ = "browser follow: the browser has not been sent anywhere";
        return TaskStatus::Failed;
      }
      // The most recent address wins when the browser was opened several times.
      url_ = opened.back().url;
      engine::net::HttpRequest r;
      r.url = url_;
      // The redirect itself is the result wanted here: followed, its Location header would be
      // lost, and an app's own link is nothing an HTTP client could fetch.
      r.followRedirects = false;
      r.timeoutSeconds = timeout_;
      r.maxBodyBytes = 1u << 20;
      // The callback shares ownership of the reply slot and does not capture the task. After a
      // timeout the task may be gone while the request still runs, and a late reply then lands in
      // memory that is still alive.
      auto reply = reply_;
      BrowserHttp().send(r, [reply](const engine::net::HttpResponse& resp) { *reply = resp; });
    }
    BrowserHttp().poll();
    // A reply that is already here beats the timeout check below.
    if (*reply_) return Finish();
    if (now - since_ + 1e-9 >= timeout_) {
      reason_ = fmt::format("browser follow: {} did not answer within {} s", url_, timeout_);
      return TaskStatus::TimedOut;
    }
    // Holds the frame for at most its own length, as the wait for the backend does, with a floor
    // of one millisecond when the frame time is zero. The second poll lets a reply that arrived
    // meanwhile finish the task in this same frame.
    BrowserHttp().waitForCompletion(std::max(0.001, static_cast<double>(world.time().unscaledDeltaTime)));
    BrowserHttp().poll();
    return *reply_ ? Finish() : TaskStatus::Running;
  }
  std::string reason() const override { return reason_; }

 private:
  // Must be called only once the reply slot is filled, as it dereferences it unchecked.
  TaskStatus Finish() {
    const engine::net::HttpResponse& response_ = **reply_;
    std::string location = response_.header("Location");
    if (!location.empty() && location[0] == '/') {
      // A path on the same site.
      const size_t scheme = url_.find("://");
      // Finds the end of the host. With a five-letter scheme "://" sits at 5, so the search starts
      // at 8, the host's first character, and skips the slashes of the scheme. If the address has
      // no path the result is npos, and substr then keeps the whole address.
      const size_t slash = scheme == std::string::npos ? std::string::npos : url_.find('/', scheme + 3);
      location = url_.substr(0, slash) + location;
    }
    // Stored before the outcome is judged, so the report also shows errors and plain pages. The
    // body is cut to 512 bytes to keep the report small.
    LastBrowserFollow() = json{{"url", url_},
                               {"status", response_.status},
                               {"location", location},
                               {"error", response_.error},
                               {"body", response_.body.substr(0, 512)}};
    if (!response_.error.empty()) {
      engine::log::warning("browser follow: " + response_.error);
      // A failed connection still ends the task as Done; the script goes on, and the failure is
      // found in the "error" field of the report.
      return TaskStatus::Done;
    }
    // A 302 with a Location is delivered to the game; a 200, or a 302 without one, is only logged.
    if (response_.status >= 300 && response_.status < 400 && !location.empty()) {
      engine::platform::deliverDeepLink(location);
    } else {
      engine::log::info(fmt::format("browser follow: {} answered {} without a redirect", url_, response_.status));
    }
    return TaskStatus::Done;
  }
  double timeout_;
  bool started_ = false;
  double since_ = 0;
  std::string url_;
  std::shared_ptr<std::optional<engine::net::HttpResponse>> reply_ = std::make_shared<std::optional<engine::net::HttpResponse>>();
  std::string reason_;
};

// Looks below the cash-out controller's object and gives null if the controller, the object or the
// component is missing, so callers must check.
mithdraw* c_wallet() {
  PlayfabCashOut* c = PlayfabCashOut::Instance.get();
  engine::GameObject* o = c ? c->gameObject().findDescendant("mithdraw") : nullptr;
  return o ? o->getComponent<mithdraw>() : nullptr;
}

}  // namespace

void ConfigureOnline(const OnlineSettings& pSettings) {
  // The contributors below read `enabled` from this stored copy when they run, so it has to be set
  // before a scene loads.
  OnlineSettings::current() = pSettings;
  BackendClient::shared().configure(pSettings.backendUrl, pSettings.deviceId, pSettings.requestTimeoutSeconds);
}

void OnlineBeforeFrame(engine::World&) { BackendClient::shared().poll(); }

void FinishOnline() { BackendClient::shared().finish(); }

std::string CheckOnlineContent() { return CheckOnlinePanelTemplates(); }

void RegisterOnlineArea() {
  // A second call would add the contributors and verbs again, so it returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterOnlineTemplateKeys();
  // Every load adds a controller; the first one stays for the whole process.
  addSideControlContributor(80, [](engine::World& w, SideControlParts&) {
    if (PlayfabGameController::Instance) return;
    w.createObject("PlayfabGameController")->addComponent<PlayfabGameController>();
  });
  // The cash-out is attached to the controller's own object, so it is skipped while there is no
  // controller, and also once an instance exists.
  addSideControlContributor(82, [](engine::World&, SideControlParts&) {
    PlayfabGameController* p = PlayfabGameController::Instance.get();
    if (!p || PlayfabCashOut::Instance || !OnlineSettings::current().enabled) return;
    AttachCashOut(p->gameObject());
  });
  addSideControlContributor(81, [](engine::World& w, SideControlParts&) {
    if (ZBDLoginController::instance || !OnlineSettings::current().enabled) return;
    w.createObject("ZBDLoginController")->addComponent<ZBDLoginController>();
  });

  auto& r = engine::platform::ScriptRegistry::instance();
  r.registerVerb("type", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& a = event["type"];
    // ["NameField", ""] is accepted, as empty text is harmless, but an empty item name is refused
    // because nothing could be found by it.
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
    // Fifteen seconds is the starting value handed to readEventTimeout; if that returns false, the
    // event is refused with its error.
    double timeout = 15;
    if (!engine::platform::readEventTimeout(event, timeout, error)) return nullptr;
    return std::make_unique<WaitOnlineTask>(timeout);
  });
  r.registerVerb("browser", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    if (event["browser"] != "follow") {
      error = "wants \"follow\"";
      return nullptr;
    }
    double timeout = 15;
    if (!engine::platform::readEventTimeout(event, timeout, error)) return nullptr;
    return std::make_unique<BrowserFollowTask>(timeout);
  });
  r.registerScriptField("wallet_app", [](const json& v, engine::World&, std::string& why) {
    if (!v.is_boolean()) {
      why = "wants true or false";
      return false;
    }
    // A static shared by the whole class, so a script can set it before the wallet has been
    // created.
    mithdraw::sScriptedWallet = v.get<bool>();
    return true;
  });
  r.registerReportField("browser_follow", [](engine::World&) { return LastBrowserFollow(); });
  r.registerReportField("online", [](engine::World&) {
    json out;
    if (PlayfabGameController* p = PlayfabGameController::Instance.get()) {
      out = p->Mirror();
    } else {
      const BackendClient& c = BackendClient::shared();
      out = json{{"logged_in", false}, {"player_id", ""}, {"display_name", ""}, {"points", 0}, {"sats_redeemed", 0},
                 {"kelvet", 0.0}, {"connected", c.reachable()}, {"backend", c.baseUrl()}};
    }
    // update overwrites keys that are already there, so where names clash the cash-out's value
    // replaces the controller's, and the login's replaces both.
    if (PlayfabCashOut* c = PlayfabCashOut::Instance.get()) out.update(c->Mirror());
    if (mithdraw* w = c_wallet()) {
      out["wallet_pending"] = w->Pending() ? w->Pending()->id : std::string();
      out["wallet_result"] = w->LastResult();
      out["wallet_settling"] = w->Settling();
      out["wallet_launch"] = w->LastLaunch();
      if (MainScriptKelvetWallet* k = w->mainScriptKelvetWallet.get()) {
        out["wallet_error"] = k->LastError();
        // The first active panel in the order install, message, withdraw is named, and the view is
        // empty if none is. activeSelf ignores the parents, so a panel can be named while
        // something above it is hidden.
        const char* view = "";
        if (k->installPanel && k->installPanel->activeSelf()) view = "installPanel";
        else if (k->messagePanel && k->messagePanel->activeSelf()) view = "messagePanel";
        else if (k->withdrawPanel && k->withdrawPanel->activeSelf()) view = "withdrawPanel";
        out["wallet_view"] = view;
      }
    }
    // The top-ten board (as the trophy header button shows it; null before it was opened).
    out["leaderboard"] = LeaderboardManager::instance ? LeaderboardManager::instance->State() : json(nullptr);
    if (ZBDLoginController* z = ZBDLoginController::instance.get()) {
      out.update(z->Mirror());
    } else {
      out["payment_linked"] = false;
      out["payment_tag"] = "";
    }
    return out;
  });
  // Without a controller this is an empty array, not null.
  r.registerReportField("panels", [](engine::World&) {
    json out = json::array();
    if (PlayfabGameController* p = PlayfabGameController::Instance.get())
      for (const std::string& n : p->OpenPanels()) out.push_back(n);
    return out;
  });
  r.registerReportField("toasts", [](engine::World&) {
    json out = json::array();
    for (const ToastRecord& t : Toast::Shown()) out.push_back(json{{"t", t.t}, {"text", t.text}, {"type", t.type}});
    return out;
  });
}
