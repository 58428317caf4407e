// SettingsScript: the settings screens "SettingsCanvasAndroid" and, in the FreeWithAlphonso
// build, "SettingsCanvasAndroidRizevoze" (sub manager, over the main menu, which stays disabled
// until they close): sound and music sliders that drive the live volumes, the shadow option,
// the microphone opt-out of the audio-recognition build and the privacy policy.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "engine/ui/slider.h"

class SettingsScript : public HoopScreen {
 public:
  engine::Ref<engine::Slider> _SFXSlider;
  engine::Ref<engine::Slider> _MusicSlider;
  engine::ObjectRef _ImgLeft;   // shadows on
  engine::ObjectRef _ImgRight;  // shadows off
  engine::ObjectRef ShadowText;
  engine::ObjectRef ShadowObjects;
  // The site whose "/privacy-policy/" page the privacy button opens.
  std::string _PrivacyPolicySite;

  static const ScreenFields<SettingsScript>& Fields();

  // Scene-bound: opens the address in the browser.
  void OpenURL(const std::string& pAddress);

  void start() override;
  void update() override;

 protected:
  void OnItem(const std::string& pName) override;

 private:
  void ToggleShadow();
  void LeaveSettings();
  void ShowShadowIndicators(bool pShadowsOn);
  // Marks the sound-recognition choice in force (On or Off).
  void ShowMicChoice();

  float mfLastSound = -1;
  float mfLastMusic = -1;
};
