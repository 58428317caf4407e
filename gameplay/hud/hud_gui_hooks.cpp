/*
 * Answers the GUI framework's questions from live HUD state. One stateless object reads the HUD
 * calls, the data store and the gameplay screen afresh on each query, so it keeps working when a
 * scene replaces them.
 */
#include "gameplay/hud/hud_gui_hooks.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/hud_calls.h"

#include "gui/curve_animations.h"
#include "gui/gui_game_hooks.h"

#include "engine/core/object.h"

namespace {

// The data store's default quick-shot window, for a scene without one.
constexpr float kDefaultFillBarReduceTime = 0.6f;

class HudGuiHooks final : public GUIGameHooks {
 public:
  bool IsPlayRunning() const override {
    return HudCalls::GameState() == HudGameState::GamePlay && !HudCalls::IsInPause();
  }
  float FillBarReduceTime() const override {
    DataHandler* data = DataHandler::_instance.get();
    return data ? data->_fFillBarReduceTime : kDefaultFillBarReduceTime;
  }
  void SetQuickBar(bool pShow) override {
    if (GamePlayScript* screen = GamePlayScript::_sInstance.get()) screen->SetQuickBar(pShow);
  }
  // A delayed stop of an element's curve animations.
  void ReceivedCallBackToStopAnimation(engine::GameObject* obj) override {
    // An object may carry several ActionScript components, so each one is stopped.
    if (!obj) return;
    for (ActionScript* a : obj->getComponents<ActionScript>()) a->StopAnimating();
  }
};

}  // namespace

void InstallHudGuiHooks() {
  // Static because Install receives only a pointer, which must outlive this function.
  static HudGuiHooks hooks;
  GUIGameHooks::Install(&hooks);
}
