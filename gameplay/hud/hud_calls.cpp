/*
 * Forwards HUD calls through one shared table of std::function entries, so the callers need no
 * access to the managers behind them. Each wrapper passes its entry and a label to Call (for
 * reads) or Do (for actions), which runs the bound function or falls back to a logged note and a
 * default. The table is consulted at call time, so an entry bound or replaced through hooks()
 * takes effect from the next call.
 */
#include "gameplay/hud/hud_calls.h"

#include "engine/core/log.h"

#include <set>
#include <string>

namespace {

HudCallHooks gHooks;
// Keyed by label, not by entry: GameState() and SetGameState() share "BBGameManager._eGameState",
// so whichever is called unbound first logs for both.
std::set<std::string> gToldUnbound;

// The first call of an unbound entry says so once.
void Unbound(const char* what) {
  if (gToldUnbound.insert(what).second) engine::log::infof("HUD: {} is not linked; the call does nothing", what);
}

// R is deduced from both the function and the fallback, so the two types must match exactly. The
// arguments have their own pack P, which lets them convert to the hook's parameter types A.
template <typename R, typename... A, typename... P>
R Call(const std::function<R(A...)>& fn, const char* what, R fallback, P&&... args) {
  if (fn) return fn(std::forward<P>(args)...);
  Unbound(what);
  return fallback;
}

template <typename... A, typename... P>
void Do(const std::function<void(A...)>& fn, const char* what, P&&... args) {
  if (fn) fn(std::forward<P>(args)...);
  else Unbound(what);
}

}  // namespace

namespace HudCalls {

HudCallHooks& hooks() { return gHooks; }

// Clearing the notes along with the bindings lets an entry that is still unbound log again after a
// reset.
void reset() {
  gHooks = HudCallHooks{};
  gToldUnbound.clear();
}

int GameState() { return Call(gHooks.gameState, "BBGameManager._eGameState", 0); }
void SetGameState(int v) { Do(gHooks.setGameState, "BBGameManager._eGameState", v); }
int GameTypes() { return Call(gHooks.gameTypes, "BBGameManager._eGameTypes", 0); }
int SiGameState() { return Call(gHooks.siGameState, "BBGameManager._siGameState", 0); }
void SetPauseButtonsClicked(bool v) { Do(gHooks.setPauseButtonsClicked, "BBGameManager._IsPauseButtonsClicked", v); }
void PlayedWithAllCharacters() { Do(gHooks.playedWithAllCharacters, "BBGameManager.PlayedWithAllCharacters"); }
void OnPauesEvent() { Do(gHooks.onPauesEvent, "BBGameManager.OnPauesEvent"); }
void IdleShooterAndStopClips() { Do(gHooks.idleShooterAndStopClips, "BBSideControlHandler shooter idle"); }
void SetInputOnPauseButton(bool v) { Do(gHooks.setInputOnPauseButton, "BBSideControlHandler._IsInputOnPauseButton", v); }
bool IsScoreAdded() { return Call(gHooks.isScoreAdded, "GameModeHandler._bIsScoreAdded", false); }
void SetScoreAdded(bool v) { Do(gHooks.setScoreAdded, "GameModeHandler._bIsScoreAdded", v); }
void SetRefTime(float s) { Do(gHooks.setRefTime, "GameModeHandler._fRefTime", s); }
bool IsInPause() { return Call(gHooks.isInPause, "GameModeHandler.IsInPause", false); }
void ResetComboWastageFiredBallsInfo() {
  Do(gHooks.resetComboWastageFiredBallsInfo, "GameModeHandler.ResetComboWastageFiredBallsInfo");
}
void SetQuickShotBarValue(engine::Image* bar, int v) {
  Do(gHooks.setQuickShotBarValue, "GameModeHandler.SetQuickShotBarValue", bar, v);
}
void FillBarAccleration(engine::Image* bar, float target, float speed) {
  Do(gHooks.fillBarAccleration, "GameModeHandler.FillBarAccleration", bar, target, speed);
}
void ScoreUpdate(engine::Text* text) { Do(gHooks.scoreUpdate, "GameModeHandler.ScoreUpdate", text); }
void UpdateScore() { Do(gHooks.updateScore, "GameModeHandler.UpdateScore"); }
void LoadLevelOnTapToPlay() { Do(gHooks.loadLevelOnTapToPlay, "GameModeHandler.LoadLevelOnTapToPlay"); }
void SetBallFadeOutTexture(int n) { Do(gHooks.setBallFadeOutTexture, "ObjectCollection._MaBallFadeOut", n); }
void EnablePlayerWalking() { Do(gHooks.enablePlayerWalking, "CameraMovement PlayerWalking"); }
// The cast is needed because a bare nullptr would make Call deduce two different types for R.
engine::GameObject* RingFlame() {
  return Call(gHooks.ringFlame, "ParticleHandler._GoRingFlame", static_cast<engine::GameObject*>(nullptr));
}

}  // namespace HudCalls
