// Stand-ins for the areas the shot and the game modes talk to (sound, HUD hub, gameplay
// screen, level loader, effects): each records what it was asked, so tests can check the
// calls, and the level stand-in applies a level the way the loader does (a new ball).
#pragma once

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/hooks/basket_motion_hook.h"
#include "gameplay/shot/hooks/effects_hook.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"
#include "gameplay/shot/hooks/level_hook.h"
#include "gameplay/shot/hooks/shot_sound_hook.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shottest {

class FakeSound : public ShotSoundHook {
 public:
  std::vector<std::string> clips, tracks;
  int musicChecks = 0, soundChecks = 0;
  void PlayOneShotClip(const char* clip) override { clips.emplace_back(clip); }
  void PlayBackGroundMusic(const char* track) override { tracks.emplace_back(track); }
  void CheckMusicState() override { ++musicChecks; }
  void CheckSoundState() override { ++soundChecks; }
  int count(const std::string& clip) const { return static_cast<int>(std::count(clips.begin(), clips.end(), clip)); }
};

// The hub with one text per pop-up field, kept on an object of the world.
class FakeHub : public GuiHubHook {
 public:
  struct ScreenCall {
    std::string what;  // "load" or "remove"
    eScreenManager manager;
    std::string name;
  };
  std::vector<ScreenCall> calls;
  int reviveConditions = 0;
  bool applicationLoaded = false;
  std::vector<eHubText> coinsPlacedAt;
  std::map<eHubText, engine::Text*> texts;
  // What ReviveCondition does besides counting (the hub sets the state Revive).
  bool setReviveState = true;

  void MakeTexts(engine::World& world) {
    engine::GameObject* holder = world.createObject("HubTexts");
    for (int i = 0; i <= static_cast<int>(eHubText::_TeCoinsText); ++i)
      texts[static_cast<eHubText>(i)] = holder->addComponent<engine::Text>();
  }
  std::string text(eHubText which) const {
    auto it = texts.find(which);
    return it == texts.end() || !it->second ? std::string("<absent>") : it->second->text();
  }

  void LoadScreen(eScreenManager manager, const std::string& name) override {
    calls.push_back({"load", manager, name});
  }
  void RemoveScreen(eScreenManager manager, const std::string& name, bool) override {
    calls.push_back({"remove", manager, name});
  }
  void ReviveCondition() override {
    ++reviveConditions;
    if (setReviveState && BBGameManager::sInstance) BBGameManager::sInstance->_eGameState = eGameState::Revive;
  }
  void SetApplicationLoaded(bool loaded) override { applicationLoaded = loaded; }
  engine::Text* HubText(eHubText which) override {
    auto it = texts.find(which);
    return it == texts.end() ? nullptr : it->second;
  }
  void PlaceCoinsTextAt(eHubText row) override { coinsPlacedAt.push_back(row); }

  int loads(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const ScreenCall& c) { return c.what == "load" && c.name == name; }));
  }
};

class FakeScreen : public GameplayScreenHook {
 public:
  engine::Image* bar = nullptr;
  std::vector<bool> quickBar;
  std::string scoreOnCombos, goalParticleText, coinsText;
  std::vector<std::string> perfect{"Perfect!"}, normal{"Nice"};
  std::vector<eCounterPulse> pulses;
  std::vector<engine::Vec3> markers;
  int markersHidden = 0;
  std::vector<eCancelEdge> edges;
  int pauseClicks = 0;
  std::vector<bool> interactions;

  void MakeBar(engine::World& world) {
    bar = world.createObject("FillBar")->addComponent<engine::Image>();
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->setFillAmount(0);
  }
  void SetQuickBar(bool show) override { quickBar.push_back(show); }
  engine::Image* FillBarImage() override { return bar; }
  void SetScoreOnCombos(const std::string& t) override { scoreOnCombos = t; }
  void SetGoalParticleText(const std::string& t) override { goalParticleText = t; }
  const std::vector<std::string>& PerfectTexts() override { return perfect; }
  const std::vector<std::string>& NormalTexts() override { return normal; }
  void Pulse(eCounterPulse which) override { pulses.push_back(which); }
  void SetCoinsText(const std::string& t) override { coinsText = t; }
  void ShowCancelMarker(const engine::Vec3& at) override { markers.push_back(at); }
  void HideCancelMarker() override { ++markersHidden; }
  void LightCancelEdge(eCancelEdge edge) override { edges.push_back(edge); }
  void PauseButtonClicked() override {
    ++pauseClicks;
    if (BBGameManager::sInstance) BBGameManager::sInstance->OnPauesEvent();
  }
  void SetUIInteractions(bool on) override { interactions.push_back(on); }
  int pulseCount(eCounterPulse which) const {
    return static_cast<int>(std::count(pulses.begin(), pulses.end(), which));
  }
};

// Applies a level the way the loader does: clears the aim and spawns the level's ball.
class FakeLevels : public ShotLevelHook {
 public:
  int loadLevels = 0, destroyedPacks = 0, restarts = 0, nextLevels = 0;
  bool packExhausted = false;  // what LoadNextLevel answers
  bool editMode = false;
  int level = 1;
  std::string pack = "first";
  // Runs when a level is applied, before its ball is spawned (tests move the shooter here).
  std::function<void(int level)> onApply;

  bool IsLevelEditMode() override { return editMode; }
  void LoadLevels() override {
    ++loadLevels;
    Apply();
  }
  void DestroyLoadedPack() override { ++destroyedPacks; }
  void RestartLevel() override { ++restarts; }
  bool LoadNextLevel() override {
    ++nextLevels;
    ++level;
    Apply();
    return packExhausted;
  }
  int CurrentLevel() override { return level; }
  std::string CurrentPack() override { return pack; }

 private:
  void Apply() {
    if (BBSideControlHandler* control = BBSideControlHandler::sinstance.get()) control->ResetDots();
    if (onApply) onApply(level);
    if (BBGameManager* gm = BBGameManager::sInstance.get()) gm->OnStartGame();
  }
};

class FakeEffects : public ShotEffectsHook {
 public:
  int fireRemoved = 0, flameOff = 0;
  void RemoveFireParticle() override { ++fireRemoved; }
  void DeactivateRingFlameParticle() override { ++flameOff; }
};

// A basket moved by a function of game time (the pose it is given is absolute).
class FakeBasketMotion : public BasketMotionHook {
 public:
  engine::GameObject* object = nullptr;
  std::function<engine::Vec3(double)> position;
  engine::GameObject* MovedObject() override { return object; }
  bool PoseAt(double t, engine::Vec3& p, engine::Quat& q) override {
    if (!object || !position) return false;
    p = position(t);
    q = object->transform().rotation();
    return true;
  }
};

}  // namespace shottest
