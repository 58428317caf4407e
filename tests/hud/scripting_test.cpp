// The HUD's scripted-play pieces through the script runner: "click" on a present, a missing and
// a hidden item, "wait_screen" reaching its screen or timing out with the reason, malformed
// events refused before play, and the report fields.
#include "hud_fixture.h"

#include "gameplay/hud/hud_scene.h"
#include "gameplay/hud/hud_scripting.h"

#include "bridge/external_interface_handler.h"
#include "engine/platform/script.h"

#include <memory>
#include <string>

namespace {

using hudtest::HudWorld;
using json = nlohmann::json;
using engine::platform::ScriptRunner;

// Plays short JSON scripts against a live HUD world and checks how the runner ends: exit kind,
// exit code, failure text and report. Prepare turns a list of events into a runner or returns the
// reason for refusing it. Run then encloses every world step between the runner's beforeFrame and
// afterFrame until the script is finished. Tests may also load screens or drive single frames
// between the two calls, to change the world while an event is waiting.
class ScriptingTest : public HudWorld {
 protected:
  void SetUp() override {
    HudWorld::SetUp();
    // The registry is one shared instance that outlives a test, so it is emptied before the HUD's
    // events are registered again.
    engine::platform::ScriptRegistry::instance().clear();
    registerHudScripting();
    ExternalInterfaceHandler::sGatewayFactory = nullptr;
    for (const HudScreenTemplate& t : HudPlayScreenTemplates()) {
      std::string error;
      ASSERT_TRUE(hub->Manager(t.manager)->AddTemplate(t.file, error)) << error;
    }
    AddTemplate(Sub(), StubScreen("Pause"));
  }
  void TearDown() override {
    // The runner was built on this world, so it has to go before the base class tears the world
    // down.
    runner.reset();
    engine::platform::ScriptRegistry::instance().clear();
    HudWorld::TearDown();
  }
  // Builds a runner for the events; false with the error when the script is refused.
  bool Prepare(const json& events, std::string& error) {
    // The script gets the same kDt as the test world, so times in events agree with the frames
    // that Run steps.
    auto script = engine::platform::parseScript(json{{"dt", kDt}, {"events", events}}, "test.json", error);
    // On this path `runner` keeps its former value, possibly null, so a test must not call Run
    // after a refusal.
    if (!script) return false;
    runner = std::make_unique<ScriptRunner>(*script, world());
    return runner->prepare(error);
  }
  // Runs frames through the runner until the script ends (at most `limit` frames).
  void Run(int limit = 2000) {
    // Reaching the limit raises no failure here; the tests notice it through exitKind.
    for (int i = 0; i < limit && !runner->finished(); ++i) {
      runner->beforeFrame();
      Step();
      runner->afterFrame();
    }
  }
  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptingTest, ClickPressesTheNamedItemThroughTheEventSystem) {
  Main().LoadGUIItemManager("TapToPlay");
  std::string error;
  ASSERT_TRUE(Prepare(json::array({{{"wait", 1}}, {{"click", "Tap To Play"}}}), error)) << error;
  Run();
  EXPECT_EQ(runner->exitKind(), "end");
  EXPECT_EQ(runner->exitCode(), 0);
  EXPECT_EQ(game.tapToPlayLoads, 1);
}

TEST_F(ScriptingTest, ClickOnAMissingOrHiddenItemFailsWithTheReason) {
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {{"NoSuchButton", "no UI item named \"NoSuchButton\""}, {"Pause", "\"Pause\" is inactive"}};
  Main().LoadGUIItemManager("Gameplay");
  Step(40);
  // This Pause is the button below the Gameplay screen. The stub screen of the same name is not
  // loaded in this test, so the name leads to the hidden button.
  Main().GetGUIItemManagerWithName("Gameplay")->gameObject().findDescendant("Pause")->setActive(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Both scripts pass Prepare, because whether an item exists or is active is decided only when
    // the click is played. The failure therefore appears as exit kind "error" with code 4.
    ASSERT_TRUE(Prepare(json::array({{{"click", c.name}}}), error)) << error;
    Run();
    EXPECT_EQ(runner->exitKind(), "error");
    EXPECT_EQ(runner->exitCode(), 4);
    EXPECT_NE(runner->failure().find(c.reason), std::string::npos) << runner->failure();
    EXPECT_NE(runner->failure().find("click"), std::string::npos);
  }
  EXPECT_EQ(game.pauses, 0);
}

TEST_F(ScriptingTest, WaitScreenEndsWhenTheScreenIsLoadedOnAnyManager) {
  std::string error;
  ASSERT_TRUE(Prepare(json::array({{{"wait_screen", "Pause"}, {"timeout", 5}}, {{"snapshot", "paused"}}}), error)) << error;
  // One frame driven by hand shows that the event keeps waiting while the screen is absent; only
  // then is Pause loaded.
  runner->beforeFrame();
  Step();
  runner->afterFrame();
  EXPECT_FALSE(runner->finished());
  Sub().LoadGUIItemManager("Pause");
  Run();
  EXPECT_EQ(runner->exitKind(), "end");
  json report = runner->report();
  // The event named no manager, yet the snapshot taken after it lists Pause under "sub", so the
  // wait looked beyond the main manager.
  EXPECT_EQ(report["snapshots"]["paused"]["screens"]["sub"], json::array({"Pause"}));
}

TEST_F(ScriptingTest, WaitScreenTimesOutWithTheExitReasonAndWhatWasLoaded) {
  Main().LoadGUIItemManager("TapToPlay");
  std::string error;
  ASSERT_TRUE(Prepare(json::array({{{"wait_screen", "Gameover"}, {"timeout", 0.5}}}), error)) << error;
  const double t0 = Now();
  Run();
  EXPECT_EQ(runner->exitKind(), "timeout");
  EXPECT_EQ(runner->exitCode(), 3);
  // Time advances only in steps of kDt, so the end may lie up to two frames from 0.5 s; 1e-6
  // absorbs rounding.
  EXPECT_NEAR(Now() - t0, 0.5, 2 * kDt + 1e-6);
  EXPECT_NE(runner->failure().find("wait_screen \"Gameover\""), std::string::npos) << runner->failure();
  EXPECT_NE(runner->failure().find("TapToPlay"), std::string::npos) << runner->failure();
}

TEST_F(ScriptingTest, MalformedEventsAreRefusedBeforePlay) {
  const json bad[] = {json{{"click", 3}}, json{{"click", ""}}, json{{"wait_screen", "Gameover"}, {"timeout", -1}},
                      json{{"wait_screen", json::array()}}};
  for (const json& e : bad) {
    SCOPED_TRACE(e.dump());
    std::string error;
    EXPECT_FALSE(Prepare(json::array({e}), error));
    // Keys of a json object are kept sorted, so begin() gives "timeout" for the event with the
    // negative timeout. Its error must name that key, while the others must name "click" or
    // "wait_screen".
    EXPECT_NE(error.find(e.begin().key()), std::string::npos) << error;
  }
}

TEST_F(ScriptingTest, TheReportCarriesScreensSoundsDataAndBridge) {
  Main().LoadGUIItemManager("TapToPlay");
  Main().LoadGUIItemManager("Gameplay");
  Popup().LoadGUIItemManager("TimeOut");
  data->_CurrentScore(350);
  data->_iAwardedCoins = 11;
  sound->PlayOneShotClip(ePlayClip::Revive);
  ExternalInterfaceHandler::Instance()->SendRequest(eEXTERNAL_REQ_TYPE::Send_Score, "1_350");
  std::string error;
  // The script does nothing but wait: everything reported was set up before the runner existed, so
  // the report has to read the current state and logs, not only what happened during play.
  ASSERT_TRUE(Prepare(json::array({{{"wait", 0.1}}}), error)) << error;
  Run();
  json r = runner->report();
  EXPECT_EQ(r["screens"], (json{{"main", {"TapToPlay", "Gameplay"}}, {"sub", json::array()}, {"popup", {"TimeOut"}}}));
  ASSERT_TRUE(r["sounds"].is_array());
  // Searches for one entry instead of comparing the whole list, as the loaded screens may have
  // added sounds of their own.
  bool revive = false;
  for (const json& s : r["sounds"]) {
    EXPECT_TRUE(s.contains("t") && s.contains("clip"));
    revive = revive || s["clip"] == "Revive";
  }
  EXPECT_TRUE(revive);
  EXPECT_EQ(r["data"]["_CurrentScore"], 350);
  EXPECT_EQ(r["data"]["_iAwardedCoins"], 11);
  bool sent = false;
  for (const json& b : r["bridge"]) sent = sent || (b["type"] == "Send_Score" && b["data"] == "1_350");
  EXPECT_TRUE(sent) << r["bridge"].dump();
}

}  // namespace
