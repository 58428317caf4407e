// A game-scene stand-in for the screens: a world with an event system, the three screen
// managers holding the menu templates (plus plain stand-ins for the screens other folders
// provide), the data handler and achievements, and recording hooks that play the hub, game
// manager, modes, control and sound manager the way those classes behave.
#pragma once

#include "screens/bonus_timer_source.h"
#include "screens/desktop_panels.h"
#include "screens/online_board_hook.h"
#include "screens/hoop_screen.h"
#include "screens/screen_classes.h"
#include "screens/screen_hooks.h"

#include "bridge/acheivements_manager.h"
#include "bridge/external_interface_handler.h"
#include "gameplay/data_handler.h"
#include "gui/curve_animations.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace screenstest {

using namespace engine;

// Builds the world a screen test runs in and gives it helpers to open screens, click by name, step
// frames and read what was sent to the platform. SetUp installs the recording hooks first and then
// creates the managers with their templates; the screens reach the rest of the game through those
// hooks, which keep calls, states and volumes for the test to compare. A Flight holds the
// arguments of one text animation request. Time moves only when the world is stepped by 1/60 s,
// and the click and key helpers step one frame themselves.
struct Flight {
  RectTransform* from = nullptr;
  RectTransform* to = nullptr;
  float speed = 0;
  int total = 0, current = 0, steps = 0;
  AnimationWithCurves_UI* animation = nullptr;
};

// The manager pointers are filled in by ScreensWorld::SetUp and belong to the world, so they are
// dead once TearDown has reset it. Plain states are overwritten by their setters, while the lists
// and sums grow until a test clears them.
class RecordingHooks : public ScreenHooks {
 public:
  ScreenManager* main = nullptr;
  ScreenManager* sub = nullptr;
  ScreenManager* popup = nullptr;
  std::vector<std::string> calls;
  std::map<eHubTextList, std::vector<Text*>> registered;
  std::vector<Flight> flights;
  std::vector<float> shadows;
  std::vector<std::string> urls;
  std::vector<float> musicSets, soundSets;
  std::string playerLoadedForm;
  // Two separate states: siGameState is both read and set by way of the hooks, while gameState
  // takes the enum value given to SetGameState and starts at kNone.
  int siGameState = 0;
  int gameState = kNone;
  bool timeAttack = false;
  bool coinsPage = true;
  bool modesInPause = false;
  bool pauseButtonShown = true;
  bool pauseButtonsClicked = false;
  float timeAdded = 0;
  int ballsAdded = 0;
  float soundVolume = 1, musicVolume = 1;

  // Matches the whole string, so a misspelt name counts 0 and a check for "not called" would pass
  // unnoticed.
  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  ScreenManager* MainScreenManager() override { return main; }
  ScreenManager* SubScreenManager() override { return sub; }
  ScreenManager* PopupScreenManager() override { return popup; }
  void RegisterText(eHubTextList l, Text* t) override { registered[l].push_back(t); }
  // The animation comes before steps here but after it in Flight, so the initialiser below swaps
  // the last two arguments.
  void TextMoveing(RectTransform* a, RectTransform* b, float speed, int total, int current, AnimationWithCurves_UI* anim,
                   int steps) override {
    flights.push_back(Flight{a, b, speed, total, current, steps, anim});
  }
  // As the hub does: game over, and the offer leaves for "Gameover" with its exit animation.
  void OnGameOver(GuiItemsManagerExtended* s) override {
    calls.push_back("OnGameOver");
    gameState = kGameOver;
    // The offer is closed in the popup manager while "Gameover" is opened in the main one, so both
    // managers are passed.
    s->RemoveGUIItemManager("Revive", "Gameover", main, popup, 0, false, 0);
  }
  void DisplayLoadingScreen() override { calls.push_back("DisplayLoadingScreen"); }
  void SetStrPlayerLoadedForm(const std::string& s) override { playerLoadedForm = s; }
  std::string StrPlayerLoadedForm() override { return playerLoadedForm; }
  int SiGameState() override { return siGameState; }
  void SetSiGameState(int v) override { siGameState = v; }
  void SetGameState(GameState s) override { gameState = s; }
  bool IsTimeAttack() override { return timeAttack; }
  void SetPauseButtonsClicked() override { pauseButtonsClicked = true; }
  void OnGameRestartEvent() override { calls.push_back("OnGameRestartEvent"); }
  void OnGoToMainMenuEvent() override {
    calls.push_back("OnGoToMainMenuEvent");
    siGameState = 0;
  }
  void OnResumeEvent() override {
    calls.push_back("OnResumeEvent");
    gameState = kGamePlay;
  }
  void OnStartGame() override { calls.push_back("OnStartGame"); }
  void SetShadow(float s) override { shadows.push_back(s); }
  void SetModesInPause(bool p) override { modesInPause = p; }
  // Adds up instead of overwriting, so a second revive in one test shows as a larger total.
  void AddTime(float s) override { timeAdded += s; }
  void AddBalls(int b) override { ballsAdded += b; }
  bool CoinsPageFromGameover() override { return coinsPage; }
  void SetCoinsPageFromGameover(bool v) override { coinsPage = v; }
  void LoadGameModes() override { calls.push_back("LoadGameModes"); }
  void RestartInput() override { calls.push_back("RestartInput"); }
  void ResetVelocity() override { calls.push_back("ResetVelocity"); }
  void SetGameplayPauseButton(bool shown) override { pauseButtonShown = shown; }
  void CountDownSelectionUses() override { calls.push_back("CountDownSelectionUses"); }
  void SetBallMaterial() override { calls.push_back("SetBallMaterial"); }
  void ResetLevels() override { calls.push_back("ResetLevels"); }
  void PlayButtonClick() override { calls.push_back("ButtonClick"); }
  void PlayMenuMusicIfNotPlaying() override { calls.push_back("MenuMusic"); }
  float SoundVolume() override { return soundVolume; }
  float MusicVolume() override { return musicVolume; }
  // Keeps the value and also logs the write. The log lets a test tell "set again to the same
  // value" from "not set at all", which the value alone cannot show.
  void SetSoundVolume(float v) override {
    soundVolume = v;
    soundSets.push_back(v);
  }
  void SetMusicVolume(float v) override {
    musicVolume = v;
    musicSets.push_back(v);
  }
  void OpenURL(const std::string& a) override { urls.push_back(a); }
};

// A bonus clock that stands still: a test writes remaining directly, and stepping the world does
// not count it down.
class FixedBonusTime : public BonusTimeSource, public engine::Referable {
 public:
  float remaining = 0;
  float RemainingTime() const override { return remaining; }
};

// The world of one test. Screens of other folders are stand-ins that only keep their names.
class ScreensWorld : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    log::setEchoToStderr(false);
    RegisterScreenClasses();
    // The hooks and the bonus time are in place before any object exists, so a screen or component
    // can ask for them from its first moment.
    ScreenHooks::Install(&hooks);
    BonusTimeSource::Install(&bonusTime);
    world = std::make_unique<World>();
    world->input().setScreenSize(720, 1280);
    // Has to come before the calls to manager(), which look the event system up in the world and
    // hand it to each screen manager.
    world->createObject("EventSystem")->addComponent<EventSystem>();
    GameObject* store = world->createObject("Data");
    data = store->addComponent<DataHandler>();
    achievements = store->addComponent<AcheivementsManager>();
    hooks.main = manager("MainScreenManager", MenuTemplate::Manager::Main,
                         {"Gameplay", "TapToPlay"});
    hooks.sub = manager("SubScreenManager", MenuTemplate::Manager::Sub, {"Free Coins"});
    hooks.popup = manager("PopupScreenManager", MenuTemplate::Manager::Popup, {"DailyRewards"});
    // One step gives the new components a first frame before a test touches them.
    world->step(kDt);
  }

  void TearDown() override {
    // The world goes first, while the hooks are still installed, so that anything a screen calls
    // while it is being destroyed still finds them.
    world.reset();
    ScreenHooks::Install(nullptr);
    BonusTimeSource::Install(nullptr);
  }

  ScreenManager* manager(const std::string& name, MenuTemplate::Manager which, std::vector<std::string> standIns) {
    auto* m = world->createObject(name)->addComponent<ScreenManager>();
    m->_EventSystem = world->findObjectOfType<EventSystem>();
    for (const MenuTemplate& t : MenuTemplates())
      if (t.manager == which) {
        std::string error;
        EXPECT_TRUE(m->AddTemplate(t.file, error)) << error;
      }
    for (const std::string& s : standIns) m->AddTemplate(StandIn(s));
    return m;
  }

  // A plain full-screen screen of that name.
  static std::shared_ptr<const UiTemplate> StandIn(const std::string& name) {
    // The smallest document that serves here: a root with a canvas and a canvas group, and the
    // generic screen class, so that transitions to and from it work without the real screen's
    // content.
    nlohmann::json doc = {{"name", name},
                          {"root", {{"canvas", nlohmann::json::object()}, {"canvasGroup", nlohmann::json::object()}}},
                          {"screen", {{"class", "GuiItemsManagerExtended"}}}};
    std::string error;
    auto t = UiTemplate::parse(doc, name, error);
    EXPECT_TRUE(t) << error;
    return t;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(kDt);
  }
  // The added 0.5 rounds to the nearest frame. The division can land just under a whole number,
  // and a bare cast would then lose a frame; 1.2 s gives 72.
  void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }
  // Steps until the predicate holds; the frames stepped, or -1 after `max`.
  int framesUntil(const std::function<bool()>& done, int max = 600) {
    if (done()) return 0;
    for (int i = 1; i <= max; ++i) {
      world->step(kDt);
      if (done()) return i;
    }
    return -1;
  }

  // Loads a screen and lets its entry animation finish.
  template <typename T = GUIItemsManager>
  T* open(ScreenManager* m, const std::string& name) {
    m->LoadGUIItemManager(name);
    // The result is null when the screen is not loaded or is of another class. The test is marked
    // as failed but goes on, so a caller that uses the pointer may want its own ASSERT.
    auto* s = dynamic_cast<T*>(m->GetGUIItemManagerWithName(name));
    EXPECT_NE(s, nullptr) << name;
    // A frame passes before the first look at IsAnimating, because an entry animation that has not
    // begun yet would read as finished.
    frames(1);
    EXPECT_GE(framesUntil([&] { return s && !s->IsAnimating(); }), 0) << name << " keeps animating";
    frames(1);
    return s;
  }

  bool loaded(ScreenManager* m, const std::string& name) const { return m->GetGUIItemManagerWithName(name) != nullptr; }

  // A trophy button on the desktop (its own panels answer the platform requests): with no
  // online layer, with one that has no board to open (signed out) and with the tournaments
  // board, one click sends the platform request once and shows exactly one board.
  void trophyButtonShowsOneBoard(const std::function<void()>& openScreen) {
    ConnectDesktopPanels();
    struct Case {
      const char* name;
      bool hooked, boardOpens;
    };
    for (const Case& c : {Case{"no online layer", false, false}, Case{"signed out", true, false},
                          Case{"tournaments board", true, true}}) {
      SCOPED_TRACE(c.name);
      int opened = 0;
      OnlineBoardHook::open = nullptr;
      // A case without a hook leaves open empty, which stands for a game with no online layer.
      // With a hook, its return value says whether a board opened; false has the desktop show its
      // own card.
      if (c.hooked)
        OnlineBoardHook::open = [&opened, &c] {
          ++opened;
          return c.boardOpens;
        };
      openScreen();
      // Clears what opening the screen sent, so the comparison after the click sees that click's
      // single request.
      takeRequests();
      click("LeaderBoard");
      EXPECT_EQ(takeRequests(), std::vector<std::string>{"Show_Score "});
      EXPECT_EQ(opened, c.hooked ? 1 : 0);
      frames(2);
      EXPECT_EQ(loaded(hooks.popup, "LeaderboardOffline"), !c.boardOpens) << "the desktop's own card";
      EXPECT_FALSE(OnlineBoardHook::BoardShown()) << "the click's mark outlived it";
      if (loaded(hooks.popup, "LeaderboardOffline")) hooks.popup->RemoveGUIItemManager("LeaderboardOffline");
      // The next case opens its screen again, so this one and its button must be gone, or the
      // click could find the old one.
      hooks.main->CloseScreenManager();
      frames(2);
    }
    // The lambda refers to locals of the loop by reference, so it must not stay installed after
    // they are gone.
    OnlineBoardHook::open = nullptr;
    DesktopReplies::sCurrent.Disconnect();
  }

  // An ASSERT in a helper leaves the helper and not the test: after a failed click no frame is
  // stepped and the test carries on.
  void click(const std::string& name) {
    std::string error;
    ASSERT_TRUE(clickByName(*world, name, error)) << error;
    frames(1);
  }
  bool clickable(const std::string& name) { return findClickableByName(*world, name) != nullptr; }

  void back() {
    world->input().pushKey(Key::Back);
    frames(1);
  }

  static ExternalInterfaceHandler* Bridge() { return ExternalInterfaceHandler::Instance(); }
  // Requests sent since the last call, as "Type data".
  std::vector<std::string> takeRequests() {
    std::vector<std::string> out;
    const auto& r = Bridge()->RequestLog().Records();
    // The space is added even when the data is empty, which is why expected values such as
    // "Show_Score " end in one.
    for (size_t i = seenRequests; i < r.size(); ++i) out.push_back(ToString(r[i].type) + " " + r[i].data);
    seenRequests = r.size();
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  Text* textAt(GUIItemsManager* screen, const std::string& path) {
    GameObject* o = screen->gameObject().findChild(path);
    return o ? o->getComponent<Text>() : nullptr;
  }

  RecordingHooks hooks;
  FixedBonusTime bonusTime;
  // Declared after the hooks and the bonus time, so even a world that TearDown did not reset is
  // destroyed before them.
  std::unique_ptr<World> world;
  DataHandler* data = nullptr;
  AcheivementsManager* achievements = nullptr;
  size_t seenRequests = 0;
};

}  // namespace screenstest
