// Toasts and pop-up messages through which the online controllers report results: type 0 a
// toast that fades by itself, type 1 a pop-up closed by its own button; other types are only
// logged. Every message shown is kept (time, text, type) for scripted play.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

class ToastUI : public engine::Component {
 public:
  engine::Ref<engine::Text> _infoMessage;
  // Seconds the view stays before hiding itself; 0 keeps it until its button closes it.
  float showSeconds = 0;
  void infoMessage(const std::string& pText);
  void update() override;

 private:
  double mfShownAt = -1;
};

class ToastUIController : public engine::Component {
 public:
  engine::Ref<ToastUI> toastUI;
  engine::Ref<ToastUI> PopUpUI;
  void ShowPopup(const std::string& pInfoMessage, int pPopupType);
};

struct ToastRecord {
  double t = 0;
  std::string text;
  int type = 0;
};

class Toast : public engine::Component {
 public:
  static engine::Ref<Toast> Instance;
  engine::Ref<ToastUIController> ToastUIController_;

  void awake() override;
  void ShowAndroidToastMessage(const std::string& pMessage, int pPopupType);

  // Every toast and pop-up shown in this process.
  static std::vector<ToastRecord>& Shown();
};

// Shows a toast through the live Toast when there is one; logs it otherwise.
void ShowToast(const std::string& pMessage, int pType);
