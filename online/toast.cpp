/*
 * Passes a message from ShowToast() through the live Toast and its controller to one of two views,
 * or to the log when a link is missing. The controller picks the view by type, activates it and
 * records the message; the view then times its own hiding.
 */
#include "online/toast.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

engine::Ref<Toast> Toast::Instance;

std::vector<ToastRecord>& Toast::Shown() {
  // Built on first use, so it does not depend on the initialization order of other statics.
  // Callers get the list itself, not a copy.
  static std::vector<ToastRecord> shown;
  return shown;
}

void ToastUI::infoMessage(const std::string& pText) {
  if (engine::Text* t = _infoMessage.get()) t->setText(pText);
  // A new message restarts the timer: with showSeconds at 3, a second message after 2 s keeps the
  // view until 5 s.
  mfShownAt = world().time().realtimeSinceStartup();
}

void ToastUI::update() {
  // A negative mfShownAt means that no timer is running.
  if (showSeconds <= 0 || mfShownAt < 0) return;
  if (world().time().realtimeSinceStartup() - mfShownAt >= showSeconds) {
    mfShownAt = -1;
    gameObject().setActive(false);
  }
}

void ToastUIController::ShowPopup(const std::string& pInfoMessage, int pPopupType) {
  engine::log::infof("{}: {}", pInfoMessage, pPopupType);
  ToastUI* view = pPopupType == 0 ? toastUI.get() : pPopupType == 1 ? PopUpUI.get() : nullptr;
  // An unknown type or an unbound view leaves just the log line above, with no record in Shown().
  if (!view) return;
  view->gameObject().setActive(true);
  view->infoMessage(pInfoMessage);
  Toast::Shown().push_back({world().time().realtimeSinceStartup(), pInfoMessage, pPopupType});
}

void Toast::awake() {
  if (!Instance) Instance = this;
}

void Toast::ShowAndroidToastMessage(const std::string& pMessage, int pPopupType) {
  if (ToastUIController* c = ToastUIController_.get()) c->ShowPopup(pMessage, pPopupType);
  else engine::log::infof("{}: {}", pMessage, pPopupType);
}

void ShowToast(const std::string& pMessage, int pType) {
  if (Toast* t = Toast::Instance.get()) t->ShowAndroidToastMessage(pMessage, pType);
  else engine::log::infof("{}: {}", pMessage, pType);
}
