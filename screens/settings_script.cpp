/*
 * Runs the settings screen: start copies the stored choices into the controls, update passes on
 * slider moves and the back key, and OnItem handles the buttons by name. Volumes, shadow strength
 * and web pages go through the screen hooks, the shadow choice is kept in the prefs, and the
 * microphone choice is asked of and sent to the bridge.
 */
#include "screens/settings_script.h"

#include "screens/main_menu_script.h"
#include "screens/screen_hooks.h"

#include "gameplay/pref_keys.h"

#include "engine/core/world.h"

const ScreenFields<SettingsScript>& SettingsScript::Fields() {
  // Built once, on the first call, and shared by all later ones.
  static const ScreenFields<SettingsScript> fields = [] {
    using S = SettingsScript;
    ScreenFields<S> f;
    f.ref("_SFXSlider", &S::_SFXSlider)
        .ref("_MusicSlider", &S::_MusicSlider)
        .object("_ImgLeft", &S::_ImgLeft)
        .object("_ImgRight", &S::_ImgRight)
        .object("ShadowText", &S::ShadowText)
        .object("ShadowObjects", &S::ShadowObjects)
        .text("_PrivacyPolicySite", &S::_PrivacyPolicySite);
    return f;
  }();
  return fields;
}

namespace {
// Searches depth first, a child before its own children, and returns the first match; the root
// itself is not tested.
engine::GameObject* FindNamed(engine::GameObject& pRoot, const std::string& pName) {
  for (engine::GameObject* c : pRoot.children()) {
    if (c->name() == pName) return c;
    if (engine::GameObject* below = FindNamed(*c, pName)) return below;
  }
  return nullptr;
}
}  // namespace

void SettingsScript::ShowMicChoice() {
  // The choice in force carries a check mark (the bridge keeps the state).
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::mInstance.get();
  // Without a bridge the choice shows as Off.
  const bool on = bridge && bridge->IsMicOn();
  if (engine::GameObject* mark = FindNamed(gameObject(), "OnMark")) mark->setActive(on);
  if (engine::GameObject* mark = FindNamed(gameObject(), "OffMark")) mark->setActive(!on);
}

// Exactly one of the two images is shown at a time.
void SettingsScript::ShowShadowIndicators(bool pShadowsOn) {
  SetShown(_ImgLeft, pShadowsOn);
  SetShown(_ImgRight, !pShadowsOn);
}

void SettingsScript::start() {
  // The shadow option is not offered on this screen.
  SetShown(ShadowObjects, false);
  SetShown(ShadowText, false);
  ShowMicChoice();
  BeginEntry(nullptr);
  // The stored value is inverted: 0 means shadows on, 1 means off.
  ShowShadowIndicators(world().prefs().getInt(PrefKeys::Shadows) == 0);
  ScreenHooks& hooks = Hooks();
  // Remembered before the sliders are set, so that update finds them equal and does not write the
  // same volumes back.
  mfLastSound = hooks.SoundVolume();
  mfLastMusic = hooks.MusicVolume();
  if (engine::Slider* s = _SFXSlider.get()) s->setValue(mfLastSound);
  if (engine::Slider* s = _MusicSlider.get()) s->setValue(mfLastMusic);
}

void SettingsScript::update() {
  HoopScreen::update();
  ScreenHooks& hooks = Hooks();
  // Each volume set is a durable store write: only a moved slider writes.
  if (engine::Slider* s = _MusicSlider.get(); s && s->value() != mfLastMusic) {
    mfLastMusic = s->value();
    hooks.SetMusicVolume(mfLastMusic);
  }
  if (engine::Slider* s = _SFXSlider.get(); s && s->value() != mfLastSound) {
    mfLastSound = s->value();
    hooks.SetSoundVolume(mfLastSound);
  }
  // The IsLeaving test keeps a second back press from starting the exit again.
  if (world().input().backPressed() && !IsLeaving()) LeaveSettings();
}

void SettingsScript::OnItem(const std::string& pName) {
  if (pName == "Shadow") ToggleShadow();
  else if (pName == "OptOutOn") {
    SendIgnoringReply(eEXTERNAL_REQ_TYPE::MicStatus, "1");
    ShowMicChoice();
  } else if (pName == "OptOutOff") {
    SendIgnoringReply(eEXTERNAL_REQ_TYPE::MicStatus, "0");
    ShowMicChoice();
  }
  else if (pName == "PrivacyPolicy") OpenURL(_PrivacyPolicySite + "/privacy-policy/");
  else if (pName == "Back") LeaveSettings();
}

void SettingsScript::ToggleShadow() {
  engine::Prefs& prefs = world().prefs();
  // Stored 1 becomes 0 with strength 0.5, stored 0 becomes 1 with strength 0; another value
  // changes nothing.
  const int shadows = prefs.getInt(PrefKeys::Shadows);
  if (shadows == 1) {
    prefs.setInt(PrefKeys::Shadows, 0);
    ShowShadowIndicators(true);
    Hooks().SetShadow(0.5f);
  } else if (shadows == 0) {
    prefs.setInt(PrefKeys::Shadows, 1);
    ShowShadowIndicators(false);
    Hooks().SetShadow(0.0f);
  }
}

void SettingsScript::LeaveSettings() {
  Leave("", OwnManager(), 0, true);
  // The main menu stays disabled while this screen is open, so it has to be enabled on the way
  // out.
  if (MainMenuScript* menu = MainMenuScript::instance.get()) menu->SetEnable(true);
}

void SettingsScript::OpenURL(const std::string& pAddress) { Hooks().OpenURL(pAddress); }
