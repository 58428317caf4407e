/*
 * Runs the home screen: start() puts the shared game state back to its menu values and sets up the
 * buttons for the build, and OnItem turns a button's name into a screen change, a mode start or a
 * platform request. ClaimButtonState decides how the claim button looks, both at start and when
 * other code calls it later through the static instance. Store and Settings also switch the menu's
 * input off, and OnEnableUIInteractions() is there to switch it on again.
 */
#include "screens/main_menu_script.h"

#include "screens/online_board_hook.h"

#include "screens/bonus_timer_source.h"
#include "screens/screen_hooks.h"

#include "gameplay/pref_keys.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

engine::Ref<MainMenuScript> MainMenuScript::instance;

// The latest menu constructed takes the reference, before its template fields are filled, so the
// Refs inside it can still be empty when it is first reached.
MainMenuScript::MainMenuScript() { instance = this; }

const ScreenFields<MainMenuScript>& MainMenuScript::Fields() {
  // Built on the first call and shared by later ones. The pointers name members, not one menu, so
  // the same table serves any instance.
  static const ScreenFields<MainMenuScript> fields = [] {
    using M = MainMenuScript;
    ScreenFields<M> f;
    f.ref("_TeCoins", &M::_TeCoins)
        .ref("_TeClaimText", &M::_TeClaimText)
        .ref("_ClaimButton", &M::_ClaimButton)
        .sprites("_SpClaimState", &M::_SpClaimState)
        .text("_claimGreenN", &M::_claimGreenN)
        .text("_claimGreenP", &M::_claimGreenP)
        .text("_claimYellowN", &M::_claimYellowN)
        .text("_claimYellowP", &M::_claimYellowP)
        .color("_ClaimGreenColor", &M::_ClaimGreenColor)
        .color("_ClaimYellowColor", &M::_ClaimYellowColor)
        .object("_GoMoreGames", &M::_GoMoreGames)
        .object("_GoAchiveBtn", &M::_GoAchiveBtn)
        .object("_GoLeaderBtn", &M::_GoLeaderBtn)
        .object("_BackToMenuBtn", &M::_BackToMenuBtn)
        .ref("_AWCArcade", &M::_AWCArcade)
        .ref("_AWCTime", &M::_AWCTime)
        .ref("_AWCShop", &M::_AWCShop)
        .ref("_AWCFreeCoins", &M::_AWCFreeCoins);
    return f;
  }();
  return fields;
}

std::string MainMenuScript::SettingsScreenName() {
  // Each of the two names has its own row in MenuTemplates(); a further name would need one there
  // too.
  return BuildType() == eEXTERNAL_Build_Type::FreeWithAlphonso ? "SettingsCanvasAndroidRizevoze"
                                                                : "SettingsCanvasAndroid";
}

// Clears the mode that StartMode sets to 1 (Arcade) or 2 (Time Attack), so an enabled menu begins
// with no mode chosen.
void MainMenuScript::onEnable() { Hooks().SetSiGameState(0); }

void MainMenuScript::start() {
  ScreenHooks& hooks = Hooks();
  SetBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
  BeginEntry(nullptr);
  AnalyticsScreen("HomeScreen");

  hooks.SetGameState(ScreenHooks::kNone);
  RegisterHubText(eHubTextList::Coins, _TeCoins.get());
  hooks.ResetLevels();

  hooks.PlayMenuMusicIfNotPlaying();

  if (BonusTimeSource* timer = BonusTimeSource::Installed()) {
    // A remaining time of exactly 0 already counts as ready. With no timer installed the button
    // starts in its waiting look, and EnabledClaimButton() can still turn it later.
    ClaimButtonState(timer->RemainingTime() <= 0);
  } else {
    engine::log::warning("MainMenu: no bonus timer; the claim button waits");
    ClaimButtonState(false);
  }

  // The stored value works in reverse: 0 gives shadows of strength 0.5, and anything else gives
  // none.
  hooks.SetShadow(world().prefs().getInt(PrefKeys::Shadows) == 0 ? 0.5f : 0.0f);

  hooks.SetBallMaterial();
  // Hidden for every build first; only the CustomWithQuit test at the end shows it again.
  SetShown(_BackToMenuBtn, false);

  BeginEntry([] {});
  const eEXTERNAL_Build_Type build = BuildType();
  if (build == eEXTERNAL_Build_Type::Custom || build == eEXTERNAL_Build_Type::CustomWithQuit) {
    SetShown(_GoMoreGames, false);
    SetShown(_GoAchiveBtn, false);
    SetShown(_GoLeaderBtn, false);
  }
  if (build == eEXTERNAL_Build_Type::CustomWithQuit) SetShown(_BackToMenuBtn, true);
}

// Switches the claim button between ready and waiting. Each part may be absent: without a caption
// the button still changes, and without a button only the caption and the stored pressed sprite
// do.
void MainMenuScript::ClaimButtonState(bool pReady) {
  if (engine::Text* caption = _TeClaimText.get()) {
    caption->setFontSize(pReady ? kReadyFontSize : kWaitingFontSize);
    caption->setText(pReady ? " Claim " : " Free Coins ");
  }
  // This changes only the menu's own copy; the button receives it from the assignment at the end,
  // which must therefore stay after this line.
  _SpClaimState.pressedSprite = pReady ? _claimGreenP : _claimYellowP;
  engine::Button* button = _ClaimButton.get();
  if (!button) return;
  if (auto* image = button->gameObject().getComponent<engine::Image>()) {
    image->sprite = pReady ? _claimGreenN : _claimYellowN;
    // A state with no sprite name keeps the image's present shape, and then the colour alone tells
    // ready from waiting.
    if (!image->sprite.empty()) image->shape = engine::ImageShape::Sprite;
    image->color = pReady ? _ClaimGreenColor : _ClaimYellowColor;
  }
  if (auto* pulse = button->gameObject().getComponent<AnimationWithCurves_UI>()) {
    // Enabling comes before Animate() so that the pulse is restarted on an enabled component. One
    // that has not started yet, or is already running, is left alone.
    pulse->setEnabled(pReady);
    // Disabling stopped it; a claim that becomes ready while the menu is shown pulses again.
    if (pReady && !pulse->IsAnimating() && pulse->started()) pulse->Animate();
  }
  button->spriteState = _SpClaimState;
}

void MainMenuScript::StopButtonAnimations() {
  for (AnimationWithCurves_UI* a : {_AWCArcade.get(), _AWCTime.get(), _AWCShop.get(), _AWCFreeCoins.get()})
    if (a) a->StopAnimating();
}

// pMode is 1 for Arcade or 2 for Time Attack; only 1 sends the analytics event from here.
void MainMenuScript::StartMode(int pMode) {
  StopButtonAnimations();
  Leave("TapToPlay", Hooks().MainScreenManager(), 0, true);
  if (pMode == 1) AnalyticsEvent("GamePlay_OnGameStart_Play");
  Hooks().SetSiGameState(pMode);
}

void MainMenuScript::OnItem(const std::string& pName) {
  ScreenHooks& hooks = Hooks();
  if (pName == "Arcade") {
    StartMode(1);
  } else if (pName == "TimeAttack") {
    StartMode(2);
  } else if (pName == "Store") {
    StopButtonAnimations();
    Leave("ShopPage", hooks.SubScreenManager(), 0, true);
    SetEnable(false);
  } else if (pName == "Claim") {
    Leave("Free Coins", hooks.SubScreenManager(), 0, true);
  } else if (pName == "DailyRewards") {
    Open("DailyRewards", hooks.PopupScreenManager());
  } else if (pName == "Settings") {
    Open(SettingsScreenName(), hooks.SubScreenManager());
    // The menu under the settings screen takes no input until OnEnableUIInteractions() or another
    // SetEnable(true) gives it back.
    SetEnable(false);
  } else if (pName == "Credits") {
    StopButtonAnimations();
    Leave("CreditsPage", hooks.PopupScreenManager(), 0, true);
  } else if (pName == "Achievements") {
    SendIgnoringReply(eEXTERNAL_REQ_TYPE::Show_Achievement);
  } else if (pName == "LeaderBoard") {
    // One board: the tournaments board when the online layer has it, else the platform's.
    OnlineBoardHook::OpenTrophyBoard([] { SendIgnoringReply(eEXTERNAL_REQ_TYPE::Show_Score); });
  } else if (pName == "MoreGames") {
    SendIgnoringReply(eEXTERNAL_REQ_TYPE::MoreGames);
  } else if (pName == "BackToMenu") {
    SendIgnoringReply(eEXTERNAL_REQ_TYPE::ApplicationQuit);
  }
}

void MainMenuScript::OnBack() {
  // Back asks to quit only while the buttons may be used; at other times the press is dropped.
  if (_IsButtonInteractable) SendIgnoringReply(eEXTERNAL_REQ_TYPE::ApplicationQuit);
}
