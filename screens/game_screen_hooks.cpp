/*
 * Carries the screens' requests to the gameplay singletons, so that screens depend on the hooks
 * interface alone for them. Every call looks its singleton up afresh and keeps no pointer, so
 * objects replaced by a scene reload are picked up. When the singleton is missing, most actions
 * report NotConnected and do nothing, while most queries return the answer of the ScreenHooks base
 * class.
 */
#include "screens/game_screen_hooks.h"

#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/game_enums.h"
#include "gameplay/sound/sound_handler.h"
#include "engine/platform/services.h"
#include "gui/screen_manager.h"

namespace {

// Null while no GUIHandler exists, so each caller has to test it.
GUIHandler* Hub() { return GUIHandler::_sinstance.get(); }

}  // namespace

// Reports the missing target and returns from the method that uses the macro. The bare return
// means it fits only void methods; those that return a value write the test out themselves.
#define HV_NEED(ptr, what)  \
  if (!(ptr)) {             \
    NotConnected(what);     \
    return;                 \
  }

// The base class is asked only when there is no hub. A hub whose own handle is empty yields null,
// so callers must still test the result, as GamePause::start does. The other two manager getters
// follow the same rule.
ScreenManager* GameScreenHooks::MainScreenManager() {
  GUIHandler* h = Hub();
  if (!h) return ScreenHooks::MainScreenManager();
  return h->_MainScreenManager.get();
}
ScreenManager* GameScreenHooks::SubScreenManager() {
  GUIHandler* h = Hub();
  if (!h) return ScreenHooks::SubScreenManager();
  return h->_SubScreenManager.get();
}
ScreenManager* GameScreenHooks::PopupScreenManager() {
  GUIHandler* h = Hub();
  if (!h) return ScreenHooks::PopupScreenManager();
  return h->_PopupScreenManager.get();
}

void GameScreenHooks::RegisterText(eHubTextList pList, engine::Text* pText) {
  GUIHandler* h = Hub();
  HV_NEED(h, "GUIHandler text lists");
  // There is no default case, so a new kind of list needs its own line here; until then its text
  // would be registered nowhere.
  switch (pList) {
    case eHubTextList::Coins: h->AddTextToList(pText); break;
    case eHubTextList::Goals: h->AddGoalsText(pText); break;
    case eHubTextList::Wastage: h->AddWastageText(pText); break;
    case eHubTextList::Fired: h->AddFiredText(pText); break;
    case eHubTextList::Combos: h->AddCombosText(pText); break;
    case eHubTextList::Bonus: h->AddBonusText(pText); break;
    case eHubTextList::CurrentScore: h->AddCurrentScoreText(pText); break;
  }
}

void GameScreenHooks::TextMoveing(engine::RectTransform* mCurrentPosi, engine::RectTransform* mtargetposi,
                                  float pSpeed, int pTotalCoinsValue, int pCurrentCoins,
                                  AnimationWithCurves_UI* pTextToAnimate, int pCoinsAddingTime) {
  GUIHandler* h = Hub();
  HV_NEED(h, "GUIHandler.TextMoveing");
  h->TextMoveing(mCurrentPosi, mtargetposi, pSpeed, pTotalCoinsValue, pCurrentCoins, pTextToAnimate,
                 pCoinsAddingTime);
}

void GameScreenHooks::OnGameOver(GuiItemsManagerExtended* pScreen) {
  GUIHandler* h = Hub();
  HV_NEED(h, "GUIHandler.OnGameOver");
  h->OnGameOver(pScreen);
}

void GameScreenHooks::DisplayLoadingScreen() {
  GUIHandler* h = Hub();
  HV_NEED(h, "GUIHandler.DisplayLoadingScreen");
  h->DisplayLoadingScreen();
}

void GameScreenHooks::SetStrPlayerLoadedForm(const std::string& pScreen) {
  GUIHandler* h = Hub();
  HV_NEED(h, "GUIHandler._StrPlayerLoadedForm");
  h->_StrPlayerLoadedForm = pScreen;
}

// Unlike the other queries this one has no base answer to fall back on: without a hub it reports
// the gap and returns an empty string.
std::string GameScreenHooks::StrPlayerLoadedForm() {
  GUIHandler* h = Hub();
  if (!h) {
    NotConnected("GUIHandler._StrPlayerLoadedForm");
    return {};
  }
  return h->_StrPlayerLoadedForm;
}

// The state is a static member of BBGameManager, so reading and setting it need no live instance
// and no check.
int GameScreenHooks::SiGameState() { return BBGameManager::_siGameState; }
void GameScreenHooks::SetSiGameState(int pValue) { BBGameManager::_siGameState = pValue; }

void GameScreenHooks::SetGameState(GameState pState) {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager._eGameState");
  // The cast goes by number, so GameState and eGameState must give the same value to the same
  // state. Inserting an enumerator into only one of them would set a wrong state without a compile
  // error.
  m->_eGameState = static_cast<eGameState>(pState);
}

// Without a game manager there is no game type to compare, so the base class decides.
bool GameScreenHooks::IsTimeAttack() {
  BBGameManager* m = BBGameManager::sInstance.get();
  if (!m) return ScreenHooks::IsTimeAttack();
  return m->_eGameTypes == eGameTypes::TimeAttack;
}

// Only ever sets the mark; nothing in this class clears it again.
void GameScreenHooks::SetPauseButtonsClicked() {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager._IsPauseButtonsClicked");
  m->_IsPauseButtonsClicked = true;
}

void GameScreenHooks::OnGameRestartEvent() {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager.OnGameRestartEvent");
  m->OnGameRestartEvent();
}

void GameScreenHooks::OnGoToMainMenuEvent() {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager.OnGoToMainMenuEvent");
  m->OnGoToMainMenuEvent();
}

void GameScreenHooks::OnResumeEvent() {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager.OnResumeEvent");
  m->OnResumeEvent();
}

void GameScreenHooks::OnStartGame() {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager.OnStartGame");
  m->OnStartGame();
}

void GameScreenHooks::SetShadow(float pStrength) {
  BBGameManager* m = BBGameManager::sInstance.get();
  HV_NEED(m, "BBGameManager.SetShadow");
  m->SetShadow(pStrength);
}

// GamePause sets this to true when it opens and to false when it resumes, so the two calls have to
// stay paired on that path.
void GameScreenHooks::SetModesInPause(bool pPaused) {
  GameModeHandler* g = GameModeHandler::_instance.get();
  HV_NEED(g, "GameModeHandler.IsInPause");
  g->IsInPause = pPaused;
}

void GameScreenHooks::AddTime(float pSeconds) {
  GameModeHandler* g = GameModeHandler::_instance.get();
  HV_NEED(g, "GameModeHandler.AddTime");
  g->AddTime(pSeconds);
}

void GameScreenHooks::AddBalls(int pBalls) {
  GameModeHandler* g = GameModeHandler::_instance.get();
  HV_NEED(g, "GameModeHandler.AddBalls");
  g->AddBalls(pBalls);
}

// Reading falls back to the base class without a mode handler, whereas the setter below reports
// the missing handler and drops the value.
bool GameScreenHooks::CoinsPageFromGameover() {
  GameModeHandler* g = GameModeHandler::_instance.get();
  return g ? g->_bCoinsPAgeFromGameover : ScreenHooks::CoinsPageFromGameover();
}

void GameScreenHooks::SetCoinsPageFromGameover(bool pValue) {
  GameModeHandler* g = GameModeHandler::_instance.get();
  HV_NEED(g, "GameModeHandler._bCoinsPAgeFromGameover");
  g->_bCoinsPAgeFromGameover = pValue;
}

void GameScreenHooks::LoadGameModes() {
  GameModeHandler* g = GameModeHandler::_instance.get();
  HV_NEED(g, "GameModeHandler.LoadGameModes");
  g->LoadGameModes();
}

void GameScreenHooks::RestartInput() {
  BBSideControlHandler* c = BBSideControlHandler::sinstance.get();
  HV_NEED(c, "BBSideControlHandler.RestartInput");
  c->RestartInput();
}

void GameScreenHooks::ResetVelocity() {
  BBSideControlHandler* c = BBSideControlHandler::sinstance.get();
  HV_NEED(c, "BBSideControlHandler.ResetVelocity");
  c->ResetVelocity();
}

// A missing gameplay screen is accepted here without a NotConnected report. The button is held by
// its own handle and is tested separately.
void GameScreenHooks::SetGameplayPauseButton(bool pShown) {
  GamePlayScript* g = GamePlayScript::_sInstance.get();
  if (!g) return;  // no gameplay screen: nothing to hide or show
  if (engine::GameObject* button = g->_GoPauseButton.get()) button->setActive(pShown);
}

// The accessors are overloaded: without an argument they read, with one they write, so 3 uses left
// become 2. Both counts are written before BallUsage and PlayerUsage run, so these work on the
// lowered values.
void GameScreenHooks::CountDownSelectionUses() {
  PlayerHandler* p = PlayerHandler::_sinstance.get();
  HV_NEED(p, "PlayerHandler uses");
  p->_iPlayerUse(p->_iPlayerUse() - 1);
  p->_iBallUse(p->_iBallUse() - 1);
  p->BallUsage();
  p->PlayerUsage();
}

void GameScreenHooks::SetBallMaterial() {
  PlayerHandler* p = PlayerHandler::_sinstance.get();
  HV_NEED(p, "PlayerHandler.SetBallMaterial");
  p->SetBallMaterial();
}

void GameScreenHooks::ResetLevels() {
  LevelHandler* l = LevelHandler::_instance.get();
  HV_NEED(l, "LevelHandler.ResetLevels");
  l->ResetLevels();
}

void GameScreenHooks::PlayButtonClick() {
  SoundHandler* s = SoundHandler::instance.get();
  HV_NEED(s, "SoundHandler.PlayOneShotClip");
  s->PlayOneShotClip(ePlayClip::ButtonClick);
}

// Leaves the music alone when its source already holds the menu clip, so moving between menu
// screens does not start the track over. The clip is tested for null first; otherwise an empty
// source and an unset _AcMainMenu would compare equal and the call would return without starting
// anything.
void GameScreenHooks::PlayMenuMusicIfNotPlaying() {
  SoundHandler* s = SoundHandler::instance.get();
  HV_NEED(s, "SoundHandler.PlayBackGroundMusic");
  engine::audio::AudioSource* music = s->_MusicSource.get();
  if (music && music->clip() && music->clip() == s->_AcMainMenu) return;
  s->PlayBackGroundMusic(ePlayBackground::MainMenu);
}

// Reads the value kept by the handler, not the volume of the live source.
float GameScreenHooks::SoundVolume() {
  SoundHandler* s = SoundHandler::instance.get();
  return s ? s->_SoundVolume() : ScreenHooks::SoundVolume();
}

float GameScreenHooks::MusicVolume() {
  SoundHandler* s = SoundHandler::instance.get();
  return s ? s->_MusicVolume() : ScreenHooks::MusicVolume();
}

// The volume goes to two places: the live source, for an effect at once, and the handler's own
// value, which SoundVolume reads back. If the source is gone the value is still kept.
void GameScreenHooks::SetSoundVolume(float pValue) {
  SoundHandler* s = SoundHandler::instance.get();
  HV_NEED(s, "SoundHandler._SoundVolume");
  if (engine::audio::AudioSource* src = s->_SoundSource.get()) src->setVolume(pValue);
  s->_SoundVolume(pValue);
}

// The same two steps on the music source; the two volumes are independent of each other.
void GameScreenHooks::SetMusicVolume(float pValue) {
  SoundHandler* s = SoundHandler::instance.get();
  HV_NEED(s, "SoundHandler._MusicVolume");
  if (engine::audio::AudioSource* src = s->_MusicSource.get()) src->setVolume(pValue);
  s->_MusicVolume(pValue);
}

// The shell's browser when it has one (a window); otherwise the platform layer logs it.
void GameScreenHooks::OpenURL(const std::string& pAddress) { engine::platform::openInBrowser(pAddress); }
