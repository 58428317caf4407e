// DesktopAdStandIn: the desktop's stand-in for the ad-mediation SDK, behind the same
// AdmobManager interface. Desktop has no ad network, so a rewarded video is a short full-screen
// "Sample video" overlay with a countdown and a close button: running out the countdown earns
// the reward, closing before it does not. In scripted play no overlay is shown: the video waits
// for the script's {"ad": "reward" | "close" | "fail"}.
#pragma once

#include "bridge/admob_manager.h"

#include "engine/core/object.h"

#include <string>

namespace engine {
class Text;
}

class DesktopAdStandIn : public AdmobManager {
 public:
  static constexpr float kVideoSeconds = 5.0f;
  static constexpr const char* kOverlayTemplate = "ui/ads/SampleVideo.json";

  // Scripted play: videos wait for the script instead of showing the overlay.
  static bool sScripted;

  // The method the overlay's close button binds to; before its template is read.
  static void RegisterTemplateMethods();
  // The surviving stand-in of this run, made on first use.
  static DesktopAdStandIn* Ensure(engine::World& pWorld);

  bool VideoWaiting() const { return mbWaiting; }
  // The script's outcome of the waiting video: "reward", "close" or "fail". False when no
  // video waits (or the outcome is none of those).
  bool ScriptOutcome(const std::string& pOutcome);
  // The overlay's close button.
  void CloseVideo();
  float SecondsLeft() const { return mfLeft; }
  engine::GameObject* Overlay() const { return mOverlay.get(); }

  void update() override;

 protected:
  bool PresentRewardedVideo() override;
  void HideSdkBanner() override {}

 private:
  void ShowOverlay();
  void EndOverlay();
  void Finish(bool pEarned);

  bool mbWaiting = false;
  float mfLeft = 0;
  engine::ObjectRef mOverlay;
  engine::Ref<engine::Text> mCountdown;
  int miShownSeconds = -1;
};
