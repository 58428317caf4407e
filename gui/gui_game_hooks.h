// What the GUI framework needs to know from the game, asked through one interface the game
// installs at start: whether play is running, the quick-shot bar's drain time, hiding the quick
// bar, and the HUD hub's stop-animation callback. Without hooks, play counts as not running.
#pragma once

namespace engine {
class GameObject;
}

class GUIGameHooks {
 public:
  virtual ~GUIGameHooks() = default;
  // The game state is GamePlay and the game modes are not paused.
  virtual bool IsPlayRunning() const = 0;
  // Seconds the quick-shot bar takes to drain (the data store's _fFillBarReduceTime).
  virtual float FillBarReduceTime() const = 0;
  // Shows or hides the gameplay screen's quick bar.
  virtual void SetQuickBar(bool pShow) = 0;
  // The HUD hub's ReceivedCallBackToStopAnimation(obj).
  virtual void ReceivedCallBackToStopAnimation(engine::GameObject* obj) = 0;

  // The installed hooks (not owned), or null.
  static void Install(GUIGameHooks* pHooks);
  static GUIGameHooks* Installed();
};
