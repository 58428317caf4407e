// A HUD world: data store, sound manager with named clips, GUIHandler with its three screen
// managers and an event system, and a stand-in for the game manager, the modes and the flick
// control bound to the HUD's calls, recording what reaches them.
#pragma once

#include "hud_test_support.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/hud/hud_screens.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/gui_template_kinds.h"
#include "gui/screen_manager.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_template.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace hudtest {

using json = nlohmann::json;

// What the game manager, game modes and flick control would hold, and the calls they got.
struct FakeGame {
  // Read by the gameState hook and written by setGameState, so a state the HUD sets is what it
  // reads back next. A test can also set it directly before a call.
  int gameState = HudGameState::None;
  int gameTypes = HudGameType::Arcade;
  int siGameState = 1;
  bool scoreAdded = true;
  bool inPause = false;
  // Starts at -1, so a test can tell a clock that was set, to 60 for example, from one that was
  // left alone.
  float refTime = -1;
  // Starts true, so it takes a call with false to show a change. inputOnPauseButton works the
  // other way round.
  bool pauseButtonsClicked = true;
  bool inputOnPauseButton = false;
  // Plain counters: a hook adds one per call, so a test can check that something happened exactly
  // once or not again.
  int idleShooter = 0, resets = 0, pauses = 0, playedWithAll = 0, tapToPlayLoads = 0, walkIns = 0;
  std::vector<std::string> calls;  // scoreUpdate / updateScore / quick-bar calls in order
  std::vector<int> fadeTextures;

  // The lambdas capture this object's address, so it must stay in place and outlive the bindings.
  // HudWorld keeps it as a member and resets the hooks in TearDown.
  void Bind() {
    HudCallHooks& h = HudCalls::hooks();
    h.gameState = [this] { return gameState; };
    h.setGameState = [this](int v) { gameState = v; };
    h.gameTypes = [this] { return gameTypes; };
    h.siGameState = [this] { return siGameState; };
    h.setPauseButtonsClicked = [this](bool v) { pauseButtonsClicked = v; };
    h.playedWithAllCharacters = [this] { ++playedWithAll; };
    h.onPauesEvent = [this] { ++pauses; };
    h.idleShooterAndStopClips = [this] { ++idleShooter; };
    h.setInputOnPauseButton = [this](bool v) { inputOnPauseButton = v; };
    h.isScoreAdded = [this] { return scoreAdded; };
    h.setScoreAdded = [this](bool v) { scoreAdded = v; };
    h.setRefTime = [this](float v) { refTime = v; };
    h.isInPause = [this] { return inPause; };
    h.resetComboWastageFiredBallsInfo = [this] { ++resets; };
    // Records whether a bar was passed, not which one: a call with an image and 3 becomes
    // "SetQuickShotBarValue bar 3", and a null image gives "none".
    h.setQuickShotBarValue = [this](engine::Image* bar, int v) {
      calls.push_back(std::string("SetQuickShotBarValue ") + (bar ? "bar " : "none ") + std::to_string(v));
    };
    // Both numbers lose their fraction on the way to text, so 2.5 and 1 are recorded as "2 1".
    // Tests cannot tell 2.5 from 2 here.
    h.fillBarAccleration = [this](engine::Image* bar, float t, float s) {
      calls.push_back(std::string("FillBarAccleration ") + (bar ? "bar " : "none ") + std::to_string(int(t)) + " " +
                      std::to_string(int(s)));
    };
    // Records the name of the text's object, so a test can check which text was handed over. A
    // null text is written as "none" and not followed.
    h.scoreUpdate = [this](engine::Text* t) { calls.push_back(std::string("ScoreUpdate ") + (t ? t->gameObject().name() : "none")); };
    h.updateScore = [this] { calls.push_back("UpdateScore"); };
    h.loadLevelOnTapToPlay = [this] { ++tapToPlayLoads; };
    h.setBallFadeOutTexture = [this](int n) { fadeTextures.push_back(n); };
    h.enablePlayerWalking = [this] { ++walkIns; };
  }
};

class HudWorld : public WorldTest {
 protected:
  // The order matters: old bindings are cleared before the fake game is bound, the stored volumes
  // are in place before the sound manager exists, and the event system is created before the
  // screen managers that take a pointer to it.
  void SetUp() override {
    WorldTest::SetUp();
    // Resetting after Bind would throw the fresh bindings away.
    HudCalls::reset();
    game.Bind();
    RegisterHudScreens();
    prefs().setInt("InitialVolume", 1);
    prefs().setFloat("SoundsVolume", 1.0f);
    prefs().setFloat("MusicVolume", 1.0f);
    // Sets a portrait screen before the canvas is created, so its size is known when the first
    // frame runs.
    world().input().setScreenSize(720, 1280);
    data = world().createObject("DataHandler")->addComponent<DataHandler>();
    engine::GameObject* soundObj = world().createObject("SoundHandler");
    auto* music = world().createObject("MusicSource", soundObj)->addComponent<engine::audio::AudioSource>();
    auto* effects = world().createObject("SoundSource", soundObj)->addComponent<engine::audio::AudioSource>();
    sound = soundObj->addComponent<SoundHandler>();
    // The sources and clips are set by hand before the first Step, so the sound manager is fully
    // wired when its first frame runs.
    sound->_MusicSource = music;
    sound->_SoundSource = effects;
    sound->_AcCoindAdd = Clip("CoinsAdd");
    sound->_AcRevive = Clip("Revive");
    sound->_AcTimeUpPopUp = Clip("TimeOutPopUP");
    sound->_AcButtonClick = Clip("ButtonClick");
    sound->_AcBonusShotPopUp = Clip("BonusPopup");
    // The two music clips last 16 and 20 seconds instead of the default half second, so they do
    // not run out within a short test.
    sound->_AcGamePlay = Clip("Gameplay", 16);
    sound->_AcMainMenu = Clip("MainMenu", 20);
    events = world().createObject("EventSystem")->addComponent<engine::EventSystem>();
    engine::GameObject* hubObj = world().createObject("GUIHandler");
    hub = hubObj->addComponent<GUIHandler>();
    hub->_MainScreenManager = Manager("MainScreenManager", hubObj);
    hub->_SubScreenManager = Manager("SubScreenManager", hubObj);
    hub->_PopupScreenManager = Manager("PopupScreenManager", hubObj);
    canvas = world().createObject("TestCanvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    // Runs one frame with everything wired. Whatever sounds that start-up plays are then dropped
    // from the log, so a test counts its own from zero.
    Step();
    engine::audio::clearPlayLog();
  }
  // The world must go while the hooks and the fake game still exist, since objects destroyed with
  // it may call them. The hooks are reset next, or the following test would find lambdas that
  // point at a dead FakeGame.
  void TearDown() override {
    world_.reset();
    HudCalls::reset();
    WorldTest::TearDown();
  }
  // Call it after events is set, because the pointer is copied into the manager at once and a
  // later change would not reach it.
  ScreenManager* Manager(const char* name, engine::GameObject* parent) {
    auto* m = world().createObject(name, parent)->addComponent<ScreenManager>();
    m->_EventSystem = events;
    return m;
  }
  // These three follow the hub's pointers unchecked, so they are valid from the end of SetUp until
  // TearDown.
  ScreenManager& Main() { return *hub->_MainScreenManager; }
  ScreenManager& Sub() { return *hub->_SubScreenManager; }
  ScreenManager& Popup() { return *hub->_PopupScreenManager; }

  // A text element on the test canvas at an anchored position.
  engine::Text* AddText(const std::string& name, engine::Vec2 at = {0, 0}, float fontSize = 24) {
    engine::GameObject* o = world().createObject(name, canvas);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->setSizeDelta({200, 50});
    rt->setAnchoredPosition(at);
    auto* t = o->addComponent<engine::Text>();
    t->setFontSize(fontSize);
    return t;
  }

  // A stand-in screen: one panel that slides in and out in `seconds`.
  static json StubScreen(const std::string& name, float seconds = 0.2f, const std::string& cls = "GuiItemsManagerExtended") {
    // Builds one animation state that differs from the others in its name and its y position. The
    // anchors sit at the centre, so 0 is mid-screen and -2000 is far outside a screen 1280 high.
    auto look = [&](const char* state, float y) {
      return json{{"_AnimatedStateType", state}, {"_Position", {0, y, 0}}, {"_Size", {300, 100}},
                  {"_AnchorMin", {0.5, 0.5}},    {"_AnchorMax", {0.5, 0.5}}, {"_AnimationTime", seconds}};
    };
    // Both pairs of states, PT and LS, enter at 0 and exit to -2000, so the panel moves the same
    // way whichever pair is used.
    json states = json::array({look("PTPostEnter", 0), look("PTPostExit", -2000), look("LSPostEnter", 0),
                               look("LSPostExit", -2000)});
    json panel = {{"name", "Panel"},
                  {"rect", {{"position", {0, 0}}, {"size", {300, 100}}}},
                  {"image", json::object()},
                  {"item", "Panel"},
                  {"animator", {{"_GUIAnimationState", states}}}};
    // The class name is a parameter, so a test can put its own screen class on the same simple
    // panel.
    return {{"name", name},
            {"screen", {{"class", cls}}},
            {"root", {{"canvas", json::object()}, {"canvasGroup", json::object()}, {"children", json::array({panel})}}}};
  }
  void AddTemplate(ScreenManager& m, const json& doc) {
    std::string error;
    // No file is read: the tree comes from doc, and the second argument is just a name made from
    // it, such as "Shop.json" for "Shop".
    auto t = engine::UiTemplate::parse(doc, doc["name"].get<std::string>() + ".json", error);
    // A failed ASSERT in a helper leaves the helper and not the test, so the caller runs on
    // without the template.
    ASSERT_TRUE(t) << error;
    m.AddTemplate(t);
  }
  std::vector<std::string> Names(ScreenManager& m) { return m.LoadedScreenNames(); }

  // A member of the fixture is destroyed before the base class's world, which is why TearDown has
  // to drop the world explicitly.
  FakeGame game;
  // The pointers from here on are owned by the world and dangle once TearDown has reset it.
  DataHandler* data = nullptr;
  SoundHandler* sound = nullptr;
  engine::EventSystem* events = nullptr;
  GUIHandler* hub = nullptr;
  engine::GameObject* canvas = nullptr;
};

}  // namespace hudtest
