#include "screens/no_coin_popup.h"

#include "screens/screen_hooks.h"

void NoCoinPopup::awake() {
  invoke(kShownSeconds, [this] {
    // Nothing follows the notice: the offer under it stays open.
    RemoveGUIItemManager("NoCoinPopup", "", Hooks().PopupScreenManager(), Hooks().PopupScreenManager(), 0, true, 0);
  });
}

void NoCoinPopup::start() { BeginEntry(nullptr); }
