/*
 * Plays a pretend rewarded video and reports its course through the handlers inherited from
 * AdmobManager. PresentRewardedVideo starts a wait, which then ends through the countdown in
 * update, the close button or a scripted outcome. mbWaiting marks that wait and is cleared before
 * the closing handlers run, so one video ends only once.
 */
#include "bridge/desktop_ad_stand_in.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_template.h"

#include <cmath>
#include <memory>

bool DesktopAdStandIn::sScripted = false;

namespace {

// The load is tried once per process; after a failure later calls return null without a new
// attempt or log line.
std::shared_ptr<const engine::UiTemplate> OverlayTemplate() {
  static std::shared_ptr<const engine::UiTemplate> loaded;
  static bool tried = false;
  if (!tried) {
    tried = true;
    // The close button's binding names this method: it must exist before the file is read.
    DesktopAdStandIn::RegisterTemplateMethods();
    std::string error;
    loaded = engine::UiTemplate::loadFile(DesktopAdStandIn::kOverlayTemplate, error);
    if (!loaded) engine::log::errorf("DesktopAdStandIn: {}", error);
  }
  return loaded;
}

}  // namespace

void DesktopAdStandIn::RegisterTemplateMethods() {
  engine::UiTemplateRegistry::instance().registerMethod(
      "DesktopAdStandIn.CloseVideo", [](engine::GameObject&, const engine::UiArg&) {
        if (auto* standIn = dynamic_cast<DesktopAdStandIn*>(AdmobManager::instance.get())) standIn->CloseVideo();
        return true;
      });
}

DesktopAdStandIn* DesktopAdStandIn::Ensure(engine::World& pWorld) {
  if (auto* existing = dynamic_cast<DesktopAdStandIn*>(AdmobManager::instance.get())) return existing;
  engine::GameObject* host = pWorld.createObject("AdmobManager");
  host->dontDestroyOnLoad();
  return host->addComponent<DesktopAdStandIn>();
}

bool DesktopAdStandIn::PresentRewardedVideo() {
  HandleRewardedAdOpening();
  mbWaiting = true;
  mfLeft = kVideoSeconds;
  // No countdown value equals -1, so the first update writes the text.
  miShownSeconds = -1;
  if (!sScripted) ShowOverlay();
  return true;
}

bool DesktopAdStandIn::ScriptOutcome(const std::string& pOutcome) {
  if (!mbWaiting) return false;
  if (pOutcome == "reward") {
    Finish(true);
  } else if (pOutcome == "close") {
    Finish(false);
  } else if (pOutcome == "fail") {
    // A failed video reports neither a reward nor a close, which is why it does not go through
    // Finish.
    mbWaiting = false;
    EndOverlay();
    HandleRewardedAdFailedToShow();
  } else {
    return false;
  }
  return true;
}

void DesktopAdStandIn::CloseVideo() {
  // A press with time left, say 2.5 seconds, closes the video without a reward.
  if (mbWaiting) Finish(mfLeft <= 0);
}

void DesktopAdStandIn::Finish(bool pEarned) {
  // Cleared before the handlers run: if one of them presents the next video at once, its wait is
  // not wiped out. The reward is reported before the close.
  mbWaiting = false;
  EndOverlay();
  if (pEarned) HandleUserEarnedReward();
  HandleRewardedAdClosed();
}

void DesktopAdStandIn::ShowOverlay() {
  std::shared_ptr<const engine::UiTemplate> overlay = OverlayTemplate();
  if (!overlay) {
    // Nothing to show it on: the video counts as not shown.
    engine::log::warning("DesktopAdStandIn: no sample video overlay; the video is not shown");
    return;
  }
  mOverlay = overlay->instantiate(world(), &gameObject());
  if (engine::GameObject* root = mOverlay.get())
    if (engine::GameObject* countdown = root->findDescendant("Countdown"))
      mCountdown = countdown->getComponent<engine::Text>();
}

void DesktopAdStandIn::EndOverlay() {
  if (engine::GameObject* root = mOverlay.get()) world().destroy(root);
  mOverlay.reset();
  mCountdown.reset();
}

void DesktopAdStandIn::update() {
  if (!mbWaiting || sScripted) return;
  if (!mOverlay) {
    // The overlay could not be built: end the video unpaid rather than wait for ever.
    mbWaiting = false;
    HandleRewardedAdFailedToShow();
    return;
  }
  // Unscaled time keeps the countdown running when the game's time scale is zero.
  mfLeft = std::max(0.0f, mfLeft - world().time().unscaledDeltaTime);
  // Rounding up shows 5 for 4.2 seconds left, and 0 only once the time has run out. The text is
  // then set only when this whole number changes.
  const int seconds = static_cast<int>(std::ceil(mfLeft));
  if (seconds != miShownSeconds) {
    miShownSeconds = seconds;
    if (engine::Text* text = mCountdown.get())
      text->setText(seconds > 0 ? "Reward in " + std::to_string(seconds) : "Reward earned!");
  }
  if (mfLeft <= 0) Finish(true);
}
