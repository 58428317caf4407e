/*
 * Makes the screens known to the UI templates and lists the template file of each menu.
 * RegisterScreenClasses() ties the class names used in templates to the C++ screens, with a parser
 * for those that read fields of their own, and has to run before a template that uses them is
 * loaded. MenuTemplates() ties a screen's name to its file and manager. A new menu screen
 * therefore needs its class registered in the first and a row in the second.
 */
#include "screens/screen_classes.h"

#include "screens/credits_page.h"
#include "screens/current_selection_script.h"
#include "screens/desktop_panels.h"
#include "screens/game_pause.h"
#include "screens/gameover_script.h"
#include "screens/loading_canvas_script.h"
#include "screens/main_menu_script.h"
#include "screens/no_coin_popup.h"
#include "screens/revive.h"
#include "screens/settings_script.h"
#include "screens/ball_selection.h"
#include "screens/horizontal_scroll_snap.h"
#include "screens/player_selection.h"
#include "screens/shop_models.h"
#include "screens/shop_page.h"
#include "screens/shop_video.h"
#include "screens/splash_screen_handler.h"

#include "gui/gui_template_kinds.h"

#include "engine/ui/ui_template.h"

#include <variant>

namespace {

// Registers a function on component T under a name that templates can call. The wrapper finds T on
// the target object and answers false when it has none, so pFn can take a reference without
// testing it. pFn is captured by copy because the registration outlives this call.
template <typename T, typename Fn>
void Method(const char* pName, Fn pFn) {
  engine::UiTemplateRegistry::instance().registerMethod(pName, [pFn](engine::GameObject& o, const engine::UiArg& a) {
    T* c = o.getComponent<T>();
    if (c) pFn(*c, a);
    return c != nullptr;
  });
}

}  // namespace

void RegisterScreenClasses() {
  // A repeated call does nothing. The flag is set before the work starts, so a call made from
  // within the registrations would return at once too.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterGuiTemplateKinds();
  RegisterScreenClass<GamePause>("GamePause", GamePause::Fields().Parser());
  RegisterScreenClass<Revive>("Revive", Revive::Fields().Parser());
  // No parser is passed, because this screen has no template fields of its own; the same goes for
  // LoadingCanvasScript.
  RegisterScreenClass<NoCoinPopup>("NoCoinPopup");
  RegisterScreenClass<GameoverScript>("GameoverScript", GameoverScript::Fields().Parser());
  RegisterScreenClass<LoadingCanvasScript>("LoadingCanvasScript");
  RegisterScreenClass<MainMenuScript>("MainMenuScript", MainMenuScript::Fields().Parser());
  RegisterScreenClass<CreditsPage>("CreditsPage");
  RegisterScreenClass<SettingsScript>("SettingsScript", SettingsScript::Fields().Parser());
  RegisterScreenClass<CurrentSelectionScript>("CurrentSelectionScript");
  RegisterScreenClass<SplashCanvasScript>("SplashCanvasScript");
  RegisterScreenClass<AchievementsPanel>("AchievementsPanel");
  RegisterScreenClass<LeaderboardOffline>("LeaderboardOffline");
  RegisterScreenClass<DesktopToast>("DesktopToast");
  RegisterScrollSnapKey();
  RegisterShopModelKinds();
  // Under the guard above, this connection is made once per run.
  ShopVideoOffer::ConnectToAds();
  RegisterScreenClass<Shop>("Shop");
  RegisterScreenClass<BallSelection>("BallSelection", BallSelection::Fields().Parser());
  RegisterScreenClass<PlayerSelection>("PlayerSelection", PlayerSelection::Fields().Parser());

  // An argument that is not a string is ignored, yet the call still counts as handled, since
  // Method answers only whether the component was found.
  Method<SettingsScript>("SettingsScript.OpenURL", [](SettingsScript& s, const engine::UiArg& a) {
    if (const auto* address = std::get_if<std::string>(&a)) s.OpenURL(*address);
  });
  Method<CurrentSelectionScript>("CurrentSelectionScript.CallGameplay",
                                 [](CurrentSelectionScript& s, const engine::UiArg&) { s.CallGameplay(); });
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<MenuTemplate>& MenuTemplates() {
  using M = MenuTemplate::Manager;
  // The first value is the screen's name, which can differ from its class name: the class
  // PlayerSelection serves "PlayerShop". The manager has to agree with the one the screens pass
  // for that name, as Popup does for "NoCoinPopup" in Revive::Buy().
  static const std::vector<MenuTemplate> all = {
      {"MainMenu_Android", "ui/menus/MainMenu_Android.json", M::Main},
      {"Pause", "ui/menus/Pause.json", M::Sub},
      {"Revive", "ui/menus/Revive.json", M::Popup},
      {"NoCoinPopup", "ui/menus/NoCoinPopup.json", M::Popup},
      {"Gameover", "ui/menus/Gameover.json", M::Main},
      {"LoadingCanvas", "ui/menus/LoadingCanvas.json", M::Main},
      {"CreditsPage", "ui/menus/CreditsPage.json", M::Popup},
      {"SettingsCanvasAndroid", "ui/menus/SettingsCanvasAndroid.json", M::Sub},
      {"SettingsCanvasAndroidRizevoze", "ui/menus/SettingsCanvasAndroidRizevoze.json", M::Sub},
      {"CurrentSelection", "ui/menus/CurrentSelection.json", M::Sub},
      {"SplashCanvas", "ui/menus/SplashCanvas.json", M::None},
      {"AchievementsPanel", "ui/menus/AchievementsPanel.json", M::Popup},
      {"LeaderboardOffline", "ui/menus/LeaderboardOffline.json", M::Popup},
      {"DesktopToast", "ui/menus/DesktopToast.json", M::Popup},
      {"ShopPage", "ui/shop/ShopPage.json", M::Sub},
      {"BallsSelection", "ui/shop/BallsSelection.json", M::Sub},
      {"PlayerShop", "ui/shop/PlayerShop.json", M::Sub},
  };
  return all;
}
