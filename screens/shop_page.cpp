/*
 * Runs the shop's entry page, from which the player goes to the ball shop, the shooter shop or
 * back to the main menu. A click passes from OnItem to a routine that waits for the end of the
 * frame and then lets Handle pick the target by name. mbWaitingForAction spans that wait and also
 * holds off the back action.
 */
#include "screens/shop_page.h"

#include "screens/main_menu_script.h"
#include "screens/screen_hooks.h"

#include "gui/gui_item.h"

#include "engine/core/object.h"
#include "engine/core/routine.h"

void Shop::start() {
  SetBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
  BeginEntry(nullptr);
}

void Shop::OnSelectedEvent(GUIItem* pItem) {
  // The entry page sounds every click, even while it animates.
  if (pItem && (IsAnimating() || IsLeaving())) Hooks().PlayButtonClick();
  HoopScreen::OnSelectedEvent(pItem);
}

void Shop::OnItem(const std::string& pName) {
  if (mbWaitingForAction) return;
  mbWaitingForAction = true;
  startRoutine(HandleAtEndOfFrame(pName));
}

// Takes the name by value: the routine outlives the caller's string across the wait.
engine::Routine Shop::HandleAtEndOfFrame(std::string pName) {
  co_await engine::waitEndOfFrame();
  Handle(pName);
  mbWaitingForAction = false;
}

void Shop::Handle(const std::string& pName) {
  // Checked again here because leaving may have begun since the click.
  if (IsLeaving()) return;
  ScreenHooks& hooks = Hooks();
  if (pName == "Balls") {
    hooks.SetStrPlayerLoadedForm("ShopPage");
    Leave("BallsSelection", hooks.SubScreenManager(), 0, false);
  } else if (pName == "Player") {
    hooks.SetStrPlayerLoadedForm("ShopPage");
    Leave("PlayerShop", hooks.SubScreenManager(), 0, false);
  } else if (pName == "Back") {
    LeaveShop();
  }
}

void Shop::OnBack() {
  if (_IsButtonInteractable && !mbWaitingForAction) LeaveShop();
}

void Shop::LeaveShop() {
  Leave("MainMenu_Android", Hooks().MainScreenManager(), 0, true);
  if (MainMenuScript* menu = MainMenuScript::instance.get()) menu->SetEnable(true);
}
