#include "bridge/ads_scripting.h"

#include "bridge/ads_log.h"
#include "bridge/desktop_ad_stand_in.h"

#include "engine/platform/script.h"

#include <fmt/format.h>

#include <memory>
#include <string>

using json = nlohmann::json;
using engine::platform::ScriptTask;
using engine::platform::TaskStatus;

namespace {

class AdTask : public ScriptTask {
 public:
  explicit AdTask(std::string outcome) : outcome_(std::move(outcome)) {}
  // Decides on the first poll and never waits, so the script must have the video asked for before
  // this step.
  TaskStatus poll(engine::World&) override {
    // Null when there is no ad manager or it is another kind; both fail with the reason below.
    auto* standIn = dynamic_cast<DesktopAdStandIn*>(AdmobManager::instance.get());
    if (standIn && standIn->ScriptOutcome(outcome_)) return TaskStatus::Done;
    reason_ = fmt::format("ad \"{}\": no rewarded video is waiting", outcome_);
    return TaskStatus::Failed;
  }
  std::string reason() const override { return reason_; }

 private:
  std::string outcome_;
  std::string reason_;
};

}  // namespace

void registerAdsScripting() {
  auto& r = engine::platform::ScriptRegistry::instance();
  r.registerVerb("ad", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& v = event["ad"];
    // A value that is not a string becomes "" and is refused by the check below.
    const std::string outcome = v.is_string() ? v.get<std::string>() : "";
    if (outcome != "reward" && outcome != "close" && outcome != "fail") {
      error = "wants \"reward\", \"close\" or \"fail\"";
      return nullptr;
    }
    return std::make_unique<AdTask>(outcome);
  });
  r.registerReportField("ads", [](engine::World&) { return AdsLog::instance().ToJson(); });
}
