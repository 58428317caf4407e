#include "screens/no_coin_popup.h"

#include "screens/screen_hooks.h"

#include "gui/screen_manager.h"

void NoCoinPopup::awake() {
  invoke(kShownSeconds, [this] {
    // Nothing follows the notice: the offer under it stays open.
    RemoveGUIItemManager("NoCoinPopup", "", Hooks().PopupScreenManager(), Hooks().PopupScreenManager(), 0, true, 0);
  });
}

void NoCoinPopup::start() { BeginEntry(nullptr); }

void NoCoinPopup::onDestroy() {
  // The offer under the notice takes input again.
  if (ScreenManager* popup = Hooks().PopupScreenManager())
    if (GUIItemsManager* offer = popup->GetGUIItemManagerWithName("Revive")) offer->SetEnable(true);
}
